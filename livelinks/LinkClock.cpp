// A monotonic clock for the live links: the schedule never jumps with the wall clock or at midnight.
#include "LinkClock.h"

#include <QElapsedTimer>

namespace orv {

namespace {
std::function<double()>& Clock() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

double LinkNow() {
    if (Clock()) return Clock()();
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return 1.0 + static_cast<double>(started.nsecsElapsed()) / 1e9;
}

void SetLinkClock(std::function<double()> clock) {
    Clock() = std::move(clock);
}

bool ScheduleDue(double interval, double next, double now) {
    return interval > 0 && now > next;
}

void ScheduleAdvance(double interval, double& next, double now) {
    next += interval;
    if (now > next) next = now + interval;
}

}  // namespace orv
