// The GPS log: taken sentences recorded one per line, and read back for playback.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

// The log's path: the name as stored when it holds a folder, else the name in the user data folder.
QString GpsLogPath(const QString& logName);

// One log file, open for reading (playback) or for appending (recording), never both.
class GpsLog {
public:
    bool openForReading(const QString& path);
    // A missing file is created.
    bool openForAppending(const QString& path);
    void close();
    bool isReading() const { return file_.isOpen() && reading_; }
    bool isWriting() const { return file_.isOpen() && !reading_; }

    // One line, 8-bit text ending in CR LF, flushed at once so the log can be read while it grows.
    void writeLine(const QString& line);
    // "Start log " with the local time and date in the locale's short forms.
    void writeStartLine(const QDateTime& local);

    // The next line without its line end; nothing at the end of the file.
    std::optional<QString> readLine();
    bool atEnd() const { return !file_.isOpen() || file_.atEnd(); }

private:
    QFile file_;
    bool reading_ = false;
};

// What one due playback step did.
struct PlaybackStep {
    int lines = 0;                 // lines read
    bool sentenceReached = false;  // it stopped after an RMC or GGA line
    bool atEnd = false;            // the file has no more lines
};
// Reads lines up to and including the next one beginning "$GPRMC" or "$GPGGA" (exact case), at most
// `maxLines`, and gives each one less its last four characters (the checksum and the end of a field
// the decoder does not use) to `take`. A line shorter than that gives an empty text.
PlaybackStep PlayBackLines(GpsLog& log, const std::function<void(const QString&)>& take, int maxLines);

}  // namespace orv
