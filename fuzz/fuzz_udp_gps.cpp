// The UDP GPS input over the loopback interface. The input gives the checking options and up to
// twenty-four datagrams, each sent either from the GPS host the settings name (127.0.0.1) or from
// another address (127.0.0.2); the GPS input then reads them as the tick does. My unit ends where
// the datagrams of the named host alone put it, read one after the other through one sentence
// assembler, each with a CR after its first 255 bytes; another sender's datagrams change nothing;
// every datagram is taken within as many reads as there were datagrams.
#include <QUdpSocket>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "GpsSources.h"
#include "LiveLinkSettings.h"
#include "LiveLinks.h"
#include "NetModel.h"
#include "Nmea.h"

using namespace orv;

namespace {

QUdpSocket* gGenuine = nullptr;
QUdpSocket* gOther = nullptr;
quint16 gPort = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    gGenuine = new QUdpSocket;
    gGenuine->bind(QHostAddress::LocalHost, 0);
    gOther = new QUdpSocket;
    fuzz::Check(gOther->bind(QHostAddress(QStringLiteral("127.0.0.2")), 0), "127.0.0.2 cannot be bound here");
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    gPort = probe.localPort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const bool checkSum = in.ConsumeBool();
    const bool useGga = in.ConsumeBool();
    const int count = in.ConsumeIntegralInRange<int>(0, 24);
    struct Datagram {
        bool genuine;
        QByteArray bytes;
    };
    std::vector<Datagram> datagrams;
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        const bool genuine = in.ConsumeBool();
        const std::string text = in.ConsumeRandomLengthString(300);
        if (text.empty()) continue;  // an empty datagram is not sent everywhere alike
        datagrams.push_back({genuine, QByteArray(text.data(), static_cast<qsizetype>(text.size()))});
    }

    ResetLiveLinks();
    ResetNetworks();
    AllocNetworks(1, 3, 1);
    GPSunit = 2;
    Units(2).Latitude = 1;
    Units(2).Longitude = 2;
    GpsStatusFlags = GpsUseLocal | GpsNetSource | GpsNetUdp | (checkSum ? GpsChecksum : 0) | (useGga ? GpsUseGga : 0);
    LocalGPSHost = QStringLiteral("127.0.0.1");
    LocalGPSport = gPort;
    ConnectLocalGps();
    fuzz::Check(LocalGpsOpen(), "the UDP GPS input did not open");

    // Where the named host's datagrams put my unit, read through an assembler of our own.
    NmeaAssembler expected;
    std::optional<NmeaFix> last;
    QString lastTime;
    for (const Datagram& d : datagrams) {
        const QByteArray sent = d.bytes.left(UdpGpsSource::MaxDatagram);
        (d.genuine ? gGenuine : gOther)->writeDatagram(d.bytes, QHostAddress::LocalHost, gPort);
        if (!d.genuine) continue;
        for (const char c : sent + '\r') {
            if (expected.feed(c, checkSum) != NmeaAssembler::Result::Completed) continue;
            const auto fix = DecodeNmea(QString::fromLatin1(expected.Text), useGga);
            if (!fix) continue;
            last = fix;
            if (!fix->utc.isEmpty()) lastTime = fix->utc;
        }
    }

    for (size_t i = 0; i <= datagrams.size(); ++i) ReadGps();

    if (last) {
        fuzz::Check(Units(2).Latitude == last->latitude && Units(2).Longitude == last->longitude,
                    "my unit is not where the named host's datagrams put it");
    } else {
        fuzz::Check(Units(2).Latitude == 1 && Units(2).Longitude == 2, "my unit moved without a sentence of the named host");
    }
    fuzz::Check(LastGpsTime == lastTime, "the last GPS time is not that of the named host's datagrams");
    ResetLiveLinks();
    return 0;
}
