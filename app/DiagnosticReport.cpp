// The diagnostic start: the real start-up, a text report of what it opened, and a quiet end.
#include "DiagnosticReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

#include "DirectElevation.h"
#include "MsgBox.h"
#include "Paths.h"
#include "PictureSurface.h"
#include "Startup.h"
#include "StatusStrip.h"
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

// What became of each reader's tile file while the program ran idle.
struct TileWatch {
    bool seen = false;        // open at some time during the watch
    double lastUse = 0;       // last read of the file, TileClockNow seconds
    double closedAt = -1;     // when it was found closed, or -1
};

int WaitMs() {
    bool ok = false;
    const int ms = qEnvironmentVariable("ORV_SMOKE_WAIT_MS").toInt(&ok);
    return ok ? std::clamp(ms, 0, 60000) : 0;
}

// Lets the program run for `ms`, looking at the tile files every 20 ms.
std::array<TileWatch, TileReaderCount> WatchTileFiles(int ms) {
    std::array<TileWatch, TileReaderCount> watch;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        for (int i = 0; i < TileReaderCount; ++i) {
            const auto reader = static_cast<TileReader>(i);
            TileWatch& w = watch[static_cast<size_t>(i)];
            if (TileFileOpen(reader)) {
                w.seen = true;
                w.lastUse = TileFileLastUse(reader);
                w.closedAt = -1;
            } else if (w.seen && w.closedAt < 0) {
                w.closedAt = TileClockNow();
            }
        }
        if (clock.elapsed() >= ms) break;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return watch;
}

// One "tilefile" line per reader whose file was open: still open, or how long after its last
// read it was closed.
QString TileReportText(const std::array<TileWatch, TileReaderCount>& watch) {
    QString out;
    for (int i = 0; i < TileReaderCount; ++i) {
        const TileWatch& w = watch[static_cast<size_t>(i)];
        if (!w.seen) continue;
        out += QStringLiteral("tilefile reader=") + QString::number(i);
        if (w.closedAt < 0)
            out += QStringLiteral(" open=1");
        else
            out += QStringLiteral(" open=0 idlems=") +
                   QString::number(std::lround((w.closedAt - w.lastUse) * 1000.0));
        out += QLatin1Char('\n');
    }
    return out;
}

}  // namespace

QString MainWindowReportText() {
    frmMain* main = MainWindow();
    if (!main) return QString();
    const QRect free = main->screen() ? main->screen()->availableGeometry() : QRect();
    return QStringLiteral("main width=") + QString::number(main->width()) + QStringLiteral(" height=") +
           QString::number(main->height()) + QStringLiteral(" maximized=") +
           QString::number(main->isMaximized() ? 1 : 0) + QStringLiteral(" screenwidth=") +
           QString::number(free.width()) + QStringLiteral(" screenheight=") + QString::number(free.height()) +
           QStringLiteral(" status=") + OneLine(main->statusStrip()->statusLabel()->text()) + QLatin1Char('\n');
}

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
        // The room the window gives its picture, and whether it needs scroll bars to show it all.
        out += QStringLiteral(" windowwidth=") + QString::number(f->width());
        out += QStringLiteral(" windowheight=") + QString::number(f->height());
        out += QStringLiteral(" scrollbars=") +
               QString::number(f->HScroll1->isVisibleTo(f) || f->VScroll1->isVisibleTo(f) ? 1 : 0);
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
    const auto tiles = WatchTileFiles(main ? WaitMs() : 0);
    const QString report = DiagnosticReportText(messages, reportPath + QStringLiteral(".layer")) +
                           MainWindowReportText() + TileReportText(tiles);
    // Deleting the window ends the run without its close event: no exit question, no exit settings.
    const bool started = main != nullptr;
    main.reset();
    SetMsgAnswerer(nullptr);
    QSaveFile file(reportPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(report.toUtf8()) < 0 || !CommitSaveFile(file)) return 2;
    return started ? 0 : 1;
}

}  // namespace orv
