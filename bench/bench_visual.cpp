// The visual horizon of an observer in the middle of a 5000 x 5000 grid (361 azimuths walked in half
// cells across the grid's diagonal: about 5 million samples), and the visual coverage of the same
// observer painted over a picture of the grid, each on one thread and on every core.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>

#include "MapData.h"
#include "NetModel.h"
#include "PolarCoverage.h"
#include "VisualCoverage.h"
#include "VisualHorizon.h"

namespace {

constexpr int kSide = 5000;  // cells of 30 m

// Rolling hills a few kilometres across with a ridge, as the tests' terrain but larger.
void MakeGrid() {
    using namespace orv;
    static bool made = false;
    if (made) return;
    made = true;
    ResetMapData();
    MapGrid.allocate(kSide, kSide);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const double x = c / double(kSide - 1), y = r / double(kSide - 1);
            const double ridge = 400.0 * std::exp(-std::pow((y - 0.68) / 0.04, 2));
            MapGrid.at(c, r) =
                static_cast<int16_t>(std::nearbyint(300.0 + 90.0 * std::sin(60.0 * x) * std::cos(45.0 * y) +
                                                    35.0 * std::sin(170.0 * x + 120.0 * y) + ridge));
        }
    MapInfo.heightKm = (kSide - 1) * 0.03f;
    MapBounds.lat1 = MapBounds.lat2 = 47.0f;
    MapBounds.lat3 = MapBounds.lat4 = 45.65f;
    MapBounds.lon1 = MapBounds.lon4 = 7.0f;
    MapBounds.lon2 = MapBounds.lon3 = 8.96f;
}

void BM_VisualHorizon5000(benchmark::State& state) {
    MakeGrid();
    const int threads = static_cast<int>(state.range(0));
    const float altitude = orv::MapGrid.at(kSide / 2, kSide / 2) + 10.0f;
    orv::HorizonTables tables;
    for (auto _ : state) {
        orv::ComputeHorizon(kSide / 2, kSide / 2, altitude, 2.0f, threads, tables);
        benchmark::DoNotOptimize(tables.HorizonAngle.data());
    }
    state.counters["threads"] = threads > 0 ? threads : orv::CoverageThreadCount();
    // The walks as the horizon describes them; each ends where it leaves the grid, about half way.
    state.counters["diagonal_samples"] = 361.0 * std::floor(2 * std::hypot(kSide - 1.0, kSide - 1.0));
}
BENCHMARK(BM_VisualHorizon5000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_VisualCoverage5000(benchmark::State& state) {
    MakeGrid();
    using namespace orv;
    const int threads = static_cast<int>(state.range(0));
    SetCoverageDefaults(CoverageRecord);
    CoverageRecord.MaxRange = 1000;  // out to the picture's corners
    CoverageRecord.SensorHeight = 10;
    CoverageRecord.ContourLine = -1;
    ResetVisualSettings();
    const auto setup = MakeVisualSetup(kSide / 2, kSide / 2, MapGrid.at(kSide / 2, kSide / 2), false);
    if (!setup) {
        state.SkipWithError("no sweep");
        return;
    }
    QImage canvas(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas.fill(Qt::white);
        RunVisualSweep(*setup, canvas, {}, threads);
    }
    state.counters["threads"] = threads > 0 ? threads : CoverageThreadCount();
    state.counters["radials"] = setup->N + 1;
    state.counters["steps"] = setup->steps;
}
BENCHMARK(BM_VisualCoverage5000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
