// The visual horizon of an observer in the middle of a 5000 x 5000 grid (361 azimuths walked in half
// cells across the grid's diagonal: about 5 million samples), and the visual coverage of the same
// observer painted over a picture of the grid, each on one thread and on every core. The visual
// coverage on one thread is also timed beside GDAL's viewshed of the same grid, observer and
// heights (in process, into memory), when GDAL is linked in.
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <vector>

#include "BenchSupport.h"
#include "MapData.h"
#include "NetModel.h"
#include "PolarCoverage.h"
#include "VisualCoverage.h"
#include "VisualHorizon.h"

#ifdef ORV_BENCH_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_srs_api.h>
#endif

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
    double cpu = 0;
    for (auto _ : state) {
        canvas.fill(Qt::white);
        const double c0 = bench::ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        RunVisualSweep(*setup, canvas, {}, threads);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        cpu += bench::ProcessCpuSeconds() - c0;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
    state.counters["workers"] = VisualSweepWorkers(*setup, threads);
    state.counters["radials"] = setup->N + 1;
    state.counters["steps"] = setup->steps;
}
BENCHMARK(BM_VisualCoverage5000)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

#ifdef ORV_BENCH_GDAL
// The grid as an in-memory GDAL raster in UTM (30 m cells, north up: GDAL's first row is the grid's
// last), so that GDAL's earth curvature is taken over the WGS 84 ellipsoid's radius.
GDALDatasetH GridDataset() {
    static GDALDatasetH ds = [] {
        GDALAllRegister();
        CPLSetConfigOption("GDAL_NUM_THREADS", "1");
        GDALDatasetH d = GDALCreate(GDALGetDriverByName("MEM"), "", kSide, kSide, 1, GDT_Int16, nullptr);
        if (d == nullptr) return d;
        double gt[6] = {400000.0, 30.0, 0.0, 5200000.0, 0.0, -30.0};
        GDALSetGeoTransform(d, gt);
        OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
        if (OSRImportFromEPSG(srs, 32632) == OGRERR_NONE) GDALSetSpatialRef(d, srs);
        OSRDestroySpatialReference(srs);
        std::vector<int16_t> northUp(static_cast<size_t>(kSide) * kSide);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                northUp[static_cast<size_t>(r) * kSide + c] = orv::MapGrid.at(c, kSide - 1 - r);
        if (GDALRasterIO(GDALGetRasterBand(d, 1), GF_Write, 0, 0, kSide, kSide, northUp.data(), kSide, kSide,
                         GDT_Int16, 0, 0) != CE_None) {
            GDALClose(d);
            return GDALDatasetH{};
        }
        return d;
    }();
    return ds;
}

// GDAL's viewshed (gdal_viewshed's engine) from the same cell with the same observer and target
// heights and a curvature coefficient of 1.000492, which turns GDAL's drop of
// cc * d^2 / (2 * 6 378 137 m) into our d^2 / 12 750 000 m. Seconds, or a negative value when it
// failed.
double GdalViewshed(GDALDatasetH grid, double ox, double oy) {
    const auto t0 = std::chrono::steady_clock::now();
    GDALDatasetH seen = GDALViewshedGenerate(GDALGetRasterBand(grid, 1), "MEM", "", nullptr, ox, oy,
                                             orv::CoverageRecord.SensorHeight, orv::CoverageRecord.TargetHeight,
                                             255, 0, 0, -1, 1.000492, GVM_Edge, 0, nullptr, nullptr, GVOT_NORMAL,
                                             nullptr);
    const auto t1 = std::chrono::steady_clock::now();
    if (seen == nullptr) return -1;
    GDALClose(seen);
    return std::chrono::duration<double>(t1 - t0).count();
}

// Ours on one thread beside GDAL's viewshed of the same grid, the order alternating from one
// iteration to the next: the benchmark's own sweep (361 radials, 1.3 million steps, while GDAL
// decides all 25 million cells), and the same sweep at GDAL's sampling: radials at most one cell
// apart at the far edge (`per_gdal_equal`).
void BM_VisualCoverageVsGdal(benchmark::State& state) {
    MakeGrid();
    using namespace orv;
    SetCoverageDefaults(CoverageRecord);
    CoverageRecord.MaxRange = 1000;
    CoverageRecord.SensorHeight = 10;
    CoverageRecord.ContourLine = -1;
    ResetVisualSettings();
    const int observerX = kSide / 2, observerY = kSide / 2;  // picture pixel; grid row kSide - 1 - y
    const float ground = MapGrid.at(observerX, kSide - 1 - observerY);
    const auto setup = MakeVisualSetup(observerX, observerY, ground, false);
    GDALDatasetH grid = GridDataset();
    if (!setup || grid == nullptr) {
        state.SkipWithError("no sweep or no GDAL grid");
        return;
    }
    // Adjacent radials one cell apart at the far edge, `steps` cells out: 1 / steps radians.
    CoverageRecord.AzimuthStep = static_cast<float>(180.0 / 3.14159265358979 / setup->steps);
    const auto equal = MakeVisualSetup(observerX, observerY, ground, false);
    if (!equal) {
        state.SkipWithError("no sweep at GDAL's sampling");
        return;
    }
    const double ox = 400000.0 + (observerX + 0.5) * 30.0, oy = 5200000.0 - (observerY + 0.5) * 30.0;
    QImage canvas(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    const auto sweep = [&](const VisualSetup& s) {
        canvas.fill(Qt::white);
        const auto t0 = std::chrono::steady_clock::now();
        RunVisualSweep(s, canvas, {}, 1);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double ours = 0, oursEqual = 0, theirs = 0;
    bool gdalFirst = false;
    for (auto _ : state) {
        double g = 0, one = 0, same = 0;
        if (gdalFirst) g = GdalViewshed(grid, ox, oy);
        one = sweep(*setup);
        same = sweep(*equal);
        if (!gdalFirst) g = GdalViewshed(grid, ox, oy);
        gdalFirst = !gdalFirst;
        if (g < 0) {
            state.SkipWithError("GDAL's viewshed failed");
            return;
        }
        state.SetIterationTime(one);
        ours += one;
        oursEqual += same;
        theirs += g;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["ours_equal_ms"] = oursEqual / n * 1e3;
    state.counters["gdal_ms"] = theirs / n * 1e3;
    state.counters["per_gdal"] = ours / theirs;
    state.counters["per_gdal_equal"] = oursEqual / theirs;
    state.counters["radials"] = setup->N + 1;
    state.counters["radials_equal"] = equal->N + 1;
}
BENCHMARK(BM_VisualCoverageVsGdal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
#endif

}  // namespace
