// Factories of the picture windows.
#include "PictureWindows.h"

#include "ColorScale.h"
#include "WindowRegistry.h"
#include "frmColors.h"
#include "frmCustom.h"
#include "frmFull.h"
#include "frmMain.h"
#include "frmPic.h"
#include "frmPicPro.h"
#include "frmPrint.h"
#include "frmRotate.h"

namespace orv {

namespace {
// The colour dialog on scale `kind` (0 elevation, 1 signal, 2 coverage), leaving LegendKind as it was.
QWidget* ColorsOn(int16_t kind) {
    // The frmColors constructor reads LegendKind to pick its scale and rewrites 2 to 1, so the
    // value has to be saved before the construction and put back after it. The dialog holds its
    // choice in its own members by then.
    const int16_t kept = LegendKind;
    LegendKind = kind;
    auto* dialog = new frmColors(MainWindow());
    LegendKind = kept;
    return dialog;
}
}  // namespace

// The factories capture nothing: MainWindow() and ActivePicture() are looked up when a factory
// runs, so frmPrint gets the picture active at that moment.
void RegisterPictureWindows() {
    RegisterWindow(QStringLiteral("frmColors"), [] { return ColorsOn(0); });
    RegisterWindow(QStringLiteral("frmColors(1)"), [] { return ColorsOn(1); });
    RegisterWindow(QStringLiteral("frmPic"), [] {
        auto* window = new frmPic();
        window->setCaption(QStringLiteral("Picture"));
        window->resize(320, 240);
        return window;
    });
    RegisterWindow(QStringLiteral("frmPicPro"), [] { return new frmPicPro(MainWindow()); });
    RegisterWindow(QStringLiteral("frmCustom"), [] { return new frmCustom(MainWindow()); });
    RegisterWindow(QStringLiteral("frmRotate"), [] { return new frmRotate(MainWindow()); });
    RegisterWindow(QStringLiteral("frmPrint"), [] { return new frmPrint(ActivePicture(), MainWindow()); });
    RegisterWindow(QStringLiteral("frmFull"), [] {
        // frmFull is built from an image, so its factory makes a small one. A new QImage has
        // uninitialised pixels, hence the fill.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        return new frmFull(image, MainWindow());
    });
}

}  // namespace orv
