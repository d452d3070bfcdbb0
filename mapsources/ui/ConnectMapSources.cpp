#include "ConnectMapSources.h"

#include "MapBuild.h"
#include "MergeSources.h"
#include "ProgramHooks.h"
#include "WindowRegistry.h"
#include "frmMain.h"
#include "frmMerge.h"

namespace orv {

void ConnectMapSources() {
    ConnectMergeSources();
    RegisterCommand(QStringLiteral("mnuEditMerge"), [](int) { ShowMergeWindow(); });
    RegisterWindow(QStringLiteral("frmMerge"), [] { return new frmMerge(MainWindow()); });
    // After a map build with "Merge pictures" the new map picture is the active window.
    MapBuildServices build = GetMapBuildServices();
    build.mergePictures = [] { ShowMergeWindow(); };
    SetMapBuildServices(std::move(build));
}

}  // namespace orv
