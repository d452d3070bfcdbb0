// ORVESA: the program's entry point. Everything else lives in the subsystems; this file only plugs
// the subsystems that exist into the core's start-up and exit.
#include <QApplication>

#include "ColorScale.h"
#include "ConnectNetworkWindows.h"
#include "ConnectPictures.h"
#include "DiagnosticReport.h"
#include "MapBuild.h"
#include "MapData.h"
#include "MsgBox.h"
#include "NetworksFile.h"
#include "ConnectLiveLinks.h"
#include "ConnectRadioLink.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "SrtmLayer.h"
#include "Startup.h"

namespace {
void ConnectSubsystems() {
    using namespace orv;
    ConnectPictures();
    ConnectNetworks();
    ConnectNetworkWindows();
    // Before the other users of the poll timer: the links' steps come first in each tick, and the
    // idle tile files are closed last.
    ConnectLiveLinks();
    ConnectRadioLink();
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
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(orv::AppTitle());
    QApplication::setApplicationName(orv::AppTitle());
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    ConnectSubsystems();
    if (const QString report = orv::DiagnosticReportPath(); !report.isEmpty())
        return orv::RunDiagnosticStart(app, report);
    return orv::Startup(app);
}
