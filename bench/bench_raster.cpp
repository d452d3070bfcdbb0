// Raster exports of orvesa32 side by side with GDAL, in the same run and on the same data:
//  - shaded-relief drawing (`fastdraw`) of a 2000 x 2000 grid in every draw mode, with and without
//    the four contour sets, against `gdaldem hillshade` (grey modes) or hillshade plus
//    `gdaldem color-relief` (coloured and rainbow modes), both in process into memory;
//  - grid statistics (`getmapstat`) against one plain read of the same grid, and GDAL's statistics;
//  - the map picture drawn in tiles on one worker and on every core;
//  - reading a full level-1 DTED cell (`getdted`) and a whole GTOPO30 tile (`gettopo30`) against
//    GDAL opening the same file and reading it as an array.
// Each benchmark's time is ours; the counters carry GDAL's time of the same iterations and the
// ratio ours / theirs. Without GDAL (not found at configure time) only our figures are measured.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MapTiles.h"
#include "PictureMemory.h"
#include "WorkerThreads.h"
#include "orvesa32.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#ifdef ORV_BENCH_GDAL
#include <cpl_conv.h>
#include <gdal.h>
#include <gdal_utils.h>
#endif

namespace {

constexpr int kSide = 2000;

using Clock = std::chrono::steady_clock;
template <typename Fn>
double Seconds(Fn&& fn) {
    const auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Our time and the reference's over the same iterations, shown as counters beside the benchmark.
struct Pair {
    double ours = 0, theirs = 0;
    void Report(benchmark::State& state, const char* theirsName) const {
        const double n = static_cast<double>(state.iterations());
        if (n <= 0 || theirs <= 0) return;
        state.counters[theirsName] = benchmark::Counter(1e3 * theirs / n);
        state.counters["ratio"] = benchmark::Counter(ours / theirs);
    }
};

std::vector<int16_t>& Hills() {
    static std::vector<int16_t> cells = [] {
        std::vector<int16_t> c(static_cast<size_t>(kSide) * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                c[static_cast<size_t>(y) * kSide + x] = static_cast<int16_t>(
                    600 + 550 * std::sin(x * 0.011) * std::cos(y * 0.007) + (x * 7 + y * 3) % 23 - 40);
        return c;
    }();
    return cells;
}

// The rainbow bands of the drawing, also written as GDAL's colour table.
const int16_t kThresholds[11] = {-100, 0, 50, 100, 200, 300, 500, 700, 900, 1100, 1300};
int16_t BandChannel(int i) {
    return static_cast<int16_t>(20 * i);
}

// A private folder for the files the benchmarks write, removed with everything in it at exit.
struct BenchFolder {
    std::string path;
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
std::string TempPath(const char* name) {
    static BenchFolder folder;
    return folder.path.empty() ? std::string() : folder.path + "/" + name;
}

#ifdef ORV_BENCH_GDAL
struct GdalInit {
    GdalInit() {
        GDALAllRegister();
        CPLSetConfigOption("GDAL_NUM_THREADS", "1");
        CPLSetConfigOption("GDAL_CACHEMAX", "512");
    }
};
void EnsureGdal() {
    static GdalInit once;
}

// The hill grid as an in-memory GDAL raster: 30 m cells, north up (GDAL's first row is our last).
GDALDatasetH HillsDataset() {
    static GDALDatasetH ds = [] {
        EnsureGdal();
        GDALDatasetH d = GDALCreate(GDALGetDriverByName("MEM"), "", kSide, kSide, 1, GDT_Int16, nullptr);
        double gt[6] = {0, 30, 0, 30.0 * kSide, 0, -30};
        GDALSetGeoTransform(d, gt);
        std::vector<int16_t> northUp(Hills().size());
        for (int r = 0; r < kSide; ++r)
            std::copy_n(Hills().data() + static_cast<size_t>(kSide - 1 - r) * kSide, kSide,
                        northUp.data() + static_cast<size_t>(r) * kSide);
        if (GDALRasterIO(GDALGetRasterBand(d, 1), GF_Write, 0, 0, kSide, kSide, northUp.data(), kSide, kSide,
                         GDT_Int16, 0, 0) != CE_None) {
            GDALClose(d);
            return GDALDatasetH{};
        }
        return d;
    }();
    return ds;
}

const std::string& ColorTable() {
    static std::string path = [] {
        std::string p = TempPath("colours.txt");
        std::FILE* f = p.empty() ? nullptr : std::fopen(p.c_str(), "w");
        if (f == nullptr) return std::string();
        std::fprintf(f, "%d %d %d %d\n", kThresholds[0] - 100, 0, 0, 0);
        for (int i = 0; i < 11; ++i)
            std::fprintf(f, "%d %d %d %d\n", kThresholds[i], BandChannel(i + 1), BandChannel(i + 1),
                         BandChannel(i + 1));
        std::fclose(f);
        return p;
    }();
    return path;
}

// One gdaldem run into memory; the seconds it took, or a negative value when it failed.
double GdalDem(const char* processing, const char* colors, std::vector<const char*> args) {
    GDALDatasetH src = HillsDataset();
    if (src == nullptr) return -1;
    args.insert(args.begin(), {"-of", "MEM"});
    args.push_back(nullptr);
    GDALDEMProcessingOptions* options = GDALDEMProcessingOptionsNew(const_cast<char**>(args.data()), nullptr);
    GDALDatasetH out = nullptr;
    const double s = Seconds([&] {
        int usageError = 0;
        out = GDALDEMProcessing("", src, processing, colors, options, &usageError);
        if (out != nullptr) GDALClose(out);
    });
    GDALDEMProcessingOptionsFree(options);
    return out != nullptr ? s : -1;
}
double GdalHillshade() {
    return GdalDem("hillshade", nullptr, {"-compute_edges", "-az", "335", "-z", "1"});
}
double GdalColorRelief() {
    return ColorTable().empty() ? -1 : GdalDem("color-relief", ColorTable().c_str(), {});
}

// Open + read the whole first band as 16-bit integers + close.
double GdalReadWhole(const std::string& path, std::vector<int16_t>& buffer) {
    EnsureGdal();
    bool ok = false;
    const double s = Seconds([&] {
        GDALDatasetH ds = GDALOpen(path.c_str(), GA_ReadOnly);
        if (ds == nullptr) return;
        const int w = GDALGetRasterXSize(ds), h = GDALGetRasterYSize(ds);
        buffer.resize(static_cast<size_t>(w) * h);
        ok = GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Read, 0, 0, w, h, buffer.data(), w, h, GDT_Int16, 0,
                          0) == CE_None;
        GDALClose(ds);
    });
    return ok ? s : -1;
}
#endif

void BM_FastDraw(benchmark::State& state) {
    OrvGrid grid{2, {0, 0}, {kSide - 1, kSide - 1}, Hills().data()};
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide);
    OrvSurface surface{kSide, kSide, kSide, pixels.data()};
    OrvMapRecord rec{};
    rec.heightKm = 60;
    rec.Mapmode = static_cast<int16_t>(state.range(0));
    rec.con = 30;
    rec.bri = 70;
    rec.light = 335;
    rec.minx = -50;
    rec.maxx = 1200;
    rec.c1 = static_cast<uint8_t>(state.range(1));
    int16_t red[12], green[12], blue[12];
    for (int i = 0; i < 12; ++i) red[i] = green[i] = blue[i] = BandChannel(i);
    const bool coloured = rec.Mapmode == 1 || rec.Mapmode == 2 || rec.Mapmode == 5;
    callback(nullptr);
    translate(0);
    Pair pair;
    double reliefAlone = 0;
    for (auto _ : state) {
        const double ours = Seconds([&] {
            benchmark::DoNotOptimize(fastdraw(&rec, &grid, &surface, 0, 0, kSide - 1, kSide - 1, kThresholds,
                                              red, green, blue, 1, 25.0f));
            benchmark::ClobberMemory();
        });
        state.SetIterationTime(ours);
        pair.ours += ours;
#ifdef ORV_BENCH_GDAL
        double theirs = GdalHillshade();
        if (coloured && theirs >= 0) {
            const double relief = GdalColorRelief();
            theirs = relief >= 0 ? theirs + relief : -1;
            reliefAlone += relief;
        }
        if (theirs < 0) {
            state.SkipWithError("gdaldem failed");
            return;
        }
        pair.theirs += theirs;
#endif
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    pair.Report(state, coloured ? "gdal_hillshade+relief_ms" : "gdal_hillshade_ms");
    // The coloured modes also beside GDAL's colour relief alone (ours shades as well).
    if (coloured && reliefAlone > 0) state.counters["ratio_relief"] = pair.ours / reliefAlone;
}
BENCHMARK(BM_FastDraw)
    ->ArgNames({"mode", "contours"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 15}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The map picture of `grid` in `mode` as the benchmarks draw it (grey bands, contours every 25 m
// when asked), the library's callback and language set.
orv::MapTileJob MapJob(const OrvGrid& grid, int16_t mode) {
    orv::MapTileJob job;
    job.grid = grid;
    job.record.heightKm = 60;
    job.record.Mapmode = mode;
    job.record.con = 30;
    job.record.bri = 70;
    job.record.light = 335;
    job.record.minx = -50;
    job.record.maxx = 1200;
    std::copy(std::begin(kThresholds), std::end(kThresholds), job.thresholds.begin());
    for (int i = 0; i < 12; ++i) job.red[i] = job.green[i] = job.blue[i] = BandChannel(i);
    job.interpolate = 1;
    job.contour = 25.0f;
    callback(nullptr);
    translate(0);
    return job;
}

// The map picture as the picture windows draw it: tiles of 256 x 256 cells on `threads` workers
// (0: every core), each drawn straight into the picture and handed over in order.
void BM_MapPicture(benchmark::State& state) {
    orv::MapTileJob job = MapJob(OrvGrid{2, {0, 0}, {kSide - 1, kSide - 1}, Hills().data()},
                                 static_cast<int16_t>(state.range(0)));
    job.record.c1 = static_cast<uint8_t>(state.range(1));
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    const int threads = static_cast<int>(state.range(2));
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = orv::bench::ProcessCpuSeconds();
        const double s = Seconds([&] {
            orv::DrawMapTiles(
                job, &fastdraw, threads, picture, 0u, [](int, int, const OrvMapRecord&) {},
                [] { return true; });
        });
        cpu += orv::bench::ProcessCpuSeconds() - c0;
        state.SetIterationTime(s);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    state.counters["workers"] = orv::MapTileThreads(threads, orv::MapTileCount(kSide, kSide));
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_MapPicture)
    ->ArgNames({"mode", "contours", "threads"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 15}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The map picture of a square grid in mode 1 on one worker and on every core, in alternating
// pairs (three for the 4001 x 4001 grid of 256 tiles, fifteen for the small ones), the pictures
// compared. `fresh`: 1 into a picture made as a picture window makes its drawing layer (memory not
// yet touched), 2 into one picture drawn into again and again (no memory new to any core), 0 into
// a new picture written before by this thread. `workers`: the count "every core" stands for (0: as
// many as the drawing chooses), to show what more workers than it chooses would give.
void BM_MapPictureSpeedUp(benchmark::State& state) {
    const int side = static_cast<int>(state.range(1));
    const int fresh = static_cast<int>(state.range(2));
    QImage again(side, side, QImage::Format_RGB32);
    again.fill(Qt::red);
    const int workers = static_cast<int>(state.range(3));
    std::vector<int16_t> cells(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            cells[static_cast<size_t>(y) * side + x] = static_cast<int16_t>(
                600 + 550 * std::sin(x * 0.0055) * std::cos(y * 0.0035) + (x * 7 + y * 3) % 23 - 40);
    const orv::MapTileJob job =
        MapJob(OrvGrid{2, {0, 0}, {side - 1, side - 1}, cells.data()}, static_cast<int16_t>(state.range(0)));
    orv::bench::SpeedUpPairs<QImage> pairs;
    for (auto _ : state) {
        pairs.measure(side >= 2000 ? 3 : 15, [&](int threads, orv::bench::Stopwatch& watch) {
            QImage picture;
            if (fresh == 2) {
                // Drawn into the same pixels each time; a copy is compared, so that they stay its own.
                watch.start();
                orv::DrawMapTiles(
                    job, &fastdraw, threads == 0 ? workers : threads, again, 0u,
                    [](int, int, const OrvMapRecord&) {}, [] { return true; });
                watch.stop();
                return again.copy();
            }
            if (fresh == 1) {
                // A picture window's drawing layer, as the window makes it: zeroed pages from the
                // system, touched first by the drawing.
                picture = orv::ZeroedImage(QSize(side, side), QImage::Format_ARGB32_Premultiplied);
            } else {
                picture = QImage(side, side, QImage::Format_RGB32);
                picture.fill(Qt::red);
            }
            watch.start();
            orv::DrawMapTiles(
                job, &fastdraw, threads == 0 ? workers : threads, picture, 0u,
                [](int, int, const OrvMapRecord&) {}, [] { return true; });
            watch.stop();
            return picture;
        });
        state.SetIterationTime(orv::bench::Median(pairs.one));
    }
    state.counters["workers"] = orv::MapTileThreads(workers, orv::MapTileCount(side, side));
    pairs.report(state);
}
BENCHMARK(BM_MapPictureSpeedUp)
    ->ArgNames({"mode", "side", "fresh", "workers"})
    ->Args({1, 4001, 0, 0})
    ->Args({1, 4001, 1, 0})
    ->Args({1, 4001, 2, 0})
    ->Args({1, 1024, 0, 0})
    ->Args({1, 1024, 0, 8})
    ->Args({1, 512, 0, 0})
    ->Args({1, 512, 0, 2})
    ->Args({1, 512, 0, 8})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One read of every cell in storage order, as fast as it goes (the sum of the cells, sixteen at a
// time): the floor under any statistics of the grid.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((noinline, target("avx2"))) int64_t ReadEveryCellAvx2(const int16_t* cells, size_t n) {
    int64_t sum = 0;
    size_t i = 0;
    while (i + 16 <= n) {
        // Pairs summed into 32 bits; at most 2^15 pairs per lane before they are taken out.
        __m256i acc = _mm256_setzero_si256();
        const size_t stop = std::min(n - n % 16, i + 16 * 32768);
        for (; i < stop; i += 16)
            acc = _mm256_add_epi32(
                acc, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + i)),
                                       _mm256_set1_epi16(1)));
        alignas(32) int32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), acc);
        for (int32_t v : lanes) sum += v;
    }
    for (; i < n; ++i) sum += cells[i];
    return sum;
}
#endif
__attribute__((noinline)) int64_t ReadEveryCell(const int16_t* cells, size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2")) return ReadEveryCellAvx2(cells, n);
#endif
    int64_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum += cells[i];
    return sum;
}

void BM_MapStat(benchmark::State& state) {
    OrvGrid grid{2, {0, 0}, {kSide - 1, kSide - 1}, Hills().data()};
    callback(nullptr);
    Pair read;
#ifdef ORV_BENCH_GDAL
    double gdal = 0;
    GDALRasterBandH band = HillsDataset() ? GDALGetRasterBand(HillsDataset(), 1) : nullptr;
#endif
    for (auto _ : state) {
        const double ours = Seconds([&] {
            OrvMapRecord rec{};
            rec.hmin = 9999;
            rec.hmax = -999;
            benchmark::DoNotOptimize(getmapstat(&rec, &grid, 0));
            benchmark::DoNotOptimize(rec.hmoy);
        });
        state.SetIterationTime(ours);
        read.ours += ours;
        read.theirs +=
            Seconds([&] { benchmark::DoNotOptimize(ReadEveryCell(Hills().data(), Hills().size())); });
#ifdef ORV_BENCH_GDAL
        if (band != nullptr)
            gdal += Seconds([&] {
                double mn, mx, mean, sd;
                GDALComputeRasterStatistics(band, FALSE, &mn, &mx, &mean, &sd, nullptr, nullptr);
            });
#endif
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
    read.Report(state, "one_read_ms");
#ifdef ORV_BENCH_GDAL
    const double n = static_cast<double>(state.iterations());
    if (gdal > 0 && n > 0) {
        state.counters["gdal_stats_ms"] = benchmark::Counter(1e3 * gdal / n);
        state.counters["ratio_gdal"] = benchmark::Counter(read.ours / gdal);
    }
#endif
}
BENCHMARK(BM_MapStat)->UseManualTime()->Unit(benchmark::kMillisecond);

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A level-1 DTED cell at 45 N 11 E: 1201 profiles of 1201 posts, with the header records a DTED
// reader checks (user header label with origin, intervals and counts; data set and accuracy records).
std::string WriteLevel1Cell() {
    const std::string path = TempPath("e011n45.dt1");
    if (path.empty()) return {};
    std::vector<unsigned char> bytes;
    const auto put = [&bytes](const std::string& text, size_t length) {
        std::string field = text;
        field.resize(length, ' ');
        bytes.insert(bytes.end(), field.begin(), field.end());
    };
    put("UHL1"
        "0110000E"
        "0450000N"
        "0030"
        "0030"
        "NA  "
        "U  "
        "            "
        "1201"
        "1201"
        "0",
        80);
    put("DSIU", 648);
    put("ACC", 2700);
    for (int k = 0; k < 1201; ++k) {
        // Record header: sentinel, block count (3 bytes), longitude count, latitude count.
        const auto hi = static_cast<unsigned char>(k >> 8), lo = static_cast<unsigned char>(k);
        bytes.insert(bytes.end(), {0xAA, 0, hi, lo, hi, lo, 0, 0});
        unsigned sum = 0;
        for (int p = 0; p < 1201; ++p) {
            const int v = (k * 3 + p * 2) % 2500 - 100;
            const unsigned w = v < 0 ? 0x8000u | static_cast<unsigned>(-v) : static_cast<unsigned>(v);
            bytes.push_back(static_cast<unsigned char>(w >> 8));
            bytes.push_back(static_cast<unsigned char>(w & 0xFF));
            sum += (w >> 8) + (w & 0xFF);
        }
        bytes.insert(bytes.end(),
                     {static_cast<unsigned char>(sum >> 24), static_cast<unsigned char>(sum >> 16),
                      static_cast<unsigned char>(sum >> 8), static_cast<unsigned char>(sum)});
    }
    return WriteFile(path, bytes) ? path : std::string();
}

void BM_GetDtedLevel1Cell(benchmark::State& state) {
    static const std::string path = WriteLevel1Cell();
    if (path.empty()) {
        state.SkipWithError("cannot write the DTED cell");
        return;
    }
    std::vector<int16_t> cells(1200 * 1200, 0);
    OrvGrid grid{2, {0, 0}, {1199, 1199}, cells.data()};
    callback(nullptr);
    Pair pair;
    std::vector<int16_t> buffer;
    for (auto _ : state) {
        const double ours =
            Seconds([&] { benchmark::DoNotOptimize(getdted(&grid, path.c_str(), 0, 0, 0, 1.0f, 1.0f)); });
        state.SetIterationTime(ours);
        pair.ours += ours;
#ifdef ORV_BENCH_GDAL
        const double theirs = GdalReadWhole(path, buffer);
        if (theirs < 0) {
            state.SkipWithError("GDAL cannot read the DTED cell");
            return;
        }
        pair.theirs += theirs;
#endif
    }
    state.SetItemsProcessed(state.iterations() * 1200 * 1200);
    pair.Report(state, "gdal_read_ms");
}
BENCHMARK(BM_GetDtedLevel1Cell)->UseManualTime()->Unit(benchmark::kMillisecond);

// A whole GTOPO30 tile (4800 x 6000 big-endian samples, ocean -9999 in its western quarter) with the
// header file that lets GDAL read it as a raw raster.
std::string WriteTopo30Tile() {
    const std::string path = TempPath("W100N40.dem");
    if (path.empty()) return {};
    std::vector<unsigned char> bytes;
    bytes.reserve(4800u * 6000u * 2u);
    for (int r = 0; r < 6000; ++r)
        for (int c = 0; c < 4800; ++c) {
            const int v = c < 1200 ? -9999 : (r * 5 + c * 3) % 4000 - 50;
            const auto w = static_cast<uint16_t>(static_cast<int16_t>(v));
            bytes.push_back(static_cast<unsigned char>(w >> 8));
            bytes.push_back(static_cast<unsigned char>(w & 0xFF));
        }
    const std::string header = path.substr(0, path.size() - 4) + ".hdr";
    const std::string text =
        "BYTEORDER M\nLAYOUT BIL\nNROWS 6000\nNCOLS 4800\nNBANDS 1\nNBITS 16\nBANDROWBYTES 9600\n"
        "TOTALROWBYTES 9600\nBANDGAPBYTES 0\nNODATA -9999\nULXMAP -99.99583333333334\n"
        "ULYMAP 39.99583333333333\nXDIM 0.00833333333333\nYDIM 0.00833333333333\n";
    if (!WriteFile(header, std::vector<unsigned char>(text.begin(), text.end()))) return {};
    return WriteFile(path, bytes) ? path : std::string();
}

void BM_GetTopo30Tile(benchmark::State& state) {
    static const std::string path = WriteTopo30Tile();
    if (path.empty()) {
        state.SkipWithError("cannot write the GTOPO30 tile");
        return;
    }
    std::vector<int16_t> cells(4800u * 6000u, 0);
    OrvGrid grid{2, {0, 0}, {4799, 5999}, cells.data()};
    callback(nullptr);
    Pair pair;
    std::vector<int16_t> buffer;
    for (auto _ : state) {
        const double ours =
            Seconds([&] { benchmark::DoNotOptimize(gettopo30(&grid, path.c_str(), 0, 0, 1.0, 1.0, 0)); });
        state.SetIterationTime(ours);
        pair.ours += ours;
#ifdef ORV_BENCH_GDAL
        const double theirs = GdalReadWhole(path, buffer);
        if (theirs < 0) {
            state.SkipWithError("GDAL cannot read the GTOPO30 tile");
            return;
        }
        pair.theirs += theirs;
#endif
    }
    state.SetItemsProcessed(state.iterations() * 4800 * 6000);
    pair.Report(state, "gdal_read_ms");
}
BENCHMARK(BM_GetTopo30Tile)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
