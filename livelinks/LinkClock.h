// The clock of the poll tick and the schedule rule of its periodic steps.
#pragma once

#include <functional>

namespace orv {

// Seconds, fractional, from a monotonic clock that starts above 0 (0 means "nothing pending" in the
// lamp and schedule times). Tests install their own clock; null restores the real one.
double LinkNow();
void SetLinkClock(std::function<double()> clock);

// A step with interval `interval` and time `next` is due when the interval is above 0 and now is
// past `next`.
bool ScheduleDue(double interval, double next, double now);
// The step ran: next moves on by one interval, and to now + interval when now is still later, so the
// cadence stays regular while ticks keep up and a stall gives one run, not a burst.
void ScheduleAdvance(double interval, double& next, double now);

}  // namespace orv
