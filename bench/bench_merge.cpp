// Speed of mergemultiply: a 2000 x 1500 picture turned by 30 degrees into a 2400 x 2000 picture, on
// one thread and on every core (the two give the same pixels; see the library's tests).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "draw_merge.h"
#include "orvesa32.h"

namespace {

void Merge(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    const int sw = 2000, sh = 1500, dw = 2400, dh = 2000;
    std::vector<uint32_t> src(size_t(sw) * sh), dst(size_t(dw) * dh, 0xFFFFFFFFu);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) src[size_t(y) * sw + x] = 0xFF000000u | uint32_t(x * 7 ^ y * 13);
    OrvSurface s{sw, sh, sw, src.data()}, d{dw, dh, dw, dst.data()};
    orv::lib::MergeArgs a;
    a.dst = &d;
    a.src = &s;
    a.width = dw, a.height = dh;
    // The corners of the turned box in source pixels (angle 30 degrees, centred).
    a.tlx = -316.0f, a.tly = 466.0f, a.trx = 1762.0f, a.trY = -734.0f;
    a.brx = 2316.0f, a.bry = 1034.0f, a.blx = 238.0f, a.bly = 2234.0f;
    callback(nullptr);
    for (auto _ : state) {
        orv::lib::MergeMultiply(a, threads);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(dw) * dh);
}

}  // namespace

BENCHMARK(Merge)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
