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
constexpr float kNorth = 46.6f, kSouth = 46.42f, kWest = 8.0f;

float East() {
    return kWest + static_cast<float>((kNorth - kSouth) / std::cos(46.5 * 3.14159265358979 / 180.0));
}

orv::PicData Picture() {
    orv::PicData p;
    p.Pictype = orv::PicMap;
    p.lon1 = p.lon4 = kWest;
    p.lon2 = p.lon3 = East();
    p.lat1 = p.lat2 = kNorth;
    p.lat3 = p.lat4 = kSouth;
    return p;
}

orv::BestSitesSetup MakeWorld() {
    using namespace orv;
    ResetMapData();
    ResetNetworks();
    ResetLinkState();
    MapGrid.allocate(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const double x = c / 199.0, y = r / 199.0;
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
        const double t = k / 99.0;
        const float x = static_cast<float>(20 + 160 * t),
                    y = static_cast<float>(100 + 70 * std::sin(t * 9.0));
        PixelToLonLat(pic, kSide, kSide, x, y, p.longitude, p.latitude);
        s.positions.push_back(std::move(p));
    }
    return s;
}

void BM_BestSites100PositionsOn200x200Cells(benchmark::State& state) {
    if (!orv::bench::LoadLibrary(state)) return;
    const orv::BestSitesSetup setup = MakeWorld();
    if (setup.positions.size() != 100) {
        state.SkipWithError("could not load the link");
        return;
    }
    double oneTotal = 0, allTotal = 0, oneCpu = 0, allCpu = 0;
    int64_t runs = 0;
    bool same = true;
    for (auto _ : state) {
        const double c0 = orv::bench::ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const orv::BestSitesOutcome one = orv::RunBestSites(setup, {}, 1);
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = orv::bench::ProcessCpuSeconds();
        const orv::BestSitesOutcome all = orv::RunBestSites(setup, {}, 0);
        const auto t2 = std::chrono::steady_clock::now();
        oneCpu += c1 - c0;
        allCpu += orv::bench::ProcessCpuSeconds() - c1;
        same = same && one.reach == all.reach && one.used == all.used;
        runs = one.modelRuns;
        const double a = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(a);
        oneTotal += a;
        allTotal += b;
    }
    if (!same) state.SkipWithError("one thread and all cores counted differently");
    const double n = static_cast<double>(state.iterations());
    state.counters["model_runs"] = static_cast<double>(runs);
    state.counters["one_thread_s"] = oneTotal / n;
    state.counters["all_cores_s"] = allTotal / n;
    state.counters["threads"] = orv::CoverageThreadCount();
    state.counters["runs_per_s_1"] = runs / (oneTotal / n);
    state.counters["runs_per_s_all"] = runs / (allTotal / n);
    state.counters["same_counts"] = same ? 1 : 0;
    state.counters["speed_up"] = oneTotal / allTotal;
    state.counters["cpu_one_s"] = oneCpu / n;
    state.counters["cpu_all_s"] = allCpu / n;
}
BENCHMARK(BM_BestSites100PositionsOn200x200Cells)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
