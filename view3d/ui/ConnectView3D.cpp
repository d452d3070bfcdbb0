// The 3D views' plugs.
#include "ConnectView3D.h"

#include <QMenu>
#include <QPointer>

#include "Flight.h"
#include "LinkModel.h"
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
#include "View3D.h"
#include "frm3Dpic.h"
#include "frmAnimate.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmObs.h"
#include "frmPicPro.h"

namespace orv {

namespace {

// The radio link window's pair as seen from its transmitter, in its own picture box.
void ObserveInLinkWindow(frmLink* w, bool stereo) {
    if (!w) return;
    ObservationCanvas c;
    c.size = w->pictureSize();
    const int16_t a = LinkUnitA, b = LinkUnitB;
    QPointer<frmLink> alive = w;
    c.show = [alive, a, b](const QImage& img, bool) {
        if (!alive || !Units.contains(a) || !Units.contains(b)) return;
        alive->showObservation(img, QStringLiteral(" ") + Units(b).Name.trimmed() + QStringLiteral(" as seen from ") +
                                        Units(a).Name.trimmed() + QStringLiteral(" "));
    };
    DrawToNewPicture = false;
    DrawObservationView(c, LinkNet, a, b, LastObserveAngle, stereo, 0);
}

void ObserveInNewWindow(bool stereo) {
    const int16_t a = LinkUnitA, b = LinkUnitB, net = LinkNet;
    CloseRadioLink();
    DrawToNewPicture = true;
    DrawObservationView(ObservationCanvas{}, net, a, b, LastObserveAngle, stereo, 0);
    DrawToNewPicture = false;
}

void FillObserveMenu(frmLink* w, QMenu* menu) {
    QPointer<frmLink> window = w;
    for (int angle : {5, 10, 20, 40, 80}) {
        menu->addAction(QString::number(angle) + QChar(0xB0), menu, [window, angle] {
            LastObserveAngle = float(angle);
            ObserveInLinkWindow(window, false);
        });
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Large window"), menu, [] { ObserveInNewWindow(false); });
    menu->addAction(QStringLiteral("&Stereo view"), menu, [] { ObserveInNewWindow(true); });
    menu->addSeparator();
    for (bool stereo : {false, true}) {
        menu->addAction(stereo ? QStringLiteral("Create stereo flight") : QStringLiteral("Create normal flight"), menu,
                        [stereo] {
                            CreateFlight(LastObserveAngle, LinkUnitA, LinkUnitB, LinkNet, stereo);
                            CloseAnimationWindow();
                        });
    }
    menu->addAction(QStringLiteral("&View flight"), menu, [] { PlayFlight(3); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Options"), menu, [window] {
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
