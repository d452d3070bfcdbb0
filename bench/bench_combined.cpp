// The combined cartesian coverage of three fixed units over a 1000 x 1000 picture of a 1000 x 1000
// map of rolling hills (100 m cells), cells of 5 pixels (200 x 200 cells, one profile and one model
// run per cell and unit), on one thread and on every core. Counters: cells per second (each cell
// computed for the three units) and the speed-up.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <cmath>

#include "AppSettings.h"
#include "BenchSupport.h"
#include "ColorScale.h"
#include "CombinedCoverage.h"
#include "CombinedSettings.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PolarCoverage.h"
#include "SignalScale.h"

namespace {

constexpr int kSide = 1000;

bool MakeCombinedWorld() {
    using namespace orv;
    ResetMapData();
    ResetNetworks();
    ResetLinkState();
    ResetCombinedSettings();
    ApplySignalDefaults();
    MapGrid.allocate(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const double x = c / 1000.0, y = r / 1000.0;
            MapGrid.at(c, r) = static_cast<int16_t>(
                std::nearbyint(300.0 + 80.0 * std::sin(23.0 * x) * std::cos(17.0 * y) + 35.0 * std::sin(61.0 * x + 37.0 * y)));
        }
    const float dLat = 0.9f, dLon = static_cast<float>(0.9 / std::cos(46.5 * 3.14159265358979 / 180.0));
    MapBounds.lat1 = MapBounds.lat2 = 46.5f + dLat / 2;
    MapBounds.lat3 = MapBounds.lat4 = 46.5f - dLat / 2;
    MapBounds.lon1 = MapBounds.lon4 = 8.0f;
    MapBounds.lon2 = MapBounds.lon3 = 8.0f + dLon;
    MapInfo.heightKm = 100.0f;
    AllocNetworks(1, 10, 10);
    for (int u = 1; u <= 4; ++u) {
        Membership(1, u) = MemberBit;
        MemberSystem(1, u) = u == 4 ? 2 : 1;
    }
    Systems(1).AntennaHeight = 30;
    Systems(2).AntennaHeight = 2;
    Nets(1).MinFrequency = Nets(1).MaxFrequency = 150;
    Nets(1).Variability = 1;
    Nets(1).TimePercent = Nets(1).LocationPercent = Nets(1).SituationPercent = 50;
    const float sites[3][2] = {{0.25f, 0.3f}, {0.7f, 0.6f}, {0.4f, 0.8f}};
    for (int u = 1; u <= 3; ++u) {
        Units(u).Longitude = MapBounds.lon1 + sites[u - 1][0] * dLon;
        Units(u).Latitude = MapBounds.lat3 + sites[u - 1][1] * dLat;
        Units(u).Elevation = MapGrid.at(static_cast<int>(sites[u - 1][0] * (kSide - 1)),
                                        static_cast<int>(sites[u - 1][1] * (kSide - 1)));
        UnitFlags(u) = UnitSelectedFlag;
    }
    Units(4).Longitude = MapBounds.lon1;
    Units(4).Latitude = MapBounds.lat3;
    CombinedMobile = 4;
    CombinedNet = 1;
    CombinedSignalUnit = SignalDbm;
    CoverageDrawSize = 5;
    LegendKind = 1;
    MaxPflPts = 1000;
    return true;
}

// One run on `threads` threads (0: every core): the picture, with the cells it examined.
struct CombinedRun {
    QImage picture;
    int64_t cells = -1;
    bool operator==(const CombinedRun& o) const { return cells == o.cells && picture == o.picture; }
};

CombinedRun RunCombined(int threads, orv::bench::Stopwatch& watch) {
    orv::PicData pic;
    pic.Pictype = orv::PicMap;
    pic.lon1 = pic.lon4 = orv::MapBounds.lon1;
    pic.lon2 = pic.lon3 = orv::MapBounds.lon2;
    pic.lat1 = pic.lat2 = orv::MapBounds.lat1;
    pic.lat3 = pic.lat4 = orv::MapBounds.lat3;
    CombinedRun run;
    const orv::CombinedSetupResult made = orv::MakeCombinedSetup(pic, kSide, kSide, {}, 1e4);
    if (!made.setup || made.setup->fixed.size() != 3) return run;
    QImage base(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    watch.start();
    const orv::CombinedOutcome out = orv::RunCombinedCoverage(*made.setup, base, run.picture, {}, threads);
    watch.stop();
    if (out.finalPass) run.cells = out.examined;
    return run;
}

// Three alternating pairs of one thread and every core, each picture compared with the first.
void BM_CombinedCoverage(benchmark::State& state) {
    if (!orv::bench::LoadLibrary(state)) return;
    MakeCombinedWorld();
    orv::bench::SpeedUpPairs<CombinedRun> pairs;
    for (auto _ : state) {
        pairs.measure(3, RunCombined);
        state.SetIterationTime(orv::bench::Median(pairs.one));
    }
    if (!pairs.first || pairs.first->cells < 0) {
        state.SkipWithError("the coverage could not run");
        return;
    }
    const double cells = static_cast<double>(pairs.first->cells);
    state.counters["cells"] = cells;
    state.counters["threads"] = orv::CoverageThreadCount();
    state.counters["cells_per_s_1"] = cells / orv::bench::Median(pairs.one);
    state.counters["cells_per_s_all"] = cells / orv::bench::Median(pairs.all);
    pairs.report(state);
}
BENCHMARK(BM_CombinedCoverage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
