// The subsystems that exist, plugged into the core's start-up, exit, commands and window registry.
#include "ConnectProgram.h"

#include "ColorScale.h"
#include "ConnectCoverage.h"
#include "ConnectNetworkWindows.h"
#include "ConnectOverlays.h"
#include "ConnectPictures.h"
#include "ConnectRadioLink.h"
#include "CoreWindows.h"
#include "ConnectLiveLinks.h"
#include "MapBuild.h"
#include "MapData.h"
#include "NetworksFile.h"
#include "ProgramHooks.h"
#include "SrtmLayer.h"

namespace orv {

void ConnectProgram() {
    RegisterCoreWindows();
    ConnectPictures();
    ConnectNetworks();
    ConnectNetworkWindows();
    ConnectLiveLinks();
    ConnectRadioLink();
    ConnectOverlays();
    ConnectCoverage();
    ConnectMapBuild();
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
