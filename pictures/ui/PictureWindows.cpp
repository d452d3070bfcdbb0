// Factories of the picture windows.
#include "PictureWindows.h"

#include "ColorScale.h"
#include "WindowRegistry.h"
#include "frmColors.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {
// The colour dialog on scale `kind` (0 elevation, 1 signal, 2 coverage), leaving LegendKind as it was.
QWidget* ColorsOn(int16_t kind) {
    const int16_t kept = LegendKind;
    LegendKind = kind;
    auto* dialog = new frmColors(MainWindow());
    LegendKind = kept;
    return dialog;
}
}  // namespace

void RegisterPictureWindows() {
    RegisterWindow(QStringLiteral("frmColors"), [] { return ColorsOn(0); });
    RegisterWindow(QStringLiteral("frmColors(1)"), [] { return ColorsOn(1); });
    RegisterWindow(QStringLiteral("frmPic"), [] {
        auto* window = new frmPic();
        window->setCaption(QStringLiteral("Picture"));
        window->resize(320, 240);
        return window;
    });
}

}  // namespace orv
