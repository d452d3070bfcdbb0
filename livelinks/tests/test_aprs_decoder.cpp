// The frame cutter and the APRS decoder: every position form checked against direwolf's decode_aprs
// (calls, positions to 1e-4 degree, symbols), the icon tables, and hostile frames.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <optional>
#include <vector>

#include "AprsDecoder.h"
#include "EventWait.h"

namespace orv {
namespace {

// Every frame that `bytes` completes, decoded from a fresh buffer (or from `buffer` when given).
std::vector<AprsDecodeResult> DecodeStream(const QByteArray& bytes, AprsFrameBuffer* buffer = nullptr) {
    AprsFrameBuffer local;
    AprsFrameBuffer& b = buffer ? *buffer : local;
    std::vector<AprsDecodeResult> out;
    CutAprsFrames(b, bytes.constData(), bytes.size(),
                  [&](int16_t last) { out.push_back(DecodeAprsFrame(b, last)); });
    return out;
}

AprsDecodeResult DecodeLine(const QByteArray& line) {
    const auto r = DecodeStream(line + "\r\n");
    EXPECT_EQ(r.size(), 1u) << line.constData();
    return r.empty() ? AprsDecodeResult{} : r.front();
}

// An AGW monitor frame as a packet engine sends it: 36-byte header, then the data (header line, CR,
// information field, CR, NUL), whose length the header gives.
QByteArray AgwFrame(char kind, const QByteArray& from, const QByteArray& to, const QByteArray& data) {
    QByteArray h(36, '\0');
    h[4] = kind;
    for (int i = 0; i < from.size() && i < 10; ++i) h[8 + i] = from[i];
    for (int i = 0; i < to.size() && i < 10; ++i) h[18 + i] = to[i];
    const auto n = static_cast<quint32>(data.size());
    for (int i = 0; i < 4; ++i) h[28 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return h + data;
}

// ---- direwolf's reading of the same lines.
struct PeerDecode {
    QString line;
    QString description;  // "Position, House, ..." without the kind
    std::optional<double> lat, lon;
};

double PeerDegrees(const QString& hemi, const QString& deg, const QString& min) {
    const double v = deg.toDouble() + min.toDouble() / 60;
    return hemi == "S" || hemi == "W" ? -v : v;
}

std::vector<PeerDecode> RunDecodeAprs(const QStringList& lines) {
    QProcess p;
    p.start(QStringLiteral("decode_aprs"), {});
    EXPECT_TRUE(p.waitForStarted(testkit::kEventWaitMs));
    p.write(lines.join('\n').toLatin1() + "\n");
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(testkit::kEventWaitMs));
    QString text = QString::fromLatin1(p.readAllStandardOutput() + p.readAllStandardError());
    text.remove(QRegularExpression(QStringLiteral("\x1b\\[[0-9;]*[A-Za-z]")));
    std::vector<PeerDecode> out;
    const QRegularExpression pos(QStringLiteral("^([NS]) (\\d+) ([\\d.]+), ([EW]) (\\d+) ([\\d.]+)"));
    for (const QString& l : text.split('\n')) {
        if (lines.contains(l)) {
            out.push_back({l, {}, {}, {}});
            continue;
        }
        if (out.empty()) continue;
        PeerDecode& d = out.back();
        const auto m = pos.match(l);
        if (m.hasMatch() && !d.lat) {
            d.lat = PeerDegrees(m.captured(1), m.captured(2), m.captured(3));
            d.lon = PeerDegrees(m.captured(4), m.captured(5), m.captured(6));
        } else if (d.description.isEmpty() && l.contains(',') && !l.startsWith("Didn't")) {
            d.description = l.section(',', 1, 1).trimmed();
        }
    }
    return out;
}

struct Vector {
    const char* line;
    const char* call;
    const char* symbol;      // table and code as sent; "" for NMEA text
    const char* peerSymbol;  // how direwolf names that symbol
    int icon;
    const char* status;  // the status line after "[call] "
};

const std::vector<Vector>& Vectors() {
    static const std::vector<Vector> v{
        {"NOCALL>APRS,WIDE2-1:!4903.50N/07201.75W-Test comment", "NOCALL", "/-", "House", 24, "Test comment"},
        {"N0CALL-1>APRS,WIDE1-1,DIGI1*,WIDE2-1:@092345z4903.50N/07201.75W>car", "N0CALL-1", "/>",
         "normal car (side view)", 1, "car"},
        {"N0CALL-4>APRS:/092345z4903.50N/07201.75W[walk", "N0CALL-4", "/[", "Human", 66, "walk"},
        {"VK2ABC>APRS:=3352.12S/15112.34E_weather", "VK2ABC", "/_", "WEATHER Station (blue)", 27, "weather"},
        {"N0CALL-2>APRS,WIDE2-1:!4903.50N\\07201.75Wk", "N0CALL-2", "\\k", "SUV", 26, ""},
        {"N0CALL-3>APRS,WIDE2-1:!4903.50NN07201.75W#digi", "N0CALL-3", "N#",
         "OVERLAY DIGI (green star) w/overlay N", 28, "digi"},
        {"N0CALL>APRS,WIDE1-1:=/5L!!<*e7>7P[", "N0CALL", "/>", "normal car (side view)", 1, "=/5L!!<*e7>7P["},
        {"N0CALL>APRS:=/5L!!<*e7>7P[", "N0CALL", "/>", "normal car (side view)", 1, "=/5L!!<*e7>7P["},
        {"N0CALL>S32U6T,WIDE1-1:`(_fn\"Oj/]test", "N0CALL", "/j", "JEEP", 9, "`(_fn\"Oj/]test"},
        {"W1MIC>T2SP0W:'c.l+ Lk/]\"4U}", "W1MIC", "/k", "truck", 12, "'c.l+ Lk/]\"4U}"},
        {"N0CALL-9>APRS,WIDE1-1,DIGI1*:$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
         "N0CALL-9", "", "", 1, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"},
    };
    return v;
}

TEST(AprsDecoder, EveryPositionFormAgreesWithDirewolf) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("decode_aprs")).isEmpty())
        << "direwolf's decode_aprs is needed (scripts/deps.sh installs it)";
    QStringList lines;
    for (const Vector& v : Vectors()) lines << QString::fromLatin1(v.line);
    const std::vector<PeerDecode> peer = RunDecodeAprs(lines);
    ASSERT_EQ(peer.size(), Vectors().size());
    for (size_t i = 0; i < Vectors().size(); ++i) {
        const Vector& v = Vectors()[i];
        SCOPED_TRACE(v.line);
        const AprsDecodeResult r = DecodeLine(v.line);
        ASSERT_EQ(r.kind, AprsDecodeResult::Kind::Position);
        EXPECT_EQ(r.report.source, QLatin1String(v.call));
        EXPECT_TRUE(QString::fromLatin1(v.line).startsWith(r.report.source + '>'));
        ASSERT_TRUE(peer[i].lat.has_value());
        EXPECT_NEAR(r.report.latitude, *peer[i].lat, 1e-4);
        EXPECT_NEAR(r.report.longitude, *peer[i].lon, 1e-4);
        if (*v.symbol) {
            EXPECT_EQ(QString(r.report.symbolTable) + r.report.symbolCode, QLatin1String(v.symbol));
            EXPECT_EQ(peer[i].description, QLatin1String(v.peerSymbol));
        }
        EXPECT_EQ(r.report.icon, v.icon);
        EXPECT_EQ(r.statusText, QStringLiteral("[%1] %2").arg(v.call, v.status));
    }
}

TEST(AprsDecoder, MonitorHeaderCarriesThePath) {
    EXPECT_EQ(DecodeLine("NOCALL>APRS,WIDE2-1:!4903.50N/07201.75W-x").report.monitorHeader,
              "OV:NOCALL to APRS Via WIDE2-1");
    EXPECT_EQ(DecodeLine("N1>APRS,WIDE1-1,DIGI1*,WIDE2-1:!4903.50N/07201.75W-").report.monitorHeader,
              "OV:N1 to APRS Via WIDE1-1,DIGI1*,WIDE2-1");
    // Without a path the header is empty and the information field is found all the same.
    const AprsDecodeResult direct = DecodeLine("N1>APRS:!4903.50N/07201.75W-");
    EXPECT_EQ(direct.report.monitorHeader, "");
    EXPECT_NEAR(direct.report.latitude, 49.058333, 1e-5);
}

TEST(AprsDecoder, AgwMonitorFrames) {
    const QByteArray data =
        " 1:Fm NOCALL To APRS Via WIDE2-1 <UI pid=F0 Len=25 PF=0 >[11:01:03]\r"
        "!4903.50N/07201.75W-Test\r";
    const QByteArray frame = AgwFrame('U', "nocall", "APRS", data + QByteArray(1, '\0'));
    // Two frames back to back, the second split over two reads.
    AprsFrameBuffer b;
    std::vector<AprsDecodeResult> r = DecodeStream(frame + frame.left(50), &b);
    const auto rest = DecodeStream(frame.mid(50), &b);
    r.insert(r.end(), rest.begin(), rest.end());
    ASSERT_EQ(r.size(), 2u);
    for (const AprsDecodeResult& d : r) {
        ASSERT_EQ(d.kind, AprsDecodeResult::Kind::Position);
        EXPECT_TRUE(d.report.agw);
        EXPECT_EQ(d.report.source, "NOCALL");  // upper-cased
        EXPECT_TRUE(d.report.monitorHeader.startsWith(" 1:Fm NOCALL To APRS Via WIDE2-1 <UI"));
        EXPECT_NEAR(d.report.latitude, 49.058333, 1e-5);
        EXPECT_NEAR(d.report.longitude, -72.029167, 1e-5);
        EXPECT_EQ(d.report.icon, 24);
        EXPECT_EQ(d.statusText, "[NOCALL] Test");
    }
    // A data length that does not fit makes it a text line, which has no usable call here.
    QByteArray bad = frame;
    bad[28] = 1;
    EXPECT_NE(DecodeStream(bad).front().kind, AprsDecodeResult::Kind::Position);
}

TEST(AprsDecoder, MicEDestinationDigits) {
    float lat = 0, lon = 0;
    ASSERT_TRUE(DecodeMicE("S32U6T", "`(_fn\"Oj/]", lat, lon));
    EXPECT_NEAR(lat, 33.427333, 1e-5);
    EXPECT_NEAR(lon, -12.129, 1e-4);
    ASSERT_TRUE(DecodeMicE("S3256T", "`(_fn\"Oj/]", lat, lon));
    EXPECT_NEAR(lat, -33.427333, 1e-5);
    // "K", "L" and "Z" are ambiguity blanks: the hundredths are lost.
    ASSERT_TRUE(DecodeMicE("S32UKZ", "`(_fn\"Oj/]", lat, lon));
    EXPECT_NEAR(lat, 33 + 25 / 60.0, 1e-5);
    // Not Mic-E, or too short: the outputs stay.
    lat = lon = 7;
    EXPECT_FALSE(DecodeMicE("S32U6T", "!(_f", lat, lon));
    EXPECT_FALSE(DecodeMicE("S32U6", "`(_fn", lat, lon));
    EXPECT_FALSE(DecodeMicE("S32U6T", "`(_", lat, lon));
    // Longitude characters below the Mic-E range are no position.
    EXPECT_FALSE(DecodeMicE("S32U6T", "`\x01\x01\x01", lat, lon));
    EXPECT_EQ(lat, 7);
    EXPECT_EQ(lon, 7);
}

TEST(AprsDecoder, CompressedCharacters) {
    const AprsDecodeResult r = DecodeLine("N1>APRS,W:!/5L!!<*e7>7P[");
    ASSERT_EQ(r.kind, AprsDecodeResult::Kind::Position);
    EXPECT_NEAR(r.report.latitude, 49.5, 1e-5);
    EXPECT_NEAR(r.report.longitude, -72.75, 1e-4);
    // A character outside 33..124 is not compressed, and nothing else is a position.
    EXPECT_EQ(DecodeLine("N1>APRS,W:!/5L~!<*e7>7P[").kind, AprsDecodeResult::Kind::NoPosition);
}

TEST(AprsDecoder, IconTables) {
    struct Case {
        char code, table;
        int icon;
    };
    for (const Case c : {Case{'!', '/', 13},
                         {'P', '/', 13},
                         {'#', 'T', 30},
                         {'#', 'R', 29},
                         {'#', '/', 22},
                         {'D', '/', 0},
                         {'l', '/', 0},
                         {'1', '/', 0},
                         {'~', '/', 88},
                         {'r', '/', 0},
                         {'y', '/', 31}})
        EXPECT_EQ(AprsSymbolIcon(QChar(c.code), QChar(c.table)), c.icon) << c.code << c.table;
    EXPECT_EQ(AprsSsidIcon(0), -1);
    EXPECT_EQ(AprsSsidIcon(5), 34);
    EXPECT_EQ(AprsSsidIcon(15), 40);
    EXPECT_EQ(AprsSsidIcon(16), 0);
    // The alternate table shows the "/" icon, except its "#".
    EXPECT_EQ(DecodeLine("N1>APRS,W:!4903.50N\\07201.75W>").report.icon, 26);
    EXPECT_EQ(DecodeLine("N1>APRS,W:!4903.50N\\07201.75W#").report.icon, 22);
    // NMEA text with SSID 0 gives no icon; without an SSID icon 0.
    EXPECT_EQ(DecodeLine("N1-0>APRS,W:$GPGGA,123519,4807.038,N,01131.000,E,1").report.icon, -1);
    EXPECT_EQ(DecodeLine("N1>APRS,W:$GPGGA,123519,4807.038,N,01131.000,E,1").report.icon, 0);
}

TEST(AprsDecoder, RelayedTrafficKeepsTheOuterStation) {
    const AprsDecodeResult r =
        DecodeLine("W1ABC>APRS,TCPIP,W1XYZ*:}N0CALL>APRS,TCPIP:!4903.50N/07201.75W-relayed");
    ASSERT_EQ(r.kind, AprsDecodeResult::Kind::Position);
    EXPECT_EQ(r.report.source, "W1ABC");
    EXPECT_NEAR(r.report.latitude, 49.058333, 1e-5);
    EXPECT_EQ(r.statusText, "[W1ABC] relayed");
}

TEST(AprsDecoder, MalformedFramesNeverGiveAPosition) {
    using K = AprsDecodeResult::Kind;
    struct Case {
        QByteArray line;
        K kind;
    };
    const std::vector<Case> cases{
        {"N1>APRS,W:!4903.50W/07201.75N-", K::NoPosition},  // letters in the wrong order
        {"N1>APRS,W:!03.50N/07201.75W-", K::NoPosition},    // no latitude degrees
        {"N1>APRS,W:!4903.5", K::NoPosition},               // truncated
        {"N1>APRS,W:!9903.50N/07201.75W-", K::NoPosition},  // beyond the pole
        {"N1>APRS,W:!4903.50N/19901.75W-", K::NoPosition},  // beyond 180 degrees
        {"N1>APRS,W:`", K::NoPosition},                     // Mic-E cut short
        {"N1>APRS,W:", K::NoPosition},
        {"N123456789>APRS,W:!4903.50N/07201.75W-", K::Dropped},  // ten-character call
        {">APRS,W:!4903.50N/07201.75W-", K::Dropped},
        {"", K::Dropped},
        {"\x01\x02\x03", K::Dropped},
    };
    for (const Case& c : cases) {
        const auto r = DecodeStream(c.line + "\r\n");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.front().kind, c.kind) << c.line.constData();
    }
}

TEST(AprsDecoder, ALineWithoutHeaderEndHasNoInformationField) {
    // A path longer than the buffer: the ":" and the position behind it never reach the frame.
    QByteArray longPath = "N1>APRS";
    while (longPath.size() < 600) longPath += ",WIDE1-1";
    struct Case {
        QByteArray line;
        const char* call;
    };
    const std::vector<Case> cases{
        {"LONG-1>APRS,WIDE1-1", "LONG-1"},               // no ":" after the path
        {"N1>APRS!4903.50N/07201.75W-", "N1"},           // one separator, no ":"
        {"N1>APRS,W1,W2 4903.50N 07201.75W", "N1"},      // no header end at all
        {longPath + ":!4903.50N/07201.75W-", "N1"},      // cut by the buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.left(60).constData());
        const auto r = DecodeStream(c.line + "\r\n");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r.front().kind, AprsDecodeResult::Kind::NoPosition);
        EXPECT_EQ(r.front().report.source, QLatin1String(c.call));
        EXPECT_TRUE(r.front().report.payload.isEmpty());
        EXPECT_EQ(r.front().statusText, QStringLiteral("[%1] ??lat/lon?? ").arg(c.call));
    }
    // The same path ended within the buffer still decodes.
    const AprsDecodeResult whole = DecodeLine("LONG-1>APRS,WIDE1-1:!4903.50N/07201.75W-");
    ASSERT_EQ(whole.kind, AprsDecodeResult::Kind::Position);
    EXPECT_NEAR(whole.report.latitude, 49.058333, 1e-5);
}

TEST(AprsDecoder, ControlCharactersNeverReachTheTexts) {
    const AprsDecodeResult r =
        DecodeLine("N1\x7f>APRS,WI\x1b[2JDE:!4903.50N/07201.75W-hi\x07\x1b[31mthere\x0b");
    ASSERT_EQ(r.kind, AprsDecodeResult::Kind::Position);
    for (const QString& s : {r.statusText, r.report.source, r.report.payload, r.report.monitorHeader})
        for (const QChar c : s) EXPECT_TRUE(c == ' ' || c.isPrint()) << s.toStdString();
    EXPECT_EQ(r.report.source, "N1");
    EXPECT_EQ(r.statusText, "[N1] hi[31mthere");
    // An AGW source with control bytes in its field.
    const QByteArray frame =
        AgwFrame('U', "N\x01\x02X", "APRS", " 1:Fm N\r!4903.50N/07201.75W-x\r" + QByteArray(1, '\0'));
    const auto agw = DecodeStream(frame);
    ASSERT_EQ(agw.size(), 1u);
    EXPECT_EQ(agw.front().report.source, "NX");
}

TEST(AprsFrameCutter, FramesEndAtNulOrLfAfterCr) {
    AprsFrameBuffer b;
    std::vector<QByteArray> frames;
    auto cut = [&](const QByteArray& bytes) {
        CutAprsFrames(b, bytes.constData(), bytes.size(), [&](int16_t last) {
            frames.emplace_back(reinterpret_cast<const char*>(b.bytes.data()), last + 1);
        });
    };
    cut("A>B:x\r\nC>D:y\r\n");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], QByteArray("\0A>B:x\r", 7));  // the NUL of the start at index 0
    EXPECT_EQ(frames[1], QByteArray("\nC>D:y\r"));     // the LF that ended the first
    // LF alone, or a lone CR, ends nothing.
    frames.clear();
    cut("E>F:z\nG\rH>I:w\r");
    EXPECT_TRUE(frames.empty());
    cut("\n");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], QByteArray("\nE>F:z\nG\rH>I:w\r"));
    // A 600-byte line keeps the terminator and its first 511 bytes; the last index is 511.
    frames.clear();
    std::vector<int16_t> lasts;
    CutAprsFrames(b, QByteArray(600, 'x').constData(), 600, nullptr);
    CutAprsFrames(b, "\r\n", 2, [&](int16_t last) { lasts.push_back(last); });
    ASSERT_EQ(lasts.size(), 1u);
    EXPECT_EQ(lasts[0], 511);
    EXPECT_EQ(b.count, 1);
    // Decoding at the largest index reads nothing beyond the buffer.
    b.bytes.fill(0xFF);
    EXPECT_EQ(DecodeAprsFrame(b, 511).kind, AprsDecodeResult::Kind::Dropped);
    EXPECT_EQ(DecodeAprsFrame(b, 32767).kind, AprsDecodeResult::Kind::Dropped);
}

}  // namespace
}  // namespace orv
