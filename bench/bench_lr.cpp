// Speed of the LR export: the whole profile (every point re-prepares its sub-path) and the far end
// only, on a flat and on a rough 100 km profile.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "PropagationParams.h"
#include "orvesa32.h"

namespace {

// Packs the profile into one flat array: p[1] holds the number of intervals, p[2] the spacing in
// metres and the heights start at p[3]. With n = 500 the spacing is 200 m. The last height lands
// in p[n + 3], so 1006 entries allow n up to 1002.
std::vector<double> MakeProfile(int n, bool rough) {
    std::vector<double> p(1006, 0.0);
    p[1] = n;
    p[2] = 100000.0 / n;
    // The bound is inclusive because n intervals have n + 1 end points: n = 157 fills p[3] to
    // p[160].
    for (int i = 0; i <= n; ++i) {
        const double x = static_cast<double>(i) / n;
        p[i + 3] = rough ? 300.0 + 250.0 * std::sin(23.0 * x) + 120.0 * std::sin(71.0 * x + 1.0) +
                               40.0 * std::sin(331.0 * x)
                         : 150.0;
    }
    return p;
}

PropagationParams MakeParams(int start) {
    // Value initialisation zeroes every field that is not set below.
    PropagationParams p{};
    p.Frequency = 450.0;
    p.Refractivity = 301.0;
    p.Permittivity = 15.0;
    p.Conductivity = 0.005;
    p.Climate = 5;
    p.Variability = 1;
    p.HeightA = 30.0;
    p.HeightB = 10.0;
    p.TimePercent = 50.0;
    p.LocationPercent = 50.0;
    p.SituationPercent = 50.0;
    p.StartPoint = start;
    return p;
}

// The start point selects the work: 0 covers the whole profile, n only its far end. Both buffers
// are made once, outside the timed loop.
void Run(benchmark::State& state, bool rough, bool farEndOnly) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> profile = MakeProfile(n, rough);
    std::vector<double> loss(1006, 0.0);
    for (auto _ : state) {
        // Params go in by pointer, so a fresh set each time keeps what one call leaves there out
        // of the next.
        PropagationParams params = MakeParams(farEndOnly ? n : 0);
        benchmark::DoNotOptimize(LR(profile.data(), loss.data(), &params));
        benchmark::DoNotOptimize(params.TotalLoss);
    }
}

void BM_LR_WholeFlat(benchmark::State& s) {
    Run(s, false, false);
}
void BM_LR_WholeRough(benchmark::State& s) {
    Run(s, true, false);
}
void BM_LR_FarEndFlat(benchmark::State& s) {
    Run(s, false, true);
}
void BM_LR_FarEndRough(benchmark::State& s) {
    Run(s, true, true);
}

BENCHMARK(BM_LR_WholeFlat)->Arg(157)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LR_WholeRough)->Arg(157)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LR_FarEndFlat)->Arg(157)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LR_FarEndRough)->Arg(157)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
