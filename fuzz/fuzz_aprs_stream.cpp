// The packet node's byte stream as the link receives it: cut at up to sixteen points the input
// chooses (as the network may cut it into reads), each piece taken into the frame buffer as one poll
// takes it, every completed frame decoded and its station recorded as the link records it. However
// the stream is cut, the same frames decode to the same reports; a text line without the ":" that
// ends its path never gives a position; the heard stations stay within their cap, each found by its
// call; the APRS units stand on the globe.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AppSettings.h"
#include "AprsDecoder.h"
#include "FuzzSupport.h"
#include "HeardStations.h"
#include "LinkClock.h"
#include "NetModel.h"
#include "PacketNode.h"

using namespace orv;

namespace {

struct Seen {
    int kind;
    QString status, source, header, payload;
    float lat, lon;
    int16_t icon;
    bool operator==(const Seen&) const = default;
};

// Whether the frame ending at `last` is a text line with a "," or ">" pair and then a header end, the
// only way a text line reaches an information field.
bool HasHeaderEnd(const AprsFrameBuffer& b, int16_t last) {
    int separators = 0;
    for (int i = 0; i <= last && i < AprsFrameBuffer::Size; ++i) {
        const uint8_t c = b.bytes[static_cast<size_t>(i)];
        if (separators < 2) {
            if (separators == 1 && c == ':') return true;
            if (c == ',' || c == '>') ++separators;
            continue;
        }
        switch (c) {
            case ':': case '\'': case '$': case '!': case '=': case '@': case '/': case '}': case '`':
                return true;
            case '*':
                if (b.bytes[static_cast<size_t>(i - 1)] == ',') return true;
                break;
            default:
                break;
        }
    }
    return false;
}

double gNow = 1000;

std::vector<Seen> Feed(const QByteArray& stream, std::vector<qsizetype> cuts, bool record) {
    AprsFrame = AprsFrameBuffer{};
    if (record) {
        ClearAprsStations();
        AprsNextUnit = 0;
    }
    std::vector<Seen> seen;
    auto onFrame = [&](int16_t last) {
        const AprsDecodeResult r = DecodeAprsFrame(AprsFrame, last);
        const AprsStationReport& s = r.report;
        seen.push_back({static_cast<int>(r.kind), r.statusText, s.source, s.monitorHeader, s.payload, s.latitude,
                        s.longitude, s.icon});
        if (r.kind == AprsDecodeResult::Kind::Position && !s.agw)
            fuzz::Check(HasHeaderEnd(AprsFrame, last), "a text line without a header end gave a position");
        if (!record) return;
        // As the link does it, the clock moving on by a minute a frame so that the age limit plays.
        gNow += 60;
        DecodeAprsPacket(last);
    };
    cuts.push_back(stream.size());
    std::sort(cuts.begin(), cuts.end());
    qsizetype from = 0;
    for (const qsizetype to : cuts) {
        // One poll reads at most MaxPacketBytesPerPoll bytes.
        for (qsizetype p = from; p < to; p += MaxPacketBytesPerPoll)
            CutAprsFrames(AprsFrame, stream.constData() + p, std::min<qsizetype>(MaxPacketBytesPerPoll, to - p), onFrame);
        from = to;
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    SetLinkClock([] { return gNow; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const int count = in.ConsumeIntegralInRange<int>(0, 16);
    std::vector<uint16_t> rawCuts;
    for (int i = 0; i < count; ++i) rawCuts.push_back(in.ConsumeIntegral<uint16_t>());
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray stream(rest.data(), static_cast<qsizetype>(rest.size()));
    std::vector<qsizetype> cuts;
    for (const uint16_t c : rawCuts) cuts.push_back(stream.isEmpty() ? 0 : c % (stream.size() + 1));

    ResetNetworks();
    AllocNetworks(1, 12, 10);
    Units(2).Name = FixedName(QStringLiteral("DIGI1"), UnitRecord::NameLength);
    Units(2).Latitude = 45;
    Units(2).Longitude = 5;
    AprsMinUnit = 5;
    AprsFilter = 0;

    const std::vector<Seen> whole = Feed(stream, {}, false);
    gNow = 1000;
    const std::vector<Seen> cut = Feed(stream, cuts, true);
    fuzz::Check(whole == cut, "the stream cut into pieces gave other frames");

    fuzz::Check(HeardStations.size() <= MaxHeardStations, "the heard stations passed their cap");
    for (const HeardStation& s : HeardStations) {
        fuzz::Check(HeardStations.find(s.Call) == &s, "a heard station is not found by its call");
        fuzz::Check(s.Lat >= -90 && s.Lat <= 90 && s.Lon >= -180 && s.Lon <= 180, "a heard station lies off the globe");
    }
    for (int i = 1; i <= Units.upper(); ++i)
        fuzz::Check(std::abs(Units(i).Latitude) <= 90 && std::abs(Units(i).Longitude) <= 180,
                    "a unit stands off the globe");
    ResetAprs();
    return 0;
}
