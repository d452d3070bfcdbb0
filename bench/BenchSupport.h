// What the benchmarks that run the propagation model share: a Qt application (the program folder and
// the settings need one) and the library beside the benchmark executable.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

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

// The median of some figures (the mean of the middle two for an even count).
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 == 1 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// A loop timed on one thread and on every core in alternating pairs (one thread first, then every
// core first, and so on), so that a machine warming up or slowing down weighs on both alike; each
// run's result is compared with the first one's. The counters are medians over the pairs:
// `one_thread_s`, `all_cores_s`, `speed_up` (the median of the pairs' ratios), the process's CPU
// time of each (`cpu_one_s`, `cpu_all_s`: whether the work grew with the threads), `pairs` and
// `same_results` (1 when every run gave the first run's result; else the benchmark fails).
// Times the part of a run between start() and stop() (wall and process CPU seconds).
class Stopwatch {
public:
    void start() {
        started_ = true;
        cpu0_ = ProcessCpuSeconds();
        t0_ = std::chrono::steady_clock::now();
    }
    void stop() {
        wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
        cpu_ += ProcessCpuSeconds() - cpu0_;
    }
    bool started() const { return started_; }
    double wall() const { return wall_; }
    double cpu() const { return cpu_; }

private:
    bool started_ = false;
    double wall_ = 0, cpu_ = 0, cpu0_ = 0;
    std::chrono::steady_clock::time_point t0_;
};

template <typename Result>
struct SpeedUpPairs {
    std::vector<double> one, all, cpuOne, cpuAll;
    std::optional<Result> first;
    bool same = true;

    // `run(threads, watch)` runs the loop (threads 0: every core) and returns its result; it may
    // time the loop itself with `watch` (to leave out what it prepares), else the whole call counts.
    void measure(int pairs, const std::function<Result(int threads, Stopwatch& watch)>& run) {
        for (int p = 0; p < pairs; ++p) {
            for (int k = 0; k < 2; ++k) {
                const int threads = (k == 0) == (p % 2 == 0) ? 1 : 0;
                Stopwatch whole, own;
                whole.start();
                Result r = run(threads, own);
                whole.stop();
                const Stopwatch& w = own.started() ? own : whole;
                (threads == 1 ? one : all).push_back(w.wall());
                (threads == 1 ? cpuOne : cpuAll).push_back(w.cpu());
                if (!first)
                    first = std::move(r);
                else
                    same = same && r == *first;
            }
        }
    }

    void report(benchmark::State& state) const {
        std::vector<double> ratios;
        for (size_t i = 0; i < one.size() && i < all.size(); ++i)
            if (all[i] > 0) ratios.push_back(one[i] / all[i]);
        state.counters["one_thread_s"] = Median(one);
        state.counters["all_cores_s"] = Median(all);
        state.counters["speed_up"] = Median(ratios);
        state.counters["cpu_one_s"] = Median(cpuOne);
        state.counters["cpu_all_s"] = Median(cpuAll);
        state.counters["pairs"] = static_cast<double>(std::min(one.size(), all.size()));
        state.counters["same_results"] = same ? 1 : 0;
        if (!same) state.SkipWithError("one thread and every core gave different results");
    }
};

}  // namespace orv::bench
