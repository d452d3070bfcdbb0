// The 3D views' plugs.
#include "ConnectView3D.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <functional>

#include "Flight.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "MapPicture.h"
#include "NetModel.h"
#include "NetworkLines.h"
#include "NetworksFile.h"
#include "ObservationView.h"
#include "PicCursor.h"
#include "Picture3D.h"
#include "PolarCoverageRun.h"
#include "ProgramHooks.h"
#include "StereoPicture.h"
#include "Task.h"
#include "Utilities.h"
#include "View3D.h"
#include "frm3Dpic.h"
#include "frmAnimate.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmObs.h"
#include "frmPicPro.h"

namespace orv {

namespace {

// An Observe item of the radio link window (1-based among its items, separators counted): the view
// menu's check marks move to it, and a field of view is chosen before the first view.
void ObserveItemClick(frmLink* w, int index) {
    if (w) w->observeItemClick(index);
    if (LastObserveAngle == 0) LastObserveAngle = 40;
}

// The radio link window's pair as seen from its transmitter, in its own picture box, with the
// caption in a box at the top of the picture and the link in grey on the map pictures.
void ObserveInLinkWindow(frmLink* window, float angle) {
    QPointer<frmLink> w = window;
    if (!w) return;
    w->beginObservation();
    LinkUnitA = Max<int16_t>(1, LinkUnitA);
    LinkUnitB = Max<int16_t>(1, LinkUnitB);
    LastObserveAngle = angle;
    DrawToNewPicture = false;
    const int16_t a = LinkUnitA, b = LinkUnitB;
    ObservationCanvas c;
    c.size = w->pictureSize();
    c.show = [w](const QImage& img, bool) {
        if (w) w->showObservation(img);
    };
    DrawObservationView(c, LinkNet, a, b, LastObserveAngle, false, 0);
    if (!w) return;
    QString caption;
    if (Units.contains(a) && Units.contains(b))
        caption = QStringLiteral(" ") + Units(b).Name.trimmed() + QStringLiteral(" as seen from ") +
                  Units(a).Name.trimmed() + QStringLiteral(" ");
    w->endObservation(caption);
    LinkOnMaps(a, b, QColor(200, 200, 200));
}

void ObserveInNewWindow(bool stereo) {
    const int16_t a = LinkUnitA, b = LinkUnitB, net = LinkNet;
    CloseRadioLink();
    DrawToNewPicture = true;
    DrawObservationView(ObservationCanvas{}, net, a, b, LastObserveAngle, stereo, 0);
    DrawToNewPicture = false;
}

// The Observe submenu: menu21(1) to menu21(13), the separators 8 and 12 included.
void FillObserveMenu(frmLink* w, QMenu* menu) {
    QPointer<frmLink> window = w;
    int index = 0;
    const auto item = [&](const QString& text, std::function<void()> action) {
        const int i = ++index;
        menu->addAction(text, menu, [window, i, action] {
            ObserveItemClick(window, i);
            action();
        });
    };
    for (int angle : {5, 10, 20, 40, 80})
        item(QString::number(angle) + QChar(0xB0),
             [window, angle] { ObserveInLinkWindow(window, float(angle)); });
    // These two end the link window, whose menu is still handling the click: they run once the
    // menu has returned to the event loop, so that the window is never deleted under it.
    for (bool stereo : {false, true})
        item(stereo ? QStringLiteral("&Stereo view") : QStringLiteral("&Large window"), [stereo] {
            QMetaObject::invokeMethod(
                qApp, [stereo] { ObserveInNewWindow(stereo); }, Qt::QueuedConnection);
        });
    menu->addSeparator();
    ++index;
    for (bool stereo : {false, true}) {
        item(stereo ? QStringLiteral("Create stereo flight") : QStringLiteral("Create normal flight"),
             [stereo] {
                 CreateFlight(LastObserveAngle, LinkUnitA, LinkUnitB, LinkNet, stereo);
                 CloseAnimationWindow();
             });
    }
    item(QStringLiteral("&View flight"), [] { PlayFlight(3); });
    menu->addSeparator();
    ++index;
    item(QStringLiteral("&Options"), [window] {
        frmObs dialog(window);
        dialog.exec();
    });
}

}  // namespace

void ConnectView3D() {
    SetMapTo3DPicture([](frmPic* w, float lon, float lat, float elevation, float& x, float& y) {
        return MapTo3DPicture(w, lon, lat, elevation, x, y);
    });
    SetStereoCursorMover(MoveStereoCursor);
    PicProServices pro;
    pro.open3DPicture = [] {
        NewPicture3D = true;
        if (FindSourcePicture()) Show3DDialog(true);
    };
    pro.makeStereo = MakeStereoPicture;
    SetPicProServices(std::move(pro));
    View3DDialogServices dialog;
    dialog.findSource = [] { return FindSourcePicture(); };
    dialog.drawNetworks = [] { DrawNetworks(0); };
    SetView3DDialogServices(std::move(dialog));
    SetObserveMenuFiller(FillObserveMenu);
    RegisterCommand(QStringLiteral("mnuViewFlight"), [](int) { PlayFlight(3); });
    AddNewProjectStep([] {
        SetView3D(false);
        ResetObservationOptions();
    });
}

}  // namespace orv
