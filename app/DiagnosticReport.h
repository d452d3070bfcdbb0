// A diagnostic start for automated checks of the whole program: with the environment variable
// ORV_SMOKE_REPORT naming a file, the program starts as usual (splash included), writes the
// picture windows it opened and the messages it would have shown into that file, and ends without
// the exit question and without writing the exit settings.
#pragma once

#include <QString>

class QApplication;

namespace orv {

// The report file asked for, or empty text for an ordinary run.
QString DiagnosticReportPath();

// Runs the diagnostic start and returns the process exit code (0 when the report was written).
int RunDiagnosticStart(QApplication& app, const QString& reportPath);

// The report of the open picture windows in opening order, one "picture" line each, after one
// "message" line for each message collected. With `layerPrefix` set, each picture's volatile layer
// (the network lines and other drawings over it) is saved as "<prefix><n>.png" and named in its line.
QString DiagnosticReportText(const QStringList& messages, const QString& layerPrefix = QString());

}  // namespace orv
