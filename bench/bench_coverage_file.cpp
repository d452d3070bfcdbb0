// "Load settings" of a large combined coverage settings file: a network of 3 000 units and a file of
// about 23 MB naming one million fixed-unit lines (every unit many times over), read from memory;
// and a file of 250 MB (ten million lines) read from disk as the window reads it, line by line.
// Counters: unit lines per second, and the peak memory the reading added to the process.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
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

// A unit line naming one of the network's units.
QByteArray UnitLine(int k) {
    return "Site " + QByteArray::number(k % kUnits + 1) + "\t1\t45.5\tyagi.ant\t\r\n";
}

// The network the files name: one net of 3 000 units.
void MakeLargeNetwork() {
    using namespace orv;
    ResetNetworks();
    ResetCombinedSettings();
    AllocNetworks(1, kUnits, 2);
    Nets(1).Name = FixedName("Big net", NetRecord::NameLength);
    for (int u = 1; u <= kUnits; ++u) {
        Units(u).Name = FixedName(QStringLiteral("Site %1").arg(u), UnitRecord::NameLength);
        Membership(1, u) = MemberBit;
    }
}

QByteArray MakeLargeCoverageFile() {
    MakeLargeNetwork();
    QByteArray b = "1223.122\r\nBig net\r\nSite 1\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n200\r\n"
                   "00FF00\r\n";
    b += QByteArray::number(kLines) + "\r\n";
    b.reserve(24 * 1024 * 1024);
    for (int k = 0; k < kLines; ++k) b += UnitLine(k);
    return b;
}

#ifdef __linux__
qint64 PeakResident() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return 0;
}
void ResetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}
#else
qint64 PeakResident() { return 0; }
void ResetPeakResident() {}
#endif

void BM_LoadCoverageFile250MBFromDisk(benchmark::State& state) {
    orv::bench::EnsureApplication();
    MakeLargeNetwork();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.cov"));
    int64_t lines = 0;
    {
        // Written in pieces, so that the file is never in memory.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return;
        }
        // The count line is written with room for the count found once the lines are written.
        const qint64 target = qint64{250} * 1024 * 1024;
        const QByteArray head = "1223.122\r\nBig net\r\nSite 1\r\n1\r\n5\r\n1\r\n40\r\n-107\r\n-67\r\n1\r\n100\r\n50\r\n"
                                "200\r\n00FF00\r\n";
        out.write(head + "          \r\n");
        QByteArray piece;
        int64_t count = 0;
        while (out.size() + piece.size() < target - 64) {
            piece += UnitLine(static_cast<int>(count % kUnits));
            ++count;
            if (piece.size() > (1 << 20)) {
                out.write(piece);
                piece.clear();
            }
        }
        out.write(piece);
        out.seek(head.size());
        out.write(QByteArray::number(count).leftJustified(10, ' '));
        lines = count;
        state.counters["MB"] = static_cast<double>(out.size()) / (1024.0 * 1024.0);
    }
    for (auto _ : state) {
        ResetPeakResident();
        const qint64 before = PeakResident();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        int reports = 0;
        const orv::CoverageFileRead read = orv::ReadCoverageFile(file, [&](int) { return ++reports > 0; });
        if (!read.loaded) state.SkipWithError(read.error.toStdString().c_str());
        state.counters["peak_MB_added"] = static_cast<double>(PeakResident() - before) / (1024.0 * 1024.0);
        state.counters["reports"] = reports;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadCoverageFile250MBFromDisk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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
