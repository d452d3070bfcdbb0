// Combined coverage settings files (".cov", text and old binary form) as "Load settings" reads them
// into a known network set. A file that is neither form changes nothing; a file that loads leaves
// only values the window and the engine accept, and its set-up saved and loaded again gives the same
// text. Read from a file that hands out a few bytes at a time, it loads the same.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "AntennaPattern.h"
#include "AppSettings.h"
#include "CombinedSettings.h"
#include "CoverageFile.h"
#include "FuzzSupport.h"
#include "NetModel.h"
#include "PiecesDevice.h"

using namespace orv;

namespace {

void InstallKnownNetworks() {
    ResetNetworks();
    AllocNetworks(2, 12, 10);
    const char* const names[] = {"Hill", "Car", "Tower", "Ridge", "Mast 5"};
    for (int u = 1; u <= 12; ++u) {
        Units(u).Name = FixedName(u <= 5 ? QString::fromLatin1(names[u - 1]) : QStringLiteral("Unit %1").arg(u),
                                  UnitRecord::NameLength);
        Membership(1, u) = MemberBit;
    }
    Nets(1).Name = FixedName(QStringLiteral("Coverage net"), NetRecord::NameLength);
    Nets(2).Name = FixedName(QStringLiteral("Other"), NetRecord::NameLength);
    ResetCombinedSettings();
    CoverageDrawSize = 5;
    UnitFlags(1) = 3;
    UnitAntennaFile(1) = QStringLiteral("yagi.ant");
}

// Everything a load may change.
QByteArray State() {
    QByteArray s;
    const auto add = [&](const void* p, size_t n) { s.append(static_cast<const char*>(p), static_cast<qsizetype>(n)); };
    add(&CombinedNet, sizeof CombinedNet);
    add(&CombinedMobile, sizeof CombinedMobile);
    add(&CombinedSignalUnit, sizeof CombinedSignalUnit);
    add(CombinedRange.data(), sizeof CombinedRange);
    add(&CombinedColor, sizeof CombinedColor);
    add(&CoverageDrawSize, sizeof CoverageDrawSize);
    for (int u = 1; u <= Units.upper(); ++u) {
        add(&UnitFlags(u), sizeof(int32_t));
        add(&UnitAntennaAzimuth(u), sizeof(float));
        s += UnitAntennaFile(u).toUtf8() + '\n';
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In pieces of 1 and 3 bytes: the same outcome and the same set-up as from memory.
    const QByteArray bytes = fuzz::Bytes(data, size);
    InstallKnownNetworks();
    const CoverageFileRead whole = ReadCoverageFile(bytes, {});
    const QByteArray loaded = State();
    for (const qint64 piece : {1, 3}) {
        InstallKnownNetworks();
        testkit::PiecesDevice device(bytes, piece);
        const CoverageFileRead read = ReadCoverageFile(device, {});
        fuzz::Check(read.loaded == whole.loaded && read.error == whole.error && read.messages == whole.messages,
                    "read in pieces, the file gave another outcome");
        fuzz::CheckSame(loaded, State(), "read in pieces, the file set up another combined coverage");
    }

    InstallKnownNetworks();
    const QByteArray before = State();
    QStringList messages;
    if (!LoadCoverageFile(bytes, messages)) {
        fuzz::CheckSame(before, State(), "a file of neither form changed the set-up");
        fuzz::Check(messages.isEmpty(), "a file of neither form gave a message");
        return 0;
    }
    fuzz::Check(messages.size() <= 1, "a settings file gave more than one message");
    fuzz::Check(CombinedSignalUnit >= 0 && CombinedSignalUnit <= 3, "a signal unit outside 0..3 was loaded");
    fuzz::Check(CoverageDrawSize >= 1 && CoverageDrawSize <= 50, "a draw size outside 1..50 was loaded");
    fuzz::Check(CombinedNet >= 0 && CombinedNet <= Nets.upper(), "a net outside the table was loaded");
    fuzz::Check(CombinedMobile >= 0 && CombinedMobile <= Units.upper(), "a mobile outside the table was loaded");
    for (int u = 1; u <= Units.upper(); ++u) {
        const QString& name = UnitAntennaFile(u);
        fuzz::Check(name.isEmpty() || name == QLatin1String("yagi.ant") || IsPatternFileName(name),
                    "a pattern name with a path was loaded");
        fuzz::Check(std::isfinite(UnitAntennaAzimuth(u)) && UnitAntennaAzimuth(u) >= 0 && UnitAntennaAzimuth(u) <= 360,
                    "an azimuth outside 0..360 was loaded");
    }

    // Saved, loaded into the same network set and saved again: the same text.
    const QByteArray once = CoverageFileText();
    if (once.isEmpty()) return 0;
    fuzz::Check(LoadCoverageFile(once, messages), "a saved settings file did not load");
    fuzz::CheckSameText(once, CoverageFileText(), "a saved settings file loaded back differently");
    return 0;
}
