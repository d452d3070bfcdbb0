// How many worker threads an all-core loop starts: the count asked for, or, for 0 or less, one per
// core the machine reports (at least one). Header only, so that the library and the program share
// the rule without the program linking the library.
#pragma once

#include <algorithm>
#include <thread>

namespace orv {

inline int WorkerThreads(int asked) {
    if (asked > 0) return asked;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace orv
