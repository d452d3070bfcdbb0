// Recording and playing back the GPS log.
#include "GpsLog.h"

#include <QLocale>

#include "Paths.h"
#include "PicText.h"
#include "Utilities.h"

namespace orv {

// Writes GPS sentences to a text file and feeds them back line by line for playback. One file
// object serves both directions: opening it either way closes what was open, and a flag set at
// that point decides whether reads or writes take effect. Playback runs in steps, each pulling
// lines through readLine until a position sentence, the line limit or the end of the file stops
// it.
QString GpsLogPath(const QString& logName) {
    if (!DirectoryPart(logName).isEmpty()) return NormalizeStoredPath(logName.trimmed());
    return UserDataFolder() + logName;
}

bool GpsLog::openForReading(const QString& path) {
    close();
    file_.setFileName(path);
    reading_ = true;
    return file_.open(QIODevice::ReadOnly);
}

bool GpsLog::openForAppending(const QString& path) {
    close();
    file_.setFileName(path);
    reading_ = false;
    return file_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void GpsLog::close() {
    if (file_.isOpen()) file_.close();
}

void GpsLog::writeLine(const QString& line) {
    if (!isWriting()) return;
    file_.write(pictext::ToCp1252(line) + "\r\n");
    file_.flush();
}

void GpsLog::writeStartLine(const QDateTime& local) {
    const QLocale locale;
    writeLine(QStringLiteral("Start log ") + locale.toString(local.time(), QLocale::ShortFormat) +
              QLatin1Char(' ') + locale.toString(local.date(), QLocale::ShortFormat));
}

std::optional<QString> GpsLog::readLine() {
    if (!isReading() || file_.atEnd()) return std::nullopt;
    // A line longer than 4096 bytes comes back in pieces, over several calls.
    QByteArray line = file_.readLine(4096);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return pictext::FromCp1252(line);
}

PlaybackStep PlayBackLines(GpsLog& log, const std::function<void(const QString&)>& take, int maxLines) {
    PlaybackStep step;
    while (step.lines < maxLines) {
        const std::optional<QString> line = log.readLine();
        if (!line) break;
        ++step.lines;
        // QString::left takes a negative count as "everything": a short line gives nothing instead.
        take(line->size() > 4 ? line->left(line->size() - 4) : QString());
        // The whole line is tested, after `take` has had the shortened one, so the sentence that
        // ends the step is delivered too.
        if (line->startsWith(QLatin1String("$GPRMC")) || line->startsWith(QLatin1String("$GPGGA"))) {
            step.sentenceReached = true;
            break;
        }
    }
    // Asked after the loop, so a sentence on the last line sets both sentenceReached and atEnd.
    step.atEnd = log.atEnd();
    return step;
}

}  // namespace orv
