// The one shape of long work: an engine reports each finished step and learns whether to go on.
#pragma once

#include <functional>

namespace orv {

// Called with the index of the step just done; returns false when the user asked to stop.
using ProgressSink = std::function<bool(int step)>;

inline bool Report(const ProgressSink& sink, int step) { return !sink || sink(step); }

}  // namespace orv
