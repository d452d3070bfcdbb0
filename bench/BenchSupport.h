// What the benchmarks that run the propagation model share: a Qt application (the program folder and
// the settings need one) and the library beside the benchmark executable.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <ctime>

#include "OrvLibrary.h"

namespace orv::bench {

inline void EnsureApplication() {
    static int argc = 1;
    static char arg0[] = "orv_bench";
    static char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance()) static QCoreApplication app(argc, argv);
}

// Loads the library beside the benchmark; false (and the benchmark skipped) when it is not there.
inline bool LoadLibrary(benchmark::State& state) {
    EnsureApplication();
    orv::lib32::SetLibraryPath(QCoreApplication::applicationDirPath() + "/liborvesa32.so");
    if (orv::lib32::Load()) return true;
    state.SkipWithError("the propagation library is not beside the benchmark");
    return false;
}

// CPU seconds the whole process has used so far (every thread): beside the wall time of a run on
// every core, it shows whether the work grew with the threads or the threads waited.
inline double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace orv::bench
