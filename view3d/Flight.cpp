// Flight frame counts, frame files and the player's state machine.
#include "Flight.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "Paths.h"
#include <algorithm>
#include <cmath>

namespace orv {

// Counts the frames of a flight, names, finds and deletes their picture files, and steps a player
// through them. The player has no play state of its own beyond a running flag: it reads and writes
// TaskState, which other tasks also use, so each method first works out whether the current code
// belongs to it. A frame that fails to load is how the player learns where the flight ends.
float EyeDistance = 20;
float FlightFrameRate = 3;
float FlightSpeed = 500;

void ResetObservationOptions() {
    EyeDistance = 20;
    FlightFrameRate = 3;
    FlightSpeed = 500;
}

std::optional<int16_t> FlightFrameCount(double pathMetres, float rate, float speed) {
    // At rate 3 and speed 500, 1250 m gives 7.5 and so 8 frames, while 750 m gives 4.5 and so 4.
    const double n = std::nearbyint(double(rate) * pathMetres / std::max(1.0, double(speed)));
    // Written as a negated test so that NaN fails it too; the cast below is undefined for values
    // outside the range.
    if (!(n >= -32768.0 && n <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(n);
}

int FlightFramesDrawn(int count) {
    return std::max(1, std::min(9999, count));
}

QString FlightFrameName(int frame) {
    // Frame 7 gives flig0007.bmp. A frame above 9999 would get five digits, which
    // FlightFrameFiles() does not match.
    return QStringLiteral("flig") + QStringLiteral("%1").arg(frame, 4, 10, QLatin1Char('0')) + QStringLiteral(".bmp");
}

QString FlightFolder() {
    return QDir(UserDataFolder()).filePath(QStringLiteral("frames"));
}

QStringList FlightFrameFiles(const QString& folder) {
    static const QRegularExpression frame(QStringLiteral("^flig\\d{4}\\.bmp$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (frame.match(name).hasMatch()) out << name;
    return out;
}

bool DeleteFlightFrames(const QString& folder) {
    bool all = true;
    // A failed removal does not stop the loop, and a folder without frames counts as success.
    for (const QString& name : FlightFrameFiles(folder))
        if (!QFile::remove(QDir(folder).filePath(name))) all = false;
    return all;
}

void FlightPlayer::start() {
    value_ = 1;
    maximum_ = 100;
    running_ = true;
    TaskState = 1;
}

FlightPlayer::State FlightPlayer::state() const {
    // Tested before TaskState, because codes 1 and 2 may be set by another task when this player
    // is not running.
    if (!running_) return State::Stopped;
    switch (TaskState) {
        case 0:
            return State::Stopped;
        case 1:
            return State::Playing;
        case 2:
            return State::Paused;
        default:
            return State::Waiting;
    }
}

void FlightPlayer::show(bool loaded) {
    if (loaded) return;
    // Past the last frame (or a frame that cannot be read): pause there, the last frame shown.
    TaskState = 2;
    // If frame 8 fails, the bar now ends at 8, so the next button() finds it at its end and
    // restarts from 1.
    maximum_ = value_;
}

void FlightPlayer::button() {
    switch (state()) {
        case State::Playing:
            TaskState = 2;
            return;
        case State::Waiting:
            return;
        case State::Stopped:
            // Ended by a Stop: playing again takes the busy state back, unless a task holds it.
            if (TaskState != 0) return;
            running_ = true;
            break;
        case State::Paused:
            break;
    }
    if (value_ == maximum_) value_ = 1;
    TaskState = 1;
}

void FlightPlayer::stop() {
    const State s = state();
    // TaskState is cleared only when the player holds it; in the Waiting state the code belongs to
    // another task and must stay.
    if (s == State::Playing || s == State::Paused) TaskState = 0;
    running_ = false;
}

int FlightPlayer::periodMs(double rate) {
    // The limits keep the period between 100 and 10000 ms; a rate of 3 gives 333.
    const double r = std::min(10.0, std::max(0.1, std::isnan(rate) ? 0.1 : rate));
    return static_cast<int>(std::lround(1000.0 / r));
}

}  // namespace orv
