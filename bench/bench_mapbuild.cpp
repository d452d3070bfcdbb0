// A full map build of 2000 x 2000 cells from four SRTM3 tiles (without drawing), timed against
// gdalwarp's bilinear resampling of the same tiles onto the same grid.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "BenchSupport.h"
#include "MapBuild.h"
#include "MapData.h"
#include "SrtmLayer.h"
#include "Task.h"

namespace {

constexpr int kSide = 2000;

// Four tiles around 58 N 12 E, each a copy of the real tile under its neighbour's name.
struct Fixture {
    // Removes the tiles and the warped picture along with the folder when the fixture is
    // destroyed.
    QTemporaryDir dir;
    bool ok = false;
    Fixture() {
        const QString real = QStringLiteral(ORV_TEST_DATA "/srtm3/N57E011.hgt");
        // Stays true only if the folder exists and each copy succeeds; after the first failure the
        // && skips the remaining copies.
        ok = dir.isValid();
        for (const char* name : {"N57E011.hgt", "N57E012.hgt", "N58E011.hgt", "N58E012.hgt"})
            ok = ok && QFile::copy(real, dir.path() + "/" + name);
    }
};

// Called before each build, outside the timed span. The resets come first so that they cannot undo
// the settings that follow.
void SetUpBuild(const QString& folder) {
    orv::ResetMapData();
    orv::ResetTaskState();
    orv::SRTMinternet = 2;  // local files only
    orv::IGNMIS = true;
    orv::MapInfo.lon = 12.0f;
    orv::MapInfo.lat = 58.0f;
    orv::MapInfo.heightKm = 110;  // about 1 degree north-south, 1.9 degrees east-west
    orv::MapGrid.allocate(kSide, kSide);
    orv::SourceKind[0] = static_cast<int16_t>(orv::ElevationSource::SRTM);
    orv::SourcePath[0] = folder;
    orv::TaskState = 1;
}

void BM_MapBuildVsGdalwarp(benchmark::State& state) {
    orv::bench::EnsureApplication();
    // Static, so the tiles are copied once even if the library calls this function again.
    static Fixture fixture;
    if (!fixture.ok) {
        state.SkipWithError("could not make the four tiles");
        return;
    }
    const QString folder = fixture.dir.path();
    double buildTotal = 0, warpTotal = 0;
    for (auto _ : state) {
        SetUpBuild(folder);
        const auto t0 = std::chrono::steady_clock::now();
        const orv::MapBuildResult result = orv::RunMapBuild(false);
        const auto t1 = std::chrono::steady_clock::now();
        // A build that found no tile would be quick and meaningless.
        if (result.outcome != orv::MapBuildOutcome::Completed || !result.report.clean() ||
            orv::MapInfo.hmax <= 0) {
            state.SkipWithError("map build stopped");
            return;
        }
        const double build = std::chrono::duration<double>(t1 - t0).count();
        // Only the build counts as the benchmark's time; gdalwarp's time appears just in the
        // counters.
        state.SetIterationTime(build);
        buildTotal += build;

        // Read after the build, since the setup gives only a centre and a height. The -te option
        // wants west, south, east, north, hence lon1, lat3, lon3, lat1.
        const auto& b = orv::MapBounds;
        const QString out = folder + "/warp.tif";
        // The first arg fills both %1 markers, making the output square. The output name does not
        // match N5*.hgt, so a later pass does not take it as input, and -overwrite lets that pass
        // replace it.
        const QString command =
            QStringLiteral(
                "gdalwarp -q -overwrite -r bilinear -ot Int16 -ts %1 %1 -te %2 %3 %4 %5 %6/N5*.hgt %7")
                .arg(kSide)
                .arg(static_cast<double>(b.lon1), 0, 'f', 8)
                .arg(static_cast<double>(b.lat3), 0, 'f', 8)
                .arg(static_cast<double>(b.lon3), 0, 'f', 8)
                .arg(static_cast<double>(b.lat1), 0, 'f', 8)
                .arg(folder, out);
        const auto w0 = std::chrono::steady_clock::now();
        // The shell started here expands the wildcard into the four tiles. The measured time
        // therefore includes starting the shell and gdalwarp as well as reading and writing files.
        const int rc = std::system(command.toLocal8Bit().constData());
        const auto w1 = std::chrono::steady_clock::now();
        if (rc != 0) {
            state.SkipWithError("gdalwarp failed");
            return;
        }
        warpTotal += std::chrono::duration<double>(w1 - w0).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["build_s"] = buildTotal / n;
    state.counters["gdalwarp_s"] = warpTotal / n;
    // A ratio of totals: 6 s of builds against 3 s of gdalwarp gives 2, meaning that the build
    // took twice as long.
    state.counters["build_per_gdalwarp"] = buildTotal / warpTotal;
}
BENCHMARK(BM_MapBuildVsGdalwarp)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
