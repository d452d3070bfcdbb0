// The best-site search of 100 mobile positions over a 200 x 200 cell grid (one cell a pixel of a
// 200 x 200 map picture, 4 million end-point model runs), on one thread and on every core; the two
// runs must give the same reach counts.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>

#include "AppSettings.h"
#include "BenchSupport.h"
#include "BestSites.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PicTransform.h"
#include "PolarCoverage.h"

namespace {

constexpr int kSide = 200;
// The map is 0.18 degrees high, about 20 km, so 200 rows give cells of about 100 m;
// MapInfo.heightKm in MakeWorld has to agree with these bounds.
constexpr float kNorth = 46.6f, kSouth = 46.42f, kWest = 8.0f;

// Widens the longitude span by 1 / cos(46.5 degrees) so that cells are as wide on the ground as
// they are high: 0.18 / 0.688 is about 0.261 degrees, which puts the east edge near 8.261.
float East() {
    return kWest + static_cast<float>((kNorth - kSouth) / std::cos(46.5 * 3.14159265358979 / 180.0));
}

// Corners 1 to 4 run north-west, north-east, south-east, south-west. They equal the corners
// MakeWorld gives MapBounds, so a pixel and a map cell cover the same ground.
orv::PicData Picture() {
    orv::PicData p;
    p.Pictype = orv::PicMap;
    p.lon1 = p.lon4 = kWest;
    p.lon2 = p.lon3 = East();
    p.lat1 = p.lat2 = kNorth;
    p.lat3 = p.lat4 = kSouth;
    return p;
}

// Fills the global map, network and link state and returns the setup the runs share. A link that
// fails to load gives an empty setup, which the benchmark recognises by its position count.
orv::BestSitesSetup MakeWorld() {
    using namespace orv;
    ResetMapData();
    ResetNetworks();
    ResetLinkState();
    MapGrid.allocate(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const double x = c / 199.0, y = r / 199.0;
            // The two waves add at most 70 + 35 to the base of 300, so heights stay between 195
            // and 405 and fit an int16_t.
            MapGrid.at(c, r) =
                static_cast<int16_t>(std::nearbyint(300.0 + 70.0 * std::sin(13.0 * x) * std::cos(9.0 * y) +
                                                    35.0 * std::sin(37.0 * x + 21.0 * y)));
        }
    MapBounds.lon1 = MapBounds.lon4 = kWest;
    MapBounds.lon2 = MapBounds.lon3 = East();
    MapBounds.lat1 = MapBounds.lat2 = kNorth;
    MapBounds.lat3 = MapBounds.lat4 = kSouth;
    MapInfo.heightKm = 20.0f;
    MapInfo.lat = 46.5f;
    MaxPflPts = 999;
    AllocNetworks(1, 10, 10);
    for (int u = 1; u <= 2; ++u) {
        Membership(1, u) = MemberBit;
        MemberSystem(1, u) = static_cast<uint8_t>(u);
        Units(u).Enabled = -1;
    }
    Systems(1).AntennaHeight = 15;
    Systems(1).TxPower = 5;
    NetRecord& net = Nets(1);
    net.MinFrequency = net.MaxFrequency = 150;
    net.Polarization = 1;
    net.Variability = 1;
    net.TimePercent = net.LocationPercent = net.SituationPercent = 50;

    BestSitesSetup s;
    s.centre = 1;
    s.net = 1;
    const PicData pic = Picture();
    LayBestSitesCells(s, CellGrid::Make(kSide, kSide, 1), [&](float x, float y, float& lon, float& lat) {
        return PixelToLonLat(pic, kSide, kSide, x, y, lon, lat);
    });
    // A route of 100 points winding over the map.
    for (int k = 0; k < 100; ++k) {
        CellLinkEnd p;
        if (!LoadLinkParams(p.link, 1, 2, 1)) return {};
        p.unit = 2;
        p.mobile = 1;
        p.net = 1;
        p.fixedIsA = false;
        // t runs from 0 to 1 with both ends included, so x goes from 20 to 180 and y stays within
        // 30 to 170, inside the picture.
        const double t = k / 99.0;
        const float x = static_cast<float>(20 + 160 * t),
                    y = static_cast<float>(100 + 70 * std::sin(t * 9.0));
        PixelToLonLat(pic, kSide, kSide, x, y, p.longitude, p.latitude);
        s.positions.push_back(std::move(p));
    }
    return s;
}

// The counts of one search, compared between runs.
struct SearchRun {
    std::vector<int32_t> reach;
    int used = 0;
    int64_t modelRuns = 0;
    // modelRuns is left out of the comparison; it feeds the rate counters.
    bool operator==(const SearchRun& o) const { return reach == o.reach && used == o.used; }
};

// Three alternating pairs of one thread and every core, each run's counts compared with the first.
void BM_BestSites100PositionsOn200x200Cells(benchmark::State& state) {
    if (!orv::bench::LoadLibrary(state)) return;
    const orv::BestSitesSetup setup = MakeWorld();
    if (setup.positions.size() != 100) {
        state.SkipWithError("could not load the link");
        return;
    }
    orv::bench::SpeedUpPairs<SearchRun> pairs;
    for (auto _ : state) {
        // Three pairs make six searches, in the order one, all, all, one, one, all; the shared
        // setup is built beforehand and is not timed.
        pairs.measure(3, [&](int threads, orv::bench::Stopwatch& watch) {
            watch.start();
            const orv::BestSitesOutcome out = orv::RunBestSites(setup, {}, threads);
            watch.stop();
            return SearchRun{out.reach, out.used, out.modelRuns};
        });
        // With UseManualTime this is the time reported, so the benchmark's own figure is the
        // one-thread median and the every-core figures appear as counters.
        state.SetIterationTime(orv::bench::Median(pairs.one));
    }
    const double runs = pairs.first ? static_cast<double>(pairs.first->modelRuns) : 0;
    state.counters["model_runs"] = runs;
    state.counters["threads"] = orv::CoverageThreadCount();
    state.counters["runs_per_s_1"] = runs / orv::bench::Median(pairs.one);
    state.counters["runs_per_s_all"] = runs / orv::bench::Median(pairs.all);
    pairs.report(state);
}
BENCHMARK(BM_BestSites100PositionsOn200x200Cells)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
