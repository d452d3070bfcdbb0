// APRS traffic from a packet node: the input is the byte stream of the connection, cut into frames
// as the link cuts it and each frame decoded. The same stream fed in two pieces must give the same
// frames; every text the decoder hands on is printable; every position lies on the globe; the path
// of every report is read against a small unit table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AprsDecoder.h"
#include "FuzzSupport.h"
#include "HeardStations.h"
#include "NetModel.h"

using namespace orv;

namespace {

bool Printable(const QString& s) {
    for (const QChar c : s)
        if (c != QLatin1Char(' ') && !c.isPrint()) return false;
    return true;
}

struct Seen {
    int kind;
    QString status, source, header, payload;
    float lat, lon;
    int16_t icon;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Decode(const QByteArray& bytes, qsizetype split) {
    AprsFrameBuffer buffer;
    std::vector<Seen> seen;
    auto onFrame = [&](int16_t last) {
        fuzz::Check(last >= 0 && last < AprsFrameBuffer::Size, "a frame ended outside the buffer");
        const AprsDecodeResult r = DecodeAprsFrame(buffer, last);
        const AprsStationReport& s = r.report;
        seen.push_back({static_cast<int>(r.kind), r.statusText, s.source, s.monitorHeader, s.payload,
                        s.latitude, s.longitude, s.icon});
        fuzz::Check(Printable(r.statusText), "a status text holds a control character");
        if (r.kind == AprsDecodeResult::Kind::Dropped) return;
        fuzz::Check(!s.source.isEmpty() && s.source.size() <= 9, "a decoded call is empty or too long");
        fuzz::Check(Printable(s.source) && Printable(s.monitorHeader) && Printable(s.payload),
                    "a decoded text holds a control character");
        if (r.kind != AprsDecodeResult::Kind::Position) return;
        fuzz::Check(s.latitude >= -90 && s.latitude <= 90 && s.longitude >= -180 && s.longitude <= 180,
                    "a decoded position lies outside the globe");
        fuzz::Check(s.icon >= -1 && s.icon < 89, "a decoded icon is outside the icon store");
        AprsPath path;
        ReadAprsPath(s.monitorHeader, path);
        for (const AprsPathPoint& p : path)
            fuzz::Check(p.unit == 0 || Units.contains(p.unit), "a path point names no unit of the table");
    };
    CutAprsFrames(buffer, bytes.constData(), split, onFrame);
    CutAprsFrames(buffer, bytes.constData() + split, bytes.size() - split, onFrame);
    // Whatever the buffer holds at the end, decoding it at any last index stays within it.
    for (const int16_t last :
         {int16_t(0), int16_t(buffer.count - 1), int16_t(AprsFrameBuffer::Size - 1), int16_t(32767)})
        DecodeAprsFrame(buffer, last);
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    ResetNetworks();
    AllocNetworks(1, 10, 10);
    Units(2).Name = FixedName(QStringLiteral("DIGI1"), UnitRecord::NameLength);
    Units(2).Latitude = 45;
    Units(2).Longitude = 5;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const std::vector<Seen> whole = Decode(bytes, bytes.size());
    const std::vector<Seen> split = Decode(bytes, bytes.size() / 3);
    fuzz::Check(whole == split, "the stream cut in two pieces gave other frames");

    // Mic-E with the first six bytes as destination and the rest as the information field.
    float lat = 1000, lon = 1000;
    if (DecodeMicE(QString::fromLatin1(bytes.left(6)), QString::fromLatin1(bytes.mid(6)), lat, lon))
        fuzz::Check(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180,
                    "a Mic-E position lies outside the globe");
    else
        fuzz::Check(lat == 1000 && lon == 1000, "a refused Mic-E payload changed the position");
    return 0;
}
