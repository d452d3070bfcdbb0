// ORVESA: the program's entry point. Everything else lives in the subsystems; this file only plugs
// the subsystems that exist into the core's start-up and exit.
#include <QApplication>

#include "ColorScale.h"
#include "MapBuild.h"
#include "MapData.h"
#include "MsgBox.h"
#include "NetworksFile.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "SrtmLayer.h"
#include "Startup.h"

namespace {
void ConnectSubsystems() {
    using namespace orv;
    ConnectNetworks();
    ConnectMapBuild();
    AddStartupHook(StartupStep::SettingsA, [] {
        LoadSrtmSettings();
        ColorFile = ReadSetting("ColorFile", DefaultColorFile());
        ColorFile2 = ReadSetting("ColorFile2", DefaultColorFile());
        LoadLayerSlots();
    });
    AddStartupHook(StartupStep::SignalColours, [] {
        ApplySignalDefaults();
        ReadColorFile(ColorFile2, 1);
    });
    AddExitHook(ExitStep::ColourFiles, [] {
        WriteSetting("ColorFile", ColorFile);
        WriteSetting("ColorFile2", ColorFile2);
    });
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(orv::AppTitle());
    QApplication::setApplicationName(orv::AppTitle());
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    ConnectSubsystems();
    return orv::Startup(app);
}
