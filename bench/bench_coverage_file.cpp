// "Load settings" of a large combined coverage settings file: a network of 3 000 units and a file of
// about 23 MB naming one million fixed-unit lines (every unit many times over), read from memory.
// Counter: unit lines per second.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "BenchSupport.h"
#include "CombinedSettings.h"
#include "CoverageFile.h"
#include "NetModel.h"
#include "Utilities.h"

namespace {

constexpr int kUnits = 3000;
constexpr int kLines = 880'000;

QByteArray MakeLargeCoverageFile() {
    using namespace orv;
    ResetNetworks();
    ResetCombinedSettings();
    AllocNetworks(1, kUnits, 2);
    Nets(1).Name = FixedName("Big net", NetRecord::NameLength);
    for (int u = 1; u <= kUnits; ++u) {
        Units(u).Name = FixedName(QStringLiteral("Site %1").arg(u), UnitRecord::NameLength);
        Membership(1, u) = MemberBit;
    }
    QByteArray b = "1223.122\r\nBig net\r\nSite 1\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\n"
                   "00FF00\r\n";
    b += QByteArray::number(kLines) + "\r\n";
    b.reserve(24 * 1024 * 1024);
    for (int k = 0; k < kLines; ++k)
        b += "Site " + QByteArray::number(k % kUnits + 1) + "\t1\t45.5\tyagi.ant\t\r\n";
    return b;
}

void BM_LoadLargeCoverageFile(benchmark::State& state) {
    orv::bench::EnsureApplication();
    const QByteArray bytes = MakeLargeCoverageFile();
    state.counters["MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    for (auto _ : state) {
        QStringList messages;
        benchmark::DoNotOptimize(orv::LoadCoverageFile(bytes, messages));
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(kLines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadLargeCoverageFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
