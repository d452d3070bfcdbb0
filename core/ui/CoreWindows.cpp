// Factories of the core's windows, each filled as its command opens it.
#include "CoreWindows.h"

#include <QLineEdit>

#include "CommonDialogs.h"
#include "WindowRegistry.h"
#include "frmAbout.h"
#include "frmConversion.h"
#include "frmMain.h"
#include "frmSplash.h"

namespace orv {

void RegisterCoreWindows() {
    RegisterWindow(QStringLiteral("frmConversion"), [] {
        // The quantity with the longest unit names, holding the widest values the tool writes.
        const int16_t kind = ConversionKind;
        ConversionKind = ConvLoss;
        auto* tool = new frmConversion(MainWindow());
        ConversionKind = kind;
        tool->otherValueEdit->setText(ConvertedText(-0.000123456789012345));
        tool->metricValueEdit->setText(ConvertedText(-123456789.012345));
        return tool;
    });
    RegisterWindow(QStringLiteral("frmAbout"), [] { return new frmAbout(MainWindow()); });
    RegisterWindow(QStringLiteral("frmSplash"), [] { return new frmSplash(MainWindow()); });
    RegisterCommonDialogWindows();
}

}  // namespace orv
