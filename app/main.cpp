// ORVESA: the program's entry point. Everything else lives in the subsystems; this file only plugs
// the subsystems that exist into the core's start-up and exit.
#include <QApplication>

#include "ConnectProgram.h"
#include "DiagnosticReport.h"
#include "MsgBox.h"
#include "Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(orv::AppTitle());
    QApplication::setApplicationName(orv::AppTitle());
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    orv::ConnectProgram();
    if (const QString report = orv::DiagnosticReportPath(); !report.isEmpty())
        return orv::RunDiagnosticStart(app, report);
    return orv::Startup(app);
}
