// The subsystems that exist, plugged into the core's start-up, exit, commands and window registry.
#include "ConnectProgram.h"

#include "ChartMerge.h"
#include "ColorScale.h"
#include "ConnectCoverage.h"
#include "ConnectNetworkWindows.h"
#include "ConnectOverlays.h"
#include "ConnectPictures.h"
#include "ConnectRadioLink.h"
#include "ConnectView3D.h"
#include "CoreWindows.h"
#include "KeepDrawing.h"
#include "PolarCoverageRun.h"
#include "TerrainEffectsRun.h"
#include "PictureWarp.h"
#include "ConnectLiveLinks.h"
#include "ConnectMapSources.h"
#include "Download.h"
#include "MapBuild.h"
#include "MapData.h"
#include "NetworksFile.h"
#include "ProgramHooks.h"
#include "SrtmLayer.h"
#include "VersionCheck.h"

namespace orv {

namespace {
// Help > "Check for web update", and the same check at start-up while WWWstart is set.
void ConnectVersionCheck() {
    VersionCheckServices services;
    services.download = [](const QString& url, const QString& path) {
        return DownloadFile(url, path, QStringLiteral("Version"), false, true, nullptr,
                            DownloadKind::VersionPage) == DownloadOther;
    };
    SetVersionCheckServices(std::move(services));
    RegisterCommand(QStringLiteral("mnuHelpCheck"), [](int) { CheckVersion(true); });
    AddStartupHook(StartupStep::VersionCheck, [] { CheckVersion(false); });
}
}  // namespace

void ConnectProgram() {
    // The plugs go in once; the whole-program tests call this from every fixture.
    static bool connected = false;
    if (connected) return;
    connected = true;
    RegisterCoreWindows();
    ConnectPictures();
    ConnectNetworks();
    ConnectNetworkWindows();
    ConnectLiveLinks();
    ConnectRadioLink();
    ConnectOverlays();
    // Merges and the redrawn legend end with the same keep question as every other drawing.
    SetKeepDrawingQuestion(AskKeepDrawing);
    ConnectCoverage();
    // The terrain effects paint the 2D picture of the current map, found as the coverages find it.
    SetSourcePictureFinder(FindSourcePicture);
    ConnectView3D();
    ConnectMapBuild();
    // After the map build: the merge window plugs into its services.
    ConnectMapSources();
    // The chart readers and the calibrated maps are sources 9 and 6 of the merge window.
    ConnectCharts();
    ConnectVersionCheck();
    AddStartupHook(StartupStep::SettingsA, [] {
        LoadSrtmSettings();
        LoadLayerSlots();
    });
    AddStartupHook(StartupStep::SignalColours, [] {
        ApplySignalDefaults();
        ReadColorFile(ColorFile2, 1);
    });
}

}  // namespace orv
