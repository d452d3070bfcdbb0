// The LR export on several threads at once: every loss and every output field equals a run of the
// same profile on one thread, whatever ran before it on that thread or beside it on another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "PropagationParams.h"
#include "orvesa32.h"

namespace {

struct Case {
    std::vector<double> profile = std::vector<double>(1006, 0.0);
    PropagationParams params{};
};

struct Outcome {
    int32_t result = 0;
    std::vector<double> loss;
    PropagationParams params{};
};

// A spread of paths: lengths from 2 to 3 km up to 300 km, plains, ridges and rolling hills, every
// climate and mode, urban and forest losses, both polarisations and the interference option.
std::vector<Case> MakeCases(int count) {
    std::vector<Case> cases(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        Case& k = cases[static_cast<size_t>(c)];
        const int n = 2 + (c * 37) % 300;
        const double km = 3.0 + (c * 53) % 300;
        k.profile[1] = n;
        k.profile[2] = km * 1000.0 / n;
        for (int i = 0; i <= n; ++i) {
            const double x = static_cast<double>(i) / n;
            double z = 100.0 + 5.0 * (c % 7);
            switch (c % 4) {
                case 1:
                    z += 400.0 * std::exp(-std::pow((x - 0.3 - 0.05 * (c % 5)) / 0.05, 2));
                    break;
                case 2:
                    z += 150.0 * std::sin((5 + c % 11) * x) + 40.0 * std::sin(31.0 * x + c);
                    break;
                case 3:
                    z += 800.0 * x;
                    break;
                default:
                    break;
            }
            k.profile[static_cast<size_t>(i) + 3] = std::nearbyint(z);
        }
        PropagationParams& p = k.params;
        p.Frequency = 30.0 + (c * 97) % 3000;
        p.Refractivity = 250.0 + (c * 13) % 150;
        p.Permittivity = 4.0 + c % 78;
        p.Conductivity = 0.001 * (1 + c % 9);
        p.Polarization = c % 2;
        p.Climate = 1 + c % 7;
        p.Variability = (c % 4) + 100 * ((c / 4) % 3);
        p.HeightA = 2.0 + (c * 7) % 60;
        p.HeightB = 1.5 + (c * 3) % 20;
        p.TimePercent = 10.0 + (c * 11) % 80;
        p.LocationPercent = 50.0 + (c * 5) % 45;
        p.SituationPercent = 20.0 + (c * 17) % 70;
        p.InterferenceMode = (c / 3) % 2;
        p.StartPoint = (c % 5 == 0) ? n : 0;
        p.UrbanLoss = (c * 19) % 100;
        p.ForestLoss = (c * 23) % 100;
    }
    return cases;
}

Outcome RunCase(const Case& c) {
    Outcome o;
    std::vector<double> profile = c.profile;
    o.loss.assign(1006, -1.0);
    o.params = c.params;
    o.result = LR(profile.data(), o.loss.data(), &o.params);
    return o;
}

TEST(LrThreads, EightThreadsGiveTheOneThreadLosses) {
    // A prime count: each thread's stride visits every case.
    const std::vector<Case> cases = MakeCases(241);
    std::vector<Outcome> single;
    single.reserve(cases.size());
    for (const Case& c : cases) single.push_back(RunCase(c));
    for (const Outcome& o : single) ASSERT_EQ(o.result, 1);

    constexpr int kThreads = 8;
    std::vector<std::vector<Outcome>> perThread(kThreads, std::vector<Outcome>(cases.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread walks the cases in its own order, twice, so different paths overlap.
            const size_t count = cases.size();
            for (int round = 0; round < 2; ++round)
                for (size_t j = 0; j < count; ++j) {
                    const size_t i = (j * (2 * t + 1) + static_cast<size_t>(t) * 29 + round * 7) % count;
                    perThread[static_cast<size_t>(t)][i] = RunCase(cases[i]);
                }
        });
    }
    for (std::thread& th : threads) th.join();

    for (int t = 0; t < kThreads; ++t) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const Outcome& a = single[i];
            const Outcome& b = perThread[static_cast<size_t>(t)][i];
            ASSERT_EQ(b.result, 1) << "thread " << t << ", case " << i;
            // Bitwise: the same numbers, not merely close ones.
            ASSERT_EQ(std::memcmp(a.loss.data(), b.loss.data(), a.loss.size() * sizeof(double)), 0)
                << "thread " << t << ", case " << i;
            ASSERT_EQ(std::memcmp(&a.params, &b.params, sizeof a.params), 0)
                << "thread " << t << ", case " << i;
        }
    }
}

}  // namespace
