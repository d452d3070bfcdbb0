// The all-pairs link table of a project of 100 units in 3 nets (voice, star, cluster) over a
// generated 1000 x 1000 map, on one thread and on every core; the rate counts the pair-and-net
// model evaluations of one run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "AppSettings.h"
#include "BenchSupport.h"
#include "LinkMatrixEngine.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrderedPool.h"
#include "OrvLibrary.h"
#include "Task.h"

namespace {

constexpr int kSide = 1000;
constexpr int kUnits = 100;
constexpr int kNets = 3;

// Rolling hills and valleys, the same on every run.
void MakeTerrain() {
    orv::ResetMapData();
    orv::MapGrid.allocate(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double u = x / static_cast<double>(kSide), v = y / static_cast<double>(kSide);
            const double h = 300.0 + 180.0 * std::sin(7.0 * u + 1.3) * std::cos(5.0 * v) +
                             90.0 * std::sin(23.0 * u + 17.0 * v) + 35.0 * std::cos(61.0 * v - 43.0 * u);
            orv::MapGrid.at(x, y) = static_cast<int16_t>(std::lround(h));
        }
    // About 100 km each way at 58 N.
    orv::MapBounds.lon1 = orv::MapBounds.lon4 = 11.0f;
    orv::MapBounds.lon2 = orv::MapBounds.lon3 = 12.7f;
    orv::MapBounds.lat3 = orv::MapBounds.lat4 = 57.5f;
    orv::MapBounds.lat1 = orv::MapBounds.lat2 = 58.4f;
    orv::MapInfo.heightKm = 100.0f;
}

// Units scattered by a fixed linear congruential sequence; every unit in every net.
void MakeProject() {
    orv::ResetNetworks();
    orv::AllocNetworks(kNets, kUnits, 10);
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
    };
    for (int u = 1; u <= kUnits; ++u) {
        orv::UnitRecord& r = orv::Units(u);
        r.Longitude = static_cast<float>(11.0 + 1.7 * next());
        r.Latitude = static_cast<float>(57.5 + 0.9 * next());
        const double col = (r.Longitude - 11.0) / 1.7 * (kSide - 1),
                     row = (r.Latitude - 57.5) / 0.9 * (kSide - 1);
        r.Elevation = orv::MapGrid.at(static_cast<int>(std::lround(col)), static_cast<int>(std::lround(row)));
        r.Enabled = -1;
    }
    orv::Nets(1).Topology = 256 + 0;  // voice: every tenth unit rebroadcasts
    orv::Nets(2).Topology = 256 + 1;  // star: the first unit is the master
    orv::Nets(3).Topology = 256 + 2;  // cluster: every fifth unit is a node, up to 3 rebroadcasts
    orv::Nets(3).MaxRebroadcasts = 3;
    orv::Nets(3).MinFrequency = 420;
    orv::Nets(3).MaxFrequency = 430;
    for (int u = 1; u <= kUnits; ++u) {
        orv::Membership(1, u) = orv::MemberBit | (u % 10 == 0 ? 2 : u % 3 == 0 ? 0 : 1);
        orv::Membership(2, u) = orv::MemberBit | (u == 1 ? 0 : 1);
        orv::Membership(3, u) = orv::MemberBit | (u % 5 == 0 ? 0 : 1);
    }
    for (int s = 1; s <= orv::Systems.upper(); ++s) orv::Systems(s).AntennaHeight = 10;
}

void BM_LinkMatrix(benchmark::State& state) {
    if (!orv::bench::LoadLibrary(state)) return;
    orv::MaxPflPts = static_cast<int32_t>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    orv::SRTMuse = 0;
    MakeTerrain();
    MakeProject();
    int64_t evaluations = 0;
    for (auto _ : state) {
        orv::ResetTaskState();
        orv::ComputeLinkMatrix(true, threads);
        orv::EndTask();
        // Every model evaluation leaves a direct quality of 1 or more.
        int64_t run = 0;
        for (int n = 1; n <= kNets; ++n)
            for (int a = 1; a <= kUnits; ++a)
                for (int b = a + 1; b <= kUnits; ++b) run += orv::LinkMatrix.direct(n, a, b) != 0;
        evaluations += run;
    }
    state.counters["pairs/s"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kIsRate);
    state.counters["evals/run"] = static_cast<double>(evaluations) / static_cast<double>(state.iterations());
    state.counters["threads"] = orv::WorkerThreads(threads);
    orv::LinkMatrix.shrink();
}

// The same table on one thread and on every core in three alternating pairs: the speed-up of the
// cores, and the CPU time of each, which shows whether the work grew with the threads; every table
// is compared with the first.
void BM_LinkMatrixSpeedUp(benchmark::State& state) {
    if (!orv::bench::LoadLibrary(state)) return;
    orv::MaxPflPts = static_cast<int32_t>(state.range(0));
    orv::SRTMuse = 0;
    MakeTerrain();
    MakeProject();
    orv::bench::SpeedUpPairs<std::vector<uint8_t>> pairs;
    for (auto _ : state) {
        pairs.measure(5, [](int threads, orv::bench::Stopwatch& watch) {
            orv::ResetTaskState();
            watch.start();
            orv::ComputeLinkMatrix(true, threads);
            watch.stop();
            orv::EndTask();
            std::vector<uint8_t> table;
            const orv::LinkMatrixTable& m = orv::LinkMatrix;
            for (int n = 1; n <= m.nets(); ++n)
                for (int a = 1; a <= m.units(); ++a)
                    for (int b = 1; b <= m.units(); ++b) table.push_back(m(n, a, b));
            return table;
        });
        state.SetIterationTime(orv::bench::Median(pairs.one));
    }
    state.counters["threads"] = orv::WorkerThreads(0);
    pairs.report(state);
    orv::LinkMatrix.shrink();
}
BENCHMARK(BM_LinkMatrixSpeedUp)
    ->ArgNames({"points"})
    ->Arg(157)
    ->Arg(1000)
    ->UseManualTime()
    ->Repetitions(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Profile points, then threads (0: every core).
BENCHMARK(BM_LinkMatrix)
    ->ArgNames({"points", "threads"})
    ->Args({157, 1})
    ->Args({157, 0})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
