// Factories of the elevation windows, each filled as its command opens it on the current map.
#include "ElevationWindows.h"

#include <QRadioButton>

#include "WindowRegistry.h"
#include "frmDMS.h"
#include "frmData.h"
#include "frmMain.h"
#include "frmMapPro.h"
#include "frmPreferences.h"

namespace orv {

void RegisterElevationWindows() {
    RegisterWindow(QStringLiteral("frmMapPro"), [] { return new frmMapPro(MainWindow()); });
    RegisterWindow(QStringLiteral("frmDMS"), [] { return new frmDMS(MainWindow()); });
    RegisterWindow(QStringLiteral("frmData"), [] {
        auto* window = new frmData(MainWindow());
        // With the direct method chosen, the window shows all it has.
        window->methodOptions[1]->setChecked(true);
        return window;
    });
    // One entry a page, the pages being shown one at a time.
    RegisterWindow(QStringLiteral("frmPreferences"), [] {
        auto* window = new frmPreferences(MainWindow());
        window->showPage(0);
        return window;
    });
    for (int page = 1; page < 4; ++page)
        RegisterWindow(QStringLiteral("frmPreferences(%1)").arg(page), [page] {
            auto* window = new frmPreferences(MainWindow());
            window->showPage(page);
            return window;
        });
}

}  // namespace orv
