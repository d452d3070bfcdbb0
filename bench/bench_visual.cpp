// The visual horizon of an observer in the middle of a 5000 x 5000 grid (361 azimuths walked in half
// cells across the grid's diagonal: about 5 million samples), and the visual coverage of the same
// observer painted over a picture of the grid, each on one thread and on every core. The visual
// coverage on one thread is also timed beside GDAL's viewshed of the same grid, observer and
// heights (in process, into memory), when GDAL is linked in.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <chrono>
#include <cmath>
#include <optional>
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
bool gridIsReal = false;     // MapGrid holds the real map, not the benchmark's grid

// Rolling hills a few kilometres across with a ridge, as the tests' terrain but larger.
void MakeGrid() {
    using namespace orv;
    static bool made = false;
    if (made && !gridIsReal) return;
    made = true;
    gridIsReal = false;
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

// A map of 4001 x 4001 cells of 15 m from the real SRTM3 tile of the test data (the Kattegat coast
// and the hills east of it): the tile's middle 60 km, interpolated bilinearly. Heights of the sea
// and of voids are 0. False when the tile is missing.
bool MakeRealMap() {
    using namespace orv;
    if (gridIsReal) return true;
    QFile f(QStringLiteral(ORV_TEST_DATA "/srtm3/N57E011.hgt"));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray b = f.readAll();
    if (b.size() != 1201 * 1201 * 2) return false;
    const auto tile = [&](int column, int row) {  // row 0 the tile's north edge
        const int i = (row * 1201 + column) * 2;
        const int16_t h = static_cast<int16_t>((static_cast<uint8_t>(b[i]) << 8) | static_cast<uint8_t>(b[i + 1]));
        return h < -1000 ? 0.0 : static_cast<double>(h);
    };
    constexpr int kCells = 4001;
    constexpr double kTileCell = 92.66;  // metres between the tile's rows
    const double cells = (kCells - 1) * 15.0 / kTileCell, origin = (1200 - cells) / 2;
    ResetMapData();
    MapGrid.allocate(kCells, kCells);
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            // Grid row 0 is the south edge.
            const double ty = origin + (kCells - 1 - r) * cells / (kCells - 1), tx = origin + c * cells / (kCells - 1);
            const int x0 = static_cast<int>(tx), y0 = static_cast<int>(ty);
            const double fx = tx - x0, fy = ty - y0;
            const double h = (1 - fy) * ((1 - fx) * tile(x0, y0) + fx * tile(x0 + 1, y0)) +
                             fy * ((1 - fx) * tile(x0, y0 + 1) + fx * tile(x0 + 1, y0 + 1));
            MapGrid.at(c, r) = static_cast<int16_t>(std::nearbyint(h));
        }
    MapInfo.heightKm = (kCells - 1) * 0.015f;
    gridIsReal = true;
    return true;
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

// The sweeps of the speed-up and GDAL comparisons: 0 the benchmark's own (361 radials over the
// 5000 x 5000 grid, 1.3 million steps), 1 the same at GDAL's sampling (radials one cell apart at
// the far edge: 22 218 radials, 62 million steps), 2 the real map of 4001 x 4001 cells, 30 km at
// 0.025 degrees (14 401 radials of 2000 steps, 28.8 million).
std::optional<orv::VisualSetup> SweepOf(int which) {
    using namespace orv;
    if (which == 2) {
        if (!MakeRealMap()) return std::nullopt;
    } else {
        MakeGrid();
    }
    SetCoverageDefaults(CoverageRecord);
    CoverageRecord.SensorHeight = 10;
    CoverageRecord.ContourLine = -1;
    ResetVisualSettings();
    const int side = MapGrid.width(), middle = side / 2;
    const float ground = MapGrid.at(middle, side - 1 - middle);
    CoverageRecord.MaxRange = which == 2 ? 30 : 1000;
    if (which == 2) CoverageRecord.AzimuthStep = 0.025f;
    if (which == 1) {
        const auto own = MakeVisualSetup(middle, middle, ground, false);
        if (!own) return std::nullopt;
        CoverageRecord.AzimuthStep = static_cast<float>(180.0 / 3.14159265358979 / own->steps);
    }
    return MakeVisualSetup(middle, middle, ground, false);
}

// One thread against every core in three alternating pairs, the pictures compared.
void BM_VisualSweepSpeedUp(benchmark::State& state) {
    const auto setup = SweepOf(static_cast<int>(state.range(0)));
    if (!setup) {
        state.SkipWithError("no sweep (or no real tile)");
        return;
    }
    const int side = orv::MapGrid.width();
    orv::bench::SpeedUpPairs<QImage> pairs;
    for (auto _ : state) {
        pairs.measure(3, [&](int threads, orv::bench::Stopwatch& watch) {
            QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::white);
            watch.start();
            orv::RunVisualSweep(*setup, canvas, {}, threads);
            watch.stop();
            return canvas;
        });
        state.SetIterationTime(orv::bench::Median(pairs.one));
    }
    state.counters["radials"] = setup->N + 1;
    state.counters["steps"] = static_cast<double>(setup->N + 1) * setup->steps;
    state.counters["workers"] = orv::VisualSweepWorkers(*setup, 0);
    pairs.report(state);
}
BENCHMARK(BM_VisualSweepSpeedUp)
    ->ArgNames({"sweep"})
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

#ifdef ORV_BENCH_GDAL
// MapGrid as an in-memory GDAL raster in UTM (cells of `metres`, north up: GDAL's first row is the
// grid's last), so that GDAL's earth curvature is taken over the WGS 84 ellipsoid's radius.
GDALDatasetH DatasetOfGrid(double metres) {
    GDALAllRegister();
    CPLSetConfigOption("GDAL_NUM_THREADS", "1");
    const int w = orv::MapGrid.width(), h = orv::MapGrid.height();
    GDALDatasetH d = GDALCreate(GDALGetDriverByName("MEM"), "", w, h, 1, GDT_Int16, nullptr);
    if (d == nullptr) return d;
    double gt[6] = {400000.0, metres, 0.0, 5200000.0, 0.0, -metres};
    GDALSetGeoTransform(d, gt);
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    if (OSRImportFromEPSG(srs, 32632) == OGRERR_NONE) GDALSetSpatialRef(d, srs);
    OSRDestroySpatialReference(srs);
    std::vector<int16_t> northUp(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) northUp[static_cast<size_t>(r) * w + c] = orv::MapGrid.at(c, h - 1 - r);
    if (GDALRasterIO(GDALGetRasterBand(d, 1), GF_Write, 0, 0, w, h, northUp.data(), w, h, GDT_Int16, 0, 0) !=
        CE_None) {
        GDALClose(d);
        return GDALDatasetH{};
    }
    return d;
}

GDALDatasetH GridDataset() {
    static GDALDatasetH ds = [] {
        MakeGrid();
        return DatasetOfGrid(30.0);
    }();
    return ds;
}

GDALDatasetH RealDataset() {
    static GDALDatasetH ds = [] { return MakeRealMap() ? DatasetOfGrid(15.0) : GDALDatasetH{}; }();
    return ds;
}

// GDAL's viewshed (gdal_viewshed's engine) from the same cell with the same observer and target
// heights and a curvature coefficient of 1.000492, which turns GDAL's drop of
// cc * d^2 / (2 * 6 378 137 m) into our d^2 / 12 750 000 m. Seconds, or a negative value when it
// failed.
double GdalViewshed(GDALDatasetH grid, double ox, double oy, double maxDistance = 0) {
    const auto t0 = std::chrono::steady_clock::now();
    GDALDatasetH seen = GDALViewshedGenerate(GDALGetRasterBand(grid, 1), "MEM", "", nullptr, ox, oy,
                                             orv::CoverageRecord.SensorHeight, orv::CoverageRecord.TargetHeight,
                                             255, 0, 0, -1, 1.000492, GVM_Edge, maxDistance, nullptr, nullptr,
                                             GVOT_NORMAL, nullptr);
    const auto t1 = std::chrono::steady_clock::now();
    if (seen == nullptr) return -1;
    GDALClose(seen);
    return std::chrono::duration<double>(t1 - t0).count();
}

// Ours on one thread beside GDAL's viewshed of the same grid, the order alternating from one
// iteration to the next. On the benchmark's grid: its own sweep (361 radials, 1.3 million steps,
// while GDAL decides all 25 million cells), and the same sweep at GDAL's sampling, radials at most
// one cell apart at the far edge (`per_gdal_equal`). On the real map: 30 km at 0.025 degrees,
// radials one cell apart 2000 cells out, against GDAL's viewshed out to 30 km.
void BM_VisualCoverageVsGdal(benchmark::State& state) {
    const bool real = state.range(0) != 0;
    const auto own = SweepOf(real ? 2 : 0);
    const auto equal = real ? own : SweepOf(1);
    GDALDatasetH grid = real ? RealDataset() : GridDataset();
    if (!own || !equal || grid == nullptr) {
        state.SkipWithError("no sweep or no GDAL grid");
        return;
    }
    using namespace orv;
    const int side = MapGrid.width(), middle = side / 2;  // the observer's pixel; grid row side - 1 - y
    const double cell = real ? 15.0 : 30.0;
    const double ox = 400000.0 + (middle + 0.5) * cell, oy = 5200000.0 - (middle + 0.5) * cell;
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    const auto sweep = [&](const VisualSetup& s) {
        canvas.fill(Qt::white);
        const auto t0 = std::chrono::steady_clock::now();
        RunVisualSweep(s, canvas, {}, 1);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double ours = 0, oursEqual = 0, theirs = 0;
    bool gdalFirst = false;
    for (auto _ : state) {
        double g = 0;
        if (gdalFirst) g = GdalViewshed(grid, ox, oy, real ? 30000.0 : 0.0);
        const double one = sweep(*own);
        const double same = real ? one : sweep(*equal);
        if (!gdalFirst) g = GdalViewshed(grid, ox, oy, real ? 30000.0 : 0.0);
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
    state.counters["gdal_ms"] = theirs / n * 1e3;
    if (!real) state.counters["per_gdal"] = ours / theirs;
    state.counters["per_gdal_equal"] = oursEqual / theirs;
    state.counters["radials_equal"] = equal->N + 1;
    state.counters["steps_equal"] = static_cast<double>(equal->N + 1) * equal->steps;
}
BENCHMARK(BM_VisualCoverageVsGdal)
    ->ArgNames({"real"})
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
#endif

}  // namespace
