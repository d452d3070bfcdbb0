// Flights: the number of frames from the path length, the frame files of the frames folder, and the
// player's state machine.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "Task.h"

namespace orv {

// Observation options (not kept in the settings; a new project resets them).
extern float EyeDistance;      // metres, 0.01 .. 10000
extern float FlightFrameRate;  // frames per second used to count frames, 0.1 .. 10
extern float FlightSpeed;      // metres per second, 0.1 .. 100000
void ResetObservationOptions();

// Frames of a flight over pathMetres: rate * length / max(1, speed), rounded half to even. Empty when
// the count does not fit a signed 16-bit integer (or is not a number).
std::optional<int16_t> FlightFrameCount(double pathMetres, float rate, float speed);
// Frames actually drawn for a count: 1 .. 9999.
int FlightFramesDrawn(int count);
// "flig" + four digits + ".bmp".
QString FlightFrameName(int frame);
// The frames folder inside the user data folder.
QString FlightFolder();
// The frame files of `folder` (names "flig" + four digits + ".bmp", any case), sorted.
QStringList FlightFrameFiles(const QString& folder);
// Deletes exactly those files; false when one of them could not be deleted.
bool DeleteFlightFrames(const QString& folder);

// The player: Play/Pause with a scroll bar over the frame numbers. While it runs, its state is the
// program's TaskState (1 playing, 2 paused), so that the rest of the program counts as busy; whatever
// sets TaskState to 0 (Stop, Esc in a picture window, closing the animation window) ends it. The
// window feeds it frame loads and clicks.
class FlightPlayer {
public:
    // Waiting: started, but TaskState holds another task's code; the player neither shows a frame
    // nor moves on until that task has ended (which ends the player too).
    enum class State { Stopped, Playing, Paused, Waiting };

    // Starts playing at frame 1 with the bar's maximum at 100 (TaskState 1).
    void start();
    // One period: shows the bar's frame when playing (load answers whether it could be shown), then
    // moves the bar on. While paused or waiting it does nothing; once TaskState is 0 the player ends.
    template <typename Load>
    void tick(Load&& load) {
        if (TaskState == 0) running_ = false;
        if (state() != State::Playing) return;
        show(load(value_));
        if (state() == State::Playing) {
            if (value_ == maximum_) ++maximum_;
            value_ = value_ + 1 > maximum_ ? maximum_ : value_ + 1;
        }
    }
    // The bar moved by the user: while paused, the chosen frame is shown at once.
    template <typename Load>
    void seek(int value, Load&& load) {
        value_ = value < 1 ? 1 : value > maximum_ ? maximum_ : value;
        if (state() == State::Paused) show(load(value_));
    }
    // The Play/Pause button. Pressed after the player ended it plays again (from frame 1 when the
    // bar stands at its end); it does nothing while another task runs.
    void button();
    // The window closed: the player ends, and with it the busy state it held.
    void stop();

    State state() const;
    int value() const { return value_; }
    int maximum() const { return maximum_; }
    QString caption() const { return state() == State::Playing ? QStringLiteral("Pause") : QStringLiteral("Play"); }
    // The period for a rate in frames per second (0.1 .. 10), in milliseconds.
    static int periodMs(double rate);

private:
    void show(bool loaded);

    bool running_ = false;  // started and not yet seen ended
    int value_ = 1;
    int maximum_ = 100;
};

}  // namespace orv
