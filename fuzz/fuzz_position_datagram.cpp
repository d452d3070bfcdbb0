// Position datagrams of the multicast channel. The input is first taken as a received datagram: it
// is shown as a monitor line and its row, and when it reads as a position, that position, sent again,
// reads back the same (a unit at 180° E is sent as 180° W) and is sent again byte for byte. Then the
// input gives a unit, a position, a name and a time that are sent: a datagram is always its fixed
// length for a unit number of four digits and a position on the globe, and reads back as what was sent
// to a tenth of a second of arc.
#include <QHostAddress>
#include <QTime>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "PicText.h"
#include "PositionDatagram.h"

using namespace orv;

namespace {

// A tenth of a second of arc, rounded to the nearest: half of it, and the float's own step at 180°.
constexpr double kTenthPrecision = 0.05 / 3600 + 2e-5;

bool Near(double a, double b) {
    return std::fabs(a - b) <= kTenthPrecision;
}

bool NearLongitude(double a, double b) {
    return Near(a, b) || (Near(std::fabs(a), 180) && Near(std::fabs(b), 180));
}

QByteArray Resend(const ReceivedPosition& p) {
    return BuildPositionDatagram(p.unit, p.longitude, p.latitude, p.name, p.time);
}

void AsReceived(const QByteArray& d) {
    const QString line = BuildMonitorLine(d, QString(), QHostAddress(QStringLiteral("192.0.2.7")), QTime(12, 0, 0));
    fuzz::Check(line.size() >= MonitorPadding, "a monitor line is shorter than its padding");
    MonitorRow(line);
    MonitorRowText(line);

    const auto p = DecodePositionDatagram(d);
    if (!p) return;
    fuzz::Check(p->unit >= 0 && p->unit <= 9999 && std::fabs(p->longitude) <= 180 && std::fabs(p->latitude) <= 90,
                "a datagram read gives a unit or position beyond its columns");
    fuzz::Check(p->name.size() == 20 && p->time.size() == 8, "a datagram read gives a name or time of another size");
    const QString log = MulticastLogName(p->name, QDate(2026, 12, 17));
    fuzz::Check(!log.contains(QLatin1Char('/')) && !log.contains(QLatin1Char('\\')),
                "a received name leaves the log folder");

    const QByteArray again = Resend(*p);
    const auto q = DecodePositionDatagram(again);
    fuzz::Check(q.has_value(), "a position received and sent again does not read back");
    fuzz::Check(q->unit == p->unit && q->name == p->name && q->time == p->time,
                "a position sent again reads back with another unit, name or time");
    fuzz::Check(NearLongitude(q->longitude, p->longitude) && Near(q->latitude, p->latitude),
                "a position sent again reads back elsewhere");
    fuzz::CheckSame(again, Resend(*q), "a position read back is not sent the same");
}

void AsSent(FuzzedDataProvider& in) {
    const int unit = in.ConsumeIntegralInRange<int>(-10, 10010);
    const float lon = fuzz::Value<float>(in, -181, 181);
    const float lat = fuzz::Value<float>(in, -91, 91);
    const QTime t(in.ConsumeIntegralInRange<int>(0, 23), in.ConsumeIntegralInRange<int>(0, 59),
                  in.ConsumeIntegralInRange<int>(0, 59));
    const QString time = t.toString(QStringLiteral("HH:mm:ss"));
    const QString name = QString::fromUtf8(in.ConsumeRandomLengthString(40));

    const QByteArray d = BuildPositionDatagram(unit, lon, lat, name, time);
    const bool sendable = unit >= 0 && unit <= 9999 && std::fabs(lon) <= 180 && std::fabs(lat) <= 90;
    if (!sendable) {
        DecodePositionDatagram(d);
        return;
    }
    fuzz::Check(d.size() == PositionDatagramLength, "a datagram is not of its fixed length");
    const auto p = DecodePositionDatagram(d);
    fuzz::Check(p.has_value(), "a datagram sent does not read back");
    fuzz::Check(p->unit == unit && p->time == time, "a datagram reads back with another unit or time");
    fuzz::Check(NearLongitude(p->longitude, lon) && Near(p->latitude, lat), "a datagram reads back elsewhere");
    QString sentName = name.left(20).leftJustified(20, QLatin1Char(' '));
    for (QChar& c : sentName)
        if (c.unicode() < 32 || (c.unicode() >= 127 && c.unicode() < 160)) c = QLatin1Char(' ');
    fuzz::Check(p->name == pictext::FromCp1252(pictext::ToCp1252(sentName)), "a datagram reads back another name");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AsReceived(fuzz::Bytes(data, size));
    FuzzedDataProvider in(data, size);
    AsSent(in);
    return 0;
}
