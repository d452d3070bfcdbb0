// NMEA 0183 from a GPS source. The first byte of an input chooses whether checksums are checked and
// whether positions come from GGA instead of RMC; the other bytes are the source's stream, fed byte by
// byte through the sentence assembler, and every completed sentence is taken as the GPS input takes
// it, moving my unit on a small map. A completed sentence is at most the assembler's length and free
// of control characters; a position taken lies on the globe and is where my unit now stands. Written
// again as the simulated output's RMC sentence and read back through a fresh assembler with checksums
// on, it gives the same position to a hundredth of a minute and the same time.
#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "LiveLinkSettings.h"
#include "LiveLinks.h"
#include "MapData.h"
#include "NetModel.h"
#include "Nmea.h"

using namespace orv;

namespace {

// A hundredth of a minute, rounded to the nearest: half of it, and the float's own step at 180°.
constexpr double kRmcPrecision = 0.005 / 60 + 2e-5;

void InstallSmallMap() {
    ResetMapData();
    MapGrid.allocate(5, 4);
    for (int i = 0; i < 20; ++i) MapGrid.cells()[static_cast<size_t>(i)] = static_cast<int16_t>(i * 11);
    MapInfo.lon = 11.5f;
    MapInfo.lat = 48.1f;
    MapInfo.heightKm = 10;
    ComputeMapCorners(MapInfo);
}

bool Printable(const QByteArray& text) {
    for (char c : text)
        if (static_cast<uint8_t>(c) < 32 || static_cast<uint8_t>(c) >= 127) return false;
    return true;
}

void CheckFix(const NmeaFix& fix) {
    fuzz::Check(std::isfinite(fix.latitude) && std::fabs(fix.latitude) <= 90 && std::isfinite(fix.longitude) &&
                    std::fabs(fix.longitude) <= 180,
                "a position taken lies off the globe");
    fuzz::Check(fix.utc.isEmpty() || fix.utc.size() == 8, "the time of a fix is not hh:mm:ss");
    fuzz::Check(std::isfinite(fix.speedKnots) && std::isfinite(fix.course), "speed or course is not a number");
    fuzz::Check(!NmeaStatusText(fix).isEmpty(), "a fix has no status text");

    // The simulated output's sentence of that position, read back.
    QTime time(0, 0);
    if (!fix.utc.isEmpty()) time = QTime::fromString(fix.utc, QStringLiteral("HH:mm:ss"));
    if (!time.isValid()) time = QTime(23, 59, 59);  // a leap second has no QTime
    const QDateTime utc(QDate(2026, 12, 17), time, QTimeZone::utc());
    const QByteArray sentence = BuildSimulatedRmc(fix.latitude, fix.longitude, utc);
    fuzz::Check(!sentence.isEmpty(), "no simulated sentence for a position on the globe");
    NmeaAssembler again;
    int completed = 0;
    for (char c : sentence)
        if (again.feed(c, true) == NmeaAssembler::Result::Completed) ++completed;
    fuzz::Check(completed == 1, "the simulated sentence was not taken once with its checksum");
    const auto back = DecodeNmea(QString::fromLatin1(again.Text), false);
    fuzz::Check(back.has_value(), "the simulated sentence does not decode");
    fuzz::Check(std::fabs(back->latitude - fix.latitude) <= kRmcPrecision &&
                    std::fabs(back->longitude - fix.longitude) <= kRmcPrecision,
                "the simulated sentence carries another position");
    fuzz::Check(back->utc == time.toString(QStringLiteral("HH:mm:ss")), "the simulated sentence carries another time");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool checkSum = (data[0] & 1) != 0;
    const bool useGga = (data[0] & 2) != 0;
    GpsStatusFlags = GpsUseLocal | (checkSum ? GpsChecksum : 0) | (useGga ? GpsUseGga : 0);

    ResetLiveLinks();
    ResetNetworks();
    AllocNetworks(1, 3, 1);
    GPSunit = 2;
    InstallSmallMap();

    for (size_t i = 1; i < size; ++i) {
        const auto result = Nmea.feed(static_cast<char>(data[i]), checkSum);
        fuzz::Check(Nmea.Text.size() <= NmeaAssembler::MaxLength, "a sentence grew beyond its length");
        if (result != NmeaAssembler::Result::Completed) continue;
        fuzz::Check(Nmea.Text.startsWith('$') && Printable(Nmea.Text),
                    "a completed sentence holds a control character or no \"$\"");
        const QString sentence = QString::fromLatin1(Nmea.Text);
        const auto fix = DecodeNmea(sentence, useGga);
        fuzz::Check(ParseNmea(sentence) == fix.has_value(), "the GPS input took another sentence than the decoder");
        if (!fix) continue;
        CheckFix(*fix);
        fuzz::Check(Units(GPSunit).Longitude == fix->longitude && Units(GPSunit).Latitude == fix->latitude,
                    "my unit is not where the sentence put it");
        fuzz::Check(fix->utc.isEmpty() || LastGpsTime == fix->utc, "the last GPS time is not the sentence's");
    }
    return 0;
}
