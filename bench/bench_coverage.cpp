// The polar coverage of one unit, 360 radials of 30 km over a 1200 x 1200 map of 3" SRTM rows,
// on one thread and on every core, timed in the same run as SPLAT!'s Longley-Rice path-loss map
// (splat -L 2 -R 30 -olditm) of the same site over the same tile, started as a process; its time
// includes reading its terrain file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <numbers>

#include "AppSettings.h"
#include "BenchSupport.h"
#include "ColorScale.h"
#include "CoverageSettings.h"
#include "HgtReader.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PolarCoverage.h"

namespace {

constexpr int kSide = 1200;
// The tile's 1200 sample steps fill about 826 columns (1200 / 1.4524), so starting at column 187
// leaves nearly the same margin on both sides of the grid.
constexpr int kTileWestColumn = 187;          // grid column of the tile's west edge
constexpr double kSamplesPerColumn = 1.4524;  // square cells at 46.5 N: 1 / cos(46.5)

// Degrees go straight into the waves as radians. The swings add up to 175, so heights stay between
// 85 and 435; rounding gives the whole metres a tile stores.
double Terrain(double lat, double lon) {
    return std::nearbyint(260.0 + 110.0 * std::sin(lat * 90.0) * std::cos(lon * 70.0) +
                          45.0 * std::sin(lat * 260.0 + lon * 150.0) + 20.0 * std::cos(lon * 400.0));
}

// Prepares in a temporary folder what the two programs read: the terrain tile, SPLAT!'s converted
// copy of it, and SPLAT!'s site and model parameter files. The folder is removed with the object,
// so the fixture must outlive the splat runs.
struct Fixture {
    QTemporaryDir dir;
    bool ok = false;
    Fixture() {
        QByteArray bytes(1201 * 1201 * 2, '\0');
        for (int r = 0; r < 1201; ++r)
            for (int c = 0; c < 1201; ++c) {
                // Row 0 is the north edge (47 N) and column 0 the west edge (75 W); 1201 samples
                // span 1200 steps, so opposite edges are both included.
                const auto h = static_cast<uint16_t>(
                    static_cast<int16_t>(Terrain(47.0 - r / 1200.0, -75.0 + c / 1200.0)));
                // An .hgt sample is stored high byte first: 300 is 0x012C, written as 0x01 then
                // 0x2C.
                bytes[(r * 1201 + c) * 2] = static_cast<char>(h >> 8);
                bytes[(r * 1201 + c) * 2 + 1] = static_cast<char>(h & 0xff);
            }
        QFile tile(dir.filePath("N46W075.hgt"));
        if (!tile.open(QIODevice::WriteOnly) || tile.write(bytes) != bytes.size()) return;
        // Closing flushes the tile before srtm2sdf, a separate process, opens it.
        tile.close();
        QProcess convert;
        convert.setWorkingDirectory(dir.path());
        convert.start("srtm2sdf", {"N46W075.hgt"});
        if (!convert.waitForFinished(120000)) return;
        QFile qth(dir.filePath("tx.qth")), lrp(dir.filePath("tx.lrp"));
        if (!qth.open(QIODevice::WriteOnly) || !lrp.open(QIODevice::WriteOnly)) return;
        // SPLAT! counts west longitude as positive, hence the sign change: -74.5001323 is written
        // as 74.5001323. The 10m height matches system 1 in MakeWorld.
        qth.write("TX\n46.5\n" + QByteArray::number(-SiteLon(), 'f', 7) + "\n10m\n");
        // The 150.0 and the two 0.50 values must agree with the net's frequency and percentages in
        // MakeWorld, or the two programs would compute different cases.
        lrp.write("15.0\n0.005\n301.0\n150.0\n5\n1\n0.50\n0.50\n");
        // Set last, so an early return above leaves it false.
        ok = true;
    }
    static double ColumnDegrees() { return kSamplesPerColumn / 1200.0; }
    static double WestLon() { return -75.0 - kTileWestColumn * ColumnDegrees(); }
    // Column 600 of the grid, 413 columns east of the tile's west edge, which comes to about 74.5
    // W.
    static double SiteLon() { return WestLon() + 600 * ColumnDegrees(); }
};

// Builds the global map, network and coverage state for the site; false when the tile cannot be
// read. The fixture must be ok first, because the heights come from its tile.
bool MakeWorld(const Fixture& f) {
    using namespace orv;
    ResetMapData();
    ResetNetworks();
    ResetLinkState();
    ResetCoverageSettings();
    ApplySignalDefaults();
    MapGrid.allocate(kSide, kSide);
    MapBounds.lat1 = MapBounds.lat2 = 47.0f;
    // 1200 rows have 1199 steps between them, so the south edge is 47 - 1199/1200, about 46.0008,
    // not 46.
    MapBounds.lat3 = MapBounds.lat4 = static_cast<float>(47.0 - (kSide - 1) / 1200.0);
    MapBounds.lon1 = MapBounds.lon4 = static_cast<float>(Fixture::WestLon());
    MapBounds.lon2 = MapBounds.lon3 =
        static_cast<float>(Fixture::WestLon() + (kSide - 1) * Fixture::ColumnDegrees());
    MapInfo.heightKm = static_cast<float>((kSide - 1) / 1200.0 * std::numbers::pi / 180.0 * MapEarthRadiusKm);
    if (ReadHgtTile(f.dir.filePath("N46W075.hgt"), kTileWestColumn, 0, static_cast<float>(kSamplesPerColumn),
                    1.0f, MapGrid, nullptr) != HgtReadResult::Read)
        return false;
    AllocNetworks(1, 10, 10);
    for (int u = 1; u <= 2; ++u) {
        Membership(1, u) = MemberBit;
        MemberSystem(1, u) = static_cast<uint8_t>(u);
    }
    Systems(1).AntennaHeight = 10;
    Systems(2).AntennaHeight = 2;
    NetRecord& net = Nets(1);
    net.MinFrequency = net.MaxFrequency = 150;
    net.Polarization = 1;
    net.Variability = 1;
    net.TimePercent = net.LocationPercent = net.SituationPercent = 50;
    Units(1).Latitude = 46.5f;
    Units(1).Longitude = static_cast<float>(Fixture::SiteLon());
    // 46.5 N lies 600 rows below the north edge; the grid row is counted from the south, so it is
    // 1199 - 600 = 599.
    Units(1).Elevation = MapGrid.at(600, kSide - 1 - 600);
    LinkUnitA = 1, LinkUnitB = 2, LinkNet = 1;
    SetCoverageDefaults(CoverageRecord);
    CoverageRecord.MaxRange = 30;
    CoverageRecord.AzimuthMax = 360;
    CoverageRecord.ThresholdUnit = 1;
    CoverageRecord.FillColor = 0;  // rainbow classes
    CoverageLow = -120;
    CoverageHigh = -60;
    MaxPflPts = 1000;
    return true;
}

// SPLAT!'s path-loss map of a range R computes one path from the site to each edge sample of the
// square of +-R around it on the tile's 3" grid, each path sampled along its length about one
// sample apart. The same work for the polar coverage: as many radials, each stepping one map cell
// (92.6 m, the tile's spacing along a meridian). At 46.5 N and R = 30 km: 2 x 648 + 2 x 940.
int SplatEdgePaths() {
    const double km = 30.0, perDegree = 111.19;
    const int rows = 2 * static_cast<int>(std::nearbyint(km / perDegree * 1200.0));
    const int columns =
        2 * static_cast<int>(std::nearbyint(km / (perDegree * std::cos(46.5 * std::numbers::pi / 180.0)) * 1200.0));
    return 2 * rows + 2 * columns;
}

// Returns wall seconds, or -1 when no setup can be made. CPU seconds are added to *cpu so the
// caller can sum over iterations, while *area is overwritten.
double TimeCoverage(int threads, double* area, double* cpu, float azimuthStep = 1, QImage* picture = nullptr) {
    orv::CoverageRecord.AzimuthStep = azimuthStep;
    const orv::PolarSetupResult made = orv::MakePolarSetup(600, 600, false);
    if (!made.setup) return -1;
    QImage local;
    QImage& canvas = picture != nullptr ? *picture : local;
    // A new white canvas made before the clocks start keeps an earlier run's paint out of the
    // picture comparison and the filling out of the time.
    canvas = QImage(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    const double c0 = orv::bench::ProcessCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const orv::PolarOutcome out = orv::RunPolarSweep(*made.setup, canvas, {}, threads);
    const auto t1 = std::chrono::steady_clock::now();
    *cpu += orv::bench::ProcessCpuSeconds() - c0;
    *area = out.areaKm2;
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_PolarCoverageVsSplat(benchmark::State& state) {
    orv::bench::EnsureApplication();
    if (QStandardPaths::findExecutable("splat").isEmpty() ||
        QStandardPaths::findExecutable("srtm2sdf").isEmpty()) {
        state.SkipWithError("splat is not installed");
        return;
    }
    if (!orv::bench::LoadLibrary(state)) return;
    // Static, so a repeated call reuses the tile and the folder stays until the program ends.
    static Fixture fixture;
    if (!fixture.ok || !MakeWorld(fixture)) {
        state.SkipWithError("could not make the tile");
        return;
    }
    double oneTotal = 0, allTotal = 0, equalTotal = 0, splatTotal = 0, area = 0, oneCpu = 0, allCpu = 0,
           equalCpu = 0;
    // The edge paths add up to 3176, so the step is 360 / 3176, about 0.113 degrees.
    const float equalStep = static_cast<float>(360.0 / SplatEdgePaths());
    bool same = true, splatFirst = false;
    const auto runSplat = [&]() {
        QProcess splat;
        splat.setWorkingDirectory(fixture.dir.path());
        const auto s0 = std::chrono::steady_clock::now();
        splat.start("splat", {"-t", "tx.qth", "-L", "2", "-R", "30", "-olditm", "-metric", "-d", ".", "-N"});
        // Gives -1 on a failed start, a run over ten minutes or a non-zero exit code; the loop
        // tests for a negative time.
        if (!splat.waitForFinished(600000) || splat.exitCode() != 0) return -1.0;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - s0).count();
    };
    for (auto _ : state) {
        // SPLAT! first in every other iteration.
        double splatTime = splatFirst ? runSplat() : 0;
        QImage onePicture, allPicture;
        const double one = TimeCoverage(1, &area, &oneCpu, 1, &onePicture);
        const double all = TimeCoverage(0, &area, &allCpu, 1, &allPicture);
        double equalArea = 0;
        // Uses its own area variable so that area_km2 keeps the figure of the 1-degree sweep.
        const double equal = TimeCoverage(1, &equalArea, &equalCpu, equalStep);
        if (!splatFirst) splatTime = runSplat();
        splatFirst = !splatFirst;
        if (one < 0 || all < 0 || equal < 0) {
            state.SkipWithError("the coverage could not start");
            return;
        }
        if (splatTime < 0) {
            state.SkipWithError("splat failed");
            return;
        }
        same = same && onePicture == allPicture;
        state.SetIterationTime(one);
        oneTotal += one;
        allTotal += all;
        equalTotal += equal;
        splatTotal += splatTime;
    }
    if (!same) state.SkipWithError("one thread and every core painted different pictures");
    const double n = static_cast<double>(state.iterations());
    state.counters["one_thread_s"] = oneTotal / n;
    state.counters["all_cores_s"] = allTotal / n;
    state.counters["equal_one_thread_s"] = equalTotal / n;
    state.counters["equal_radials"] = SplatEdgePaths();
    state.counters["threads"] = orv::CoverageThreadCount();
    state.counters["splat_s"] = splatTotal / n;
    // Ratios of totals: 2 s of coverage against 8 s of splat gives 0.25, so below 1 the coverage
    // took less time.
    state.counters["one_per_splat"] = oneTotal / splatTotal;
    state.counters["all_per_splat"] = allTotal / splatTotal;
    state.counters["one_per_splat_equal"] = equalTotal / splatTotal;
    state.counters["same_pictures"] = same ? 1 : 0;
    // Not divided by n, because it is the area of the last 1-degree sweep and not a sum.
    state.counters["area_km2"] = area;
    state.counters["cpu_one_s"] = oneCpu / n;
    state.counters["cpu_all_s"] = allCpu / n;
}
// Two iterations give each order once: splat last in the first, splat first in the second.
BENCHMARK(BM_PolarCoverageVsSplat)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
