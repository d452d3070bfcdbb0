#include "ConnectMapSources.h"

#include "MapBuild.h"
#include "MapRequests.h"
#include "MergeSources.h"
#include "PictureStore.h"
#include "ProgramHooks.h"
#include "WindowRegistry.h"
#include "frmMain.h"
#include "frmMerge.h"

namespace orv {

void ConnectMapSources() {
    ConnectMergeSources();
    AddStartupHook(StartupStep::SettingsA, [] { ReadMapServiceSettings(); });
    // A picture file named like a topographic sheet is placed on the sheet.
    SetSheetDecoder([](const QString& name, float& south, float& east) { return SheetToCorner(name, south, east); });
    RegisterCommand(QStringLiteral("mnuEditMerge"), [](int) { ShowMergeWindow(); });
    RegisterWindow(QStringLiteral("frmMerge"), [] { return new frmMerge(MainWindow()); });
    // After a map build with "Merge pictures" the new map picture is the active window.
    MapBuildServices build = GetMapBuildServices();
    build.mergePictures = [] { ShowMergeWindow(); };
    SetMapBuildServices(std::move(build));
}

}  // namespace orv
