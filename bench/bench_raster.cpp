// Raster exports of orvesa32: shaded-relief drawing of a 2000 x 2000 grid in each draw mode, grid
// statistics of the same grid, and reading a full 3-arc-second DTED cell.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "orvesa32.h"

namespace {

constexpr int kSide = 2000;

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
    const int16_t thresholds[11] = {-100, 0, 50, 100, 200, 300, 500, 700, 900, 1100, 1300};
    int16_t red[12], green[12], blue[12];
    for (int i = 0; i < 12; ++i) red[i] = green[i] = blue[i] = static_cast<int16_t>(20 * i);
    callback(nullptr);
    translate(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(fastdraw(&rec, &grid, &surface, 0, 0, kSide - 1, kSide - 1, thresholds, red,
                                          green, blue, 1, 25.0f));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_FastDraw)
    ->ArgNames({"mode", "contours"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({5, 0})
    ->Args({1, 15})
    ->Unit(benchmark::kMillisecond);

void BM_MapStat(benchmark::State& state) {
    OrvGrid grid{2, {0, 0}, {kSide - 1, kSide - 1}, Hills().data()};
    callback(nullptr);
    for (auto _ : state) {
        OrvMapRecord rec{};
        rec.hmin = 9999;
        rec.hmax = -999;
        benchmark::DoNotOptimize(getmapstat(&rec, &grid, 0));
        benchmark::DoNotOptimize(rec.hmoy);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_MapStat)->Unit(benchmark::kMillisecond);

// A level 1 cell (1201 profiles of 1201 posts), written byte by byte into a private temporary file.
std::string WriteLevel1Cell() {
    char name[] = "/tmp/orv-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    close(fd);
    std::vector<unsigned char> bytes(3428, ' ');
    bytes[0] = 'U', bytes[1] = 'H', bytes[2] = 'L', bytes[3] = '1';
    bytes[24] = '0', bytes[25] = '0', bytes[26] = '3', bytes[27] = '0';
    for (int k = 0; k < 1201; ++k) {
        bytes.insert(bytes.end(), {0xAA, 0, 0, 0, 0, 0, 0, 0});
        for (int p = 0; p < 1201; ++p) {
            const int v = (k * 3 + p * 2) % 2500 - 100;
            const unsigned w = v < 0 ? 0x8000u | static_cast<unsigned>(-v) : static_cast<unsigned>(v);
            bytes.push_back(static_cast<unsigned char>(w >> 8));
            bytes.push_back(static_cast<unsigned char>(w & 0xFF));
        }
        bytes.insert(bytes.end(), 4, 0);
    }
    std::FILE* f = std::fopen(name, "wb");
    if (f == nullptr) return {};
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return name;
}

void BM_GetDtedLevel1Cell(benchmark::State& state) {
    const std::string path = WriteLevel1Cell();
    if (path.empty()) {
        state.SkipWithError("cannot write the DTED cell");
        return;
    }
    std::vector<int16_t> cells(1200 * 1200, 0);
    OrvGrid grid{2, {0, 0}, {1199, 1199}, cells.data()};
    callback(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(getdted(&grid, path.c_str(), 0, 0, 0, 1.0f, 1.0f));
    state.SetItemsProcessed(state.iterations() * 1200 * 1200);
    std::remove(path.c_str());
}
BENCHMARK(BM_GetDtedLevel1Cell)->Unit(benchmark::kMillisecond);

}  // namespace
