// The diagnostic start: the real start-up, a text report of what it opened, and a quiet end.
#include "DiagnosticReport.h"

#include <QApplication>
#include <QSaveFile>
#include <QStringList>

#include "MsgBox.h"
#include "PictureSurface.h"
#include "Startup.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {
namespace {

QString Number(double v) {
    return QString::number(v, 'g', 9);
}

// One line per entry: line breaks inside a message are written as "\n".
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    return text;
}

}  // namespace

QString DiagnosticReportPath() {
    return qEnvironmentVariable("ORV_SMOKE_REPORT");
}

QString DiagnosticReportText(const QStringList& messages, const QString& layerPrefix) {
    QString out;
    int n = 0;
    for (const QString& m : messages) out += QStringLiteral("message ") + OneLine(m) + QLatin1Char('\n');
    for (const frmPic* f : PictureWindows()) {
        out += QStringLiteral("picture kind=") + QString::number(f->Pictype);
        out += QStringLiteral(" width=") + QString::number(f->Picture1->ScaleWidth());
        out += QStringLiteral(" height=") + QString::number(f->Picture1->ScaleHeight());
        const float lon[4] = {f->lon1, f->lon2, f->lon3, f->lon4};
        const float lat[4] = {f->lat1, f->lat2, f->lat3, f->lat4};
        for (int i = 0; i < 4; ++i) {
            out += QStringLiteral(" lon%1=").arg(i + 1) + Number(lon[i]);
            out += QStringLiteral(" lat%1=").arg(i + 1) + Number(lat[i]);
        }
        out += QStringLiteral(" maximized=") + QString::number(f->frame()->isMaximized() ? 1 : 0);
        if (!layerPrefix.isEmpty()) {
            const QString layerFile = layerPrefix + QString::number(++n) + QStringLiteral(".png");
            if (f->Picture1->layer().save(layerFile, "PNG")) out += QStringLiteral(" layer=") + layerFile;
        }
        out += QStringLiteral(" caption=") + OneLine(f->caption()) + QLatin1Char('\n');
    }
    return out;
}

int RunDiagnosticStart(QApplication& app, const QString& reportPath) {
    QStringList messages;
    // Nobody is there to answer: every question is recorded and answered with its safe choice.
    SetMsgAnswerer([&messages](const QString& text, MsgButtons buttons, MsgIcon) {
        messages << text;
        switch (buttons) {
            case MsgButtons::Ok:
                return MsgResult::Ok;
            case MsgButtons::YesNo:
                return MsgResult::No;
            default:
                return MsgResult::Cancel;
        }
    });
    std::unique_ptr<frmMain> main = StartProgram(CommandLineText(app.arguments()));
    if (main) QCoreApplication::processEvents();
    const QString report = DiagnosticReportText(messages, reportPath + QStringLiteral(".layer"));
    // Deleting the window ends the run without its close event: no exit question, no exit settings.
    const bool started = main != nullptr;
    main.reset();
    SetMsgAnswerer(nullptr);
    QSaveFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(report.toUtf8()) < 0 || !file.commit()) return 2;
    return started ? 0 : 1;
}

}  // namespace orv
