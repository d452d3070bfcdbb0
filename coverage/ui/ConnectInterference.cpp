/*
 * Connects the interference and best-site commands and windows. The interference command goes from
 * picture check to modal options window to run, and a refusal at either of the first two steps
 * ends it.
 */
#include "ConnectInterference.h"

#include "ConnectCoverage.h"
#include "CoveragePicture.h"
#include "InterferenceRun.h"
#include "ProgramHooks.h"
#include "WindowRegistry.h"
#include "frmBestSites.h"
#include "frmInterference.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

void OpenInterference() {
    frmPic* active = CoveragePictureOrSay(QStringLiteral("the interference coverage"));
    // CoveragePictureOrSay has already told the user the reason, so nothing more is shown here.
    if (!active) return;
    CurrentPicture = active;
    bool start = false;
    {
        frmInterference options(MainWindow());
        RunCoverageDialog(options);
        // Read while the window still exists; it is destroyed before the computation begins.
        start = options.started();
    }
    if (start) ComputeInterferenceCoverage();
}

void ConnectInterference() {
    RegisterCommand(QStringLiteral("mnuCov(2)"), [](int) { OpenInterference(); });
    RegisterCommand(QStringLiteral("mnuCov(4)"), [](int) { OpenBestSites(); });
    RegisterWindow(QStringLiteral("frmInterference"), [] { return new frmInterference(MainWindow()); });
    RegisterWindow(QStringLiteral("frmBestSites"), [] { return new frmBestSites(MainWindow()); });
}

}  // namespace orv
