// The networks file's layouts against files from an independent writer: every layout, every point
// at which optional blocks may end, truncated and hostile files, and byte-exact round trips.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "NetFileCodec.h"
#include "NetFixtures.h"

using namespace orv;
using namespace orv::nettest;

namespace {

struct LayoutCase {
    const char* call;
    NetFileLayout layout;
    int N, U, S;
    bool oldest;
};
const LayoutCase LayoutCases[] = {
    {"project('current', 3, 12, 11)", NetFileLayout::Current, 3, 12, 11, false},
    {"project('current', 1, 10, 10)", NetFileLayout::Current, 1, 10, 10, false},
    {"project('current', 7, 1000, 255)", NetFileLayout::Current, 7, 1000, 255, false},
    {"project('fixed')", NetFileLayout::Fixed, 25, 50, 25, false},
    {"project('oldest')", NetFileLayout::Oldest, 25, 50, 25, true},
};
struct HostileCase {
    const char* body;
    const char* why;
};
const HostileCase HostileCases[] = {
    {"data = f(3000.0) + h(0) + h(10) + h(10) + b'\\0' * 5000", "no nets"},
    {"data = f(3000.0) + h(51) + h(10) + h(10) + b'\\0' * 5000", "too many nets"},
    {"data = f(3000.0) + h(1) + h(9) + h(10) + b'\\0' * 5000", "too few units"},
    {"data = f(3000.0) + h(1) + h(1001) + h(10) + b'\\0' * 5000", "too many units"},
    {"data = f(3000.0) + h(1) + h(10) + h(256) + b'\\0' * 5000", "too many systems"},
    {"data = f(3000.0) + h(-1) + h(-1) + h(-1)", "negative counts"},
    {"data = f(3000.0) + h(32767) + h(32767) + h(32767)", "huge counts"},
    // A map name whose count runs past the end of the file, or is negative.
    {"p = project('current', 2, 10, 10, opt=0)\n"
     "k = len(p) - 2 - sum(len(block(x)) for x in PICTURES) - len(block(MAPNAME))\n"
     "data = p[:k] + h(30000) + b'abc'",
     "map name beyond the end"},
    {"p = project('current', 2, 10, 10, opt=0)\n"
     "k = len(p) - 2 - sum(len(block(x)) for x in PICTURES) - len(block(MAPNAME))\n"
     "data = p[:k] + h(-5) + h(0)",
     "negative map name"},
    {"p = project('current', 2, 10, 10, opt=0)\n"
     "data = p[:-2] + h(-1)",
     "negative picture name"},
    {"p = project('current', 2, 10, 10, opt=0)\n"
     "data = p[:-2] + h(200) + b'x' * 10",
     "picture name beyond the end"},
    // Member system 0 and beyond the system table; a role beyond the four of the role field.
    {"p = bytearray(project('current', 2, 10, 10))\n"
     "p[10 + 44*10 + 50*10 + 2*10 + 5] = 0\n"
     "data = bytes(p)",
     "member system 0"},
    {"p = bytearray(project('current', 2, 10, 10))\n"
     "p[10 + 44*10 + 50*10 + 2*10 + 5] = 11\n"
     "data = bytes(p)",
     "member system beyond the table"},
    {"p = bytearray(project('fixed'))\n"
     "p[4 + 44*50 + 50*25 + 50 + 7] = 26\n"
     "data = bytes(p)",
     "fixed layout member system beyond the table"},
    {"p = bytearray(project('current', 2, 10, 10))\n"
     "p[10 + 44*10 + 50*10 + 3] = 0x84\n"
     "data = bytes(p)",
     "role 4"},
    {"p = bytearray(project('current', 2, 10, 10))\n"
     "p[10 + 44*4:10 + 44*4 + 4] = struct.pack('<f', float('nan'))\n"
     "data = bytes(p)",
     "unit without a number for its longitude"},
};

// Files without a networks file's mark that the oldest layout cannot read either: random bytes of a
// few sizes, a first count that is negative as stored, and the oldest layout cut short.
const char* const ForeignBodies[] = {
    "import random; data = random.Random(1).randbytes(100)",
    "import random; data = random.Random(2).randbytes(5000)",
    "import random; data = random.Random(3).randbytes(40000)",
    "import random; data = h(-16471) + random.Random(4).randbytes(6000)",
    "data = h(-3) + b'\\0' * 6000",
    "data = project('oldest')[:3000]",
};
// The largest networks file: the largest tables, every block, the longest map name and the most
// pictures, each with the longest name. Then one picture more than a file lists (short names).
const QString LargestBody = QStringLiteral(
    "data = project('current', 50, 1000, 255, pictures=['%04d' % k + 'p' * 32763 for k in range(1000)], "
    "mapname='m' * 32767)\n");
const QString OnePictureTooManyBody =
    QStringLiteral("data = project('current', 2, 10, 10, pictures=['%d.bmp' % k for k in range(1001)])\n");
// Cut inside unit record 7 of 11, inside the memberships of unit 5 (3 nets), inside system 2 of 10.
const QString CutUnitSevenBody =
    QStringLiteral("data = project('current', 3, 11, 10)[:10 + 44*6 + 5]\n");
const QString CutMembershipsBody =
    QStringLiteral("data = project('current', 3, 11, 10)[:10 + 44*11 + 50*10 + 3*4 + 1]\n");
const QString CutSystemTwoBody = QStringLiteral("data = project('current', 3, 11, 10)[:10 + 44*11 + 50 + 49]\n");

const char* const CutCalls[] = {"project('fixed')[:3000]",      "project('fixed')[:7000]",
                                "project('fixed', opt=0)[:-1]", "project('oldest')[:-1]",
                                "project('oldest')[:100]",      "block('abc')[:4]"};
const char* const WriterCalls[] = {"project('current', 3, 12, 11)", "project('current', 50, 10, 255)",
                                   "project('current', 2, 10, 10, pictures=[], mapname='')"};
const QString TruncationBody = QStringLiteral(R"(
N, U, S = 3, 11, 10
full = project('current', N, U, S)
starts = [0, 4, 10, 10 + 44*U, 10 + 44*U + 50*S]
m = starts[-1]; starts.append(m + N*U); starts.append(m + 2*N*U)
nets_end = m + 2*N*U + 72*N
starts += [nets_end, nets_end + 74]
pic_end = nets_end + 74 + len(block(MAPNAME)) + sum(len(block(p)) for p in PICTURES) + 2
opt_sizes = [4*N*U, U, 4*S, 7, 8*N]
cut = [1, 3, 7, 10 + 44, 10 + 44*U - 1, starts[4] + 49, starts[5] + 1, starts[6] + N*U - 1, starts[7] - 1,
       nets_end + 73, nets_end + 74 + 1, nets_end + 74 + len(block(MAPNAME)) + 3, pic_end - 1]
o = pic_end
for s in opt_sizes:
    cut.append(o + s - 1)
    cut.append(o + 1) if s > 2 else None
    o += s
assert o == len(full)
data = b''.join(i(c) for c in cut) + full
)");
const QString OldestWestBody =
    QStringLiteral("data = block('x.map') + f(73.5) + project('oldest')[2 + len(MAPNAME) + 4:]\n");
const QString EmptyListBody =
    QStringLiteral("data = project('current', 2, 10, 10, pictures=[], mapname='')\n");
// Role code 3, which the role names do not cover, for a member (net 2, unit 2) and for a unit
// that is not a member (net 1, unit 2).
const QString RoleThreeBody = QStringLiteral(
    "p = bytearray(project('current', 2, 10, 10))\n"
    "p[10 + 44*10 + 50*10 + 3] = 0x83\n"
    "p[10 + 44*10 + 50*10 + 2] = 0x03\n"
    "data = bytes(p)\n");
const QString MapMarkerBody = QStringLiteral("data = f(5000.0) + b'\\x07' * 100\n");
QString CallBody(const char* call) {
    return QStringLiteral("data = %1\n").arg(QLatin1String(call));
}
QString OptionalBody(const char* layout, int opt) {
    return QStringLiteral("data = project('%1', 4, 13, 12, opt=%2)\n").arg(QLatin1String(layout)).arg(opt);
}

const QByteArray& Fx(const QString& body) {
    static FixtureCache cache([] {
        QStringList all{TruncationBody,
                        OldestWestBody,
                        EmptyListBody,
                        MapMarkerBody,
                        RoleThreeBody,
                        CallBody("project('fixed')"),
                        CallBody("project('current', 25, 50, 25)")};
        for (const LayoutCase& c : LayoutCases) all << CallBody(c.call);
        for (const char* c : CutCalls) all << CallBody(c);
        for (const char* c : WriterCalls) all << CallBody(c);
        for (const HostileCase& c : HostileCases) all << QString::fromLatin1(c.body) + "\n";
        for (const char* c : ForeignBodies) all << QString::fromLatin1(c) + "\n";
        all << LargestBody << OnePictureTooManyBody << CutUnitSevenBody << CutMembershipsBody << CutSystemTwoBody;
        for (const char* layout : {"current", "fixed"})
            for (int opt = 0; opt <= 5; ++opt) all << OptionalBody(layout, opt);
        return all;
    }());
    return cache.get(body);
}

// Checks the decoded tables against the sample project; `opt` optional blocks were present.
void ExpectSample(const NetworksContent& c, int N, int U, int S, int opt, bool oldest = false) {
    const NetworkModel& m = c.model;
    ASSERT_EQ(m.nNets(), N);
    ASSERT_EQ(m.nUnits(), U);
    ASSERT_EQ(m.nSystems(), S);
    for (int u = 1; u <= U; ++u) {
        EXPECT_EQ(m.Units(u), SampleUnit(u)) << "unit " << u;
        EXPECT_EQ(m.UnitIcon(u), opt >= 2 ? SampleIcon(u) : 0) << u;
        // Memory-only tables come back at their allocation defaults.
        EXPECT_EQ(m.UnitFlags(u), 0);
        EXPECT_EQ(m.UnitAntennaAzimuth(u), 0.0f);
        EXPECT_TRUE(m.UnitAntennaFile(u).isEmpty());
        for (int n = 1; n <= N; ++n) {
            EXPECT_EQ(m.Membership(n, u), oldest ? 0 : SampleMembership(n, u)) << n << "," << u;
            EXPECT_EQ(m.MemberSystem(n, u), oldest ? 1 : SampleMemberSystem(n, u, S)) << n << "," << u;
            EXPECT_EQ(m.MemberHeight(n, u), opt >= 1 ? SampleMemberHeight(n, u) : 0.0f) << n << "," << u;
        }
    }
    for (int s = 1; s <= S; ++s) {
        EXPECT_EQ(m.Systems(s), SampleSystem(s)) << "system " << s;
        EXPECT_EQ(m.SystemCableLoss(s), opt >= 3 ? SampleCableLoss(s) : 0.0f);
    }
    for (int n = 1; n <= N; ++n) {
        EXPECT_EQ(m.Nets(n), SampleNet(n)) << "net " << n;
        EXPECT_EQ(m.NetExtraLoss(n), opt >= 5 ? SampleExtraLoss(n) : 0.0);
    }
    EXPECT_EQ(c.linkStyle, opt >= 4 ? SampleLinkStyle : DefaultLinkStyle);
    EXPECT_EQ(c.interferenceMode, opt >= 4 ? SampleInterference : 0);
    EXPECT_EQ(c.optionalBlocks, opt);
    EXPECT_EQ(c.mapFile, SampleMapName());
    if (oldest) {
        EXPECT_FALSE(c.coverage.has_value());
        EXPECT_TRUE(c.pictures.isEmpty());
    } else {
        ASSERT_TRUE(c.coverage.has_value());
        EXPECT_EQ(*c.coverage, SampleCoverage());
        EXPECT_EQ(c.pictures, SamplePictures());
    }
}

TEST(NetFileCodec, EveryLayoutOfTheIndependentWriter) {
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.call);
        const QByteArray bytes = Fx(CallBody(c.call));
        ASSERT_FALSE(bytes.isEmpty());
        NetworksContent content;
        QString message;
        ASSERT_TRUE(ReadNetworksFile(bytes, content, message)) << message.toStdString();
        EXPECT_EQ(content.layout, c.layout);
        ExpectSample(content, c.N, c.U, c.S, c.oldest ? 0 : 5, c.oldest);
    }
}

TEST(NetFileCodec, OldestLayoutTurnsWestPositiveLongitudes) {
    // Unit 1 stored with longitude 73.5 (west positive) loads as -73.5.
    const QByteArray bytes = Fx(OldestWestBody);
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(bytes, content, message)) << message.toStdString();
    EXPECT_EQ(content.model.Units(1).Longitude, -73.5f);
    EXPECT_EQ(content.mapFile, QString("x.map"));
}

TEST(NetFileCodec, FileEndingAfterEachOptionalBlock) {
    for (const char* layout : {"current", "fixed"}) {
        for (int opt = 0; opt <= 5; ++opt) {
            SCOPED_TRACE(std::string(layout) + " opt " + std::to_string(opt));
            const QByteArray bytes = Fx(OptionalBody(layout, opt));
            NetworksContent content;
            QString message;
            ASSERT_TRUE(ReadNetworksFile(bytes, content, message)) << message.toStdString();
            if (QString(layout) == "fixed")
                ExpectSample(content, 25, 50, 25, opt);
            else
                ExpectSample(content, 4, 13, 12, opt);
        }
    }
}

TEST(NetFileCodec, EmptyPictureListAndEmptyMapName) {
    const QByteArray bytes = Fx(EmptyListBody);
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(bytes, content, message)) << message.toStdString();
    EXPECT_TRUE(content.pictures.isEmpty());
    EXPECT_TRUE(content.mapFile.isEmpty());
    EXPECT_EQ(content.optionalBlocks, 5);
}

// Networks files may hold role code 3, which no role name covers: the file opens and keeps it.
TEST(NetFileCodec, RoleThreeIsKept) {
    const QByteArray bytes = Fx(RoleThreeBody);
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(bytes, content, message)) << message.toStdString();
    EXPECT_EQ(content.model.Membership(2, 2), 0x83);
    EXPECT_EQ(content.model.Membership(1, 2), 0x03);
}

// Cuts inside every required block, and inside every optional one, are refused.
TEST(NetFileCodec, TruncatedFilesAreRefused) {
    // Offsets of the block starts as the independent writer lays them out, and the cut points.
    const QByteArray cuts = Fx(TruncationBody);
    ASSERT_GT(cuts.size(), 8);
    // The cut list comes first, then the whole file.
    QList<int> points;
    QByteArray full;
    {
        // Cut points are 32-bit values smaller than the file; the file starts with the 3000.0 marker.
        const QByteArray marker = QByteArray::fromHex("00803B45");
        const qsizetype at = cuts.indexOf(marker);
        ASSERT_GT(at, 0);
        ASSERT_EQ(at % 4, 0);
        for (qsizetype p = 0; p < at; p += 4) {
            int v;
            std::memcpy(&v, cuts.constData() + p, 4);
            points.append(v);
        }
        full = cuts.mid(at);
    }
    ASSERT_GE(points.size(), 20);
    NetworksContent whole;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(full, whole, message)) << message.toStdString();
    for (int p : points) {
        SCOPED_TRACE(p);
        ASSERT_LT(p, full.size());
        NetworksContent content;
        message.clear();
        EXPECT_FALSE(ReadNetworksFile(full.left(p), content, message));
        // Fewer than four bytes hold no mark: such a file is no networks file.
        EXPECT_TRUE(p < 4 ? message.startsWith("This is not a networks file") || message.contains("empty")
                          : message.startsWith("The networks file is damaged"))
            << message.toStdString();
    }
}

TEST(NetFileCodec, CutFixedAndOldestLayoutsAreRefused) {
    for (const char* call : CutCalls) {
        SCOPED_TRACE(call);
        const QByteArray bytes = Fx(CallBody(call));
        ASSERT_FALSE(bytes.isEmpty());
        NetworksContent content;
        QString message;
        EXPECT_FALSE(ReadNetworksFile(bytes, content, message));
        EXPECT_FALSE(message.isEmpty());
    }
    NetworksContent content;
    QString message;
    EXPECT_FALSE(ReadNetworksFile(QByteArray(), content, message));
    EXPECT_FALSE(message.isEmpty());
}

TEST(NetFileCodec, HostileCountsAndIndicesAreRefused) {
    for (const HostileCase& c : HostileCases) {
        SCOPED_TRACE(c.why);
        const QByteArray bytes = Fx(QString::fromLatin1(c.body) + "\n");
        ASSERT_FALSE(bytes.isEmpty());
        NetworksContent content;
        QString message;
        EXPECT_FALSE(ReadNetworksFile(bytes, content, message));
        EXPECT_TRUE(message.startsWith("The networks file is damaged")) << message.toStdString();
    }
}

// A file that is no networks file says so, without a count read from its bytes as a negative number.
TEST(NetFileCodec, ForeignFilesAreNamedAsSuch) {
    static const QRegularExpression negative(QStringLiteral("-[0-9]"));
    for (const char* body : ForeignBodies) {
        SCOPED_TRACE(body);
        const QByteArray bytes = Fx(QString::fromLatin1(body) + "\n");
        ASSERT_FALSE(bytes.isEmpty());
        NetworksContent content;
        QString message;
        EXPECT_FALSE(ReadNetworksFile(bytes, content, message));
        EXPECT_TRUE(message.startsWith("This is not a networks file: it does not begin with the mark of one"))
            << message.toStdString();
        EXPECT_FALSE(message.contains("claims")) << message.toStdString();
        // Values such as an elevation may be negative; the counts and offsets of the layout are not.
        if (!message.contains("longitude") && !message.contains("elevation"))
            EXPECT_FALSE(message.contains(negative)) << message.toStdString();
    }
}

// The record a cut file ends in is named.
TEST(NetFileCodec, ACutFileNamesTheRecordItEndsIn) {
    const struct {
        const QString* body;
        const char* says;
    } cases[] = {
        {&CutUnitSevenBody, "The networks file is damaged: it ends inside unit record 7 of 11."},
        {&CutMembershipsBody, "The networks file is damaged: it ends inside the memberships of unit 5 of 11."},
        {&CutSystemTwoBody, "The networks file is damaged: it ends inside system record 2 of 10."},
    };
    for (const auto& c : cases) {
        NetworksContent content;
        QString message;
        EXPECT_FALSE(ReadNetworksFile(Fx(*c.body), content, message));
        EXPECT_EQ(message, QLatin1String(c.says));
    }
}

// The largest file the format holds reads, is exactly the size the reader takes, and one byte more
// is refused from the size alone.
TEST(NetFileCodec, TheLargestNetworksFileReadsAndOneByteMoreIsRefused) {
    const QByteArray largest = Fx(LargestBody);
    ASSERT_EQ(largest.size(), MaxNetworksFileBytes);
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(largest, content, message)) << message.toStdString();
    EXPECT_EQ(content.pictures.size(), MaxListedPictures);
    EXPECT_EQ(content.mapFile, QString(MaxNameBlockBytes, 'm'));
    EXPECT_EQ(content.optionalBlocks, 5);
    // Written back: the same bytes, so the writer never makes a file the reader refuses.
    EXPECT_EQ(WriteNetworksFile(content), largest);

    QByteArray grown = largest;
    QBuffer ok(&grown);
    ASSERT_TRUE(ok.open(QIODevice::ReadOnly));
    const std::optional<QByteArray> read = ReadNetworksBytes(ok, message);
    ASSERT_TRUE(read.has_value()) << message.toStdString();
    EXPECT_EQ(*read, largest);

    grown.append('\0');
    QBuffer tooLarge(&grown);
    ASSERT_TRUE(tooLarge.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ReadNetworksBytes(tooLarge, message).has_value());
    EXPECT_EQ(tooLarge.pos(), 0) << "refused from its size, before reading";
    EXPECT_TRUE(message.startsWith(QStringLiteral("This is not a networks file: it is %1 bytes long").arg(grown.size())))
        << message.toStdString();

    // One picture more than the list holds is damage, with the reason.
    ASSERT_FALSE(ReadNetworksFile(Fx(OnePictureTooManyBody), content, message));
    EXPECT_EQ(message, "The networks file is damaged: its picture list goes on past the 1000 pictures a networks "
                       "file lists.");
    // The writer lists no more than that.
    ASSERT_TRUE(ReadNetworksFile(Fx(EmptyListBody), content, message));
    content.pictures.clear();
    for (int k = 0; k < 1001; ++k) content.pictures << QStringLiteral("%1.bmp").arg(k);
    NetworksContent back;
    ASSERT_TRUE(ReadNetworksFile(WriteNetworksFile(content), back, message)) << message.toStdString();
    EXPECT_EQ(back.pictures, content.pictures.mid(0, 1000));
}

// A file of a gigabyte is refused before a byte of it is read.
TEST(NetFileCodec, AGigabyteFileIsRefusedUnread) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("huge.net"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(qint64(1) << 30));  // sparse: no disk taken
    ASSERT_TRUE(f.seek(0));
    QString message;
    EXPECT_FALSE(ReadNetworksBytes(f, message).has_value());
    EXPECT_EQ(f.pos(), 0);
    EXPECT_EQ(message, QStringLiteral("This is not a networks file: it is 1073741824 bytes long, and the largest "
                                      "networks file (50 nets, 1000 units, 255 systems and 1000 pictures) has %1 "
                                      "bytes.")
                           .arg(MaxNetworksFileBytes));
}

TEST(NetFileCodec, MapFileMarkerReadsNothing) {
    const QByteArray bytes = Fx(MapMarkerBody);
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(bytes, content, message));
    EXPECT_EQ(content.layout, NetFileLayout::MapFile);
    EXPECT_EQ(content.model.nUnits(), 0);
}

TEST(NetFileCodec, WriterMatchesTheIndependentWriterByteForByte) {
    for (const char* call : WriterCalls) {
        SCOPED_TRACE(call);
        const QByteArray bytes = Fx(CallBody(call));
        NetworksContent content;
        QString message;
        ASSERT_TRUE(ReadNetworksFile(bytes, content, message)) << message.toStdString();
        const QByteArray written = WriteNetworksFile(content);
        EXPECT_EQ(written, bytes);
        NetworksContent again;
        ASSERT_TRUE(ReadNetworksFile(written, again, message));
        EXPECT_TRUE(again.model == content.model);
        EXPECT_EQ(again.coverage, content.coverage);
        EXPECT_EQ(again.pictures, content.pictures);
        EXPECT_EQ(again.mapFile, content.mapFile);
    }
}

TEST(NetFileCodec, OlderLayoutsAreWrittenInTheCurrentOne) {
    // The fixed layout's tables written back become the independent writer's current-layout file.
    const QByteArray fixed = Fx(CallBody("project('fixed')"));
    const QByteArray current = Fx(CallBody("project('current', 25, 50, 25)"));
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(fixed, content, message)) << message.toStdString();
    EXPECT_EQ(WriteNetworksFile(content), current);
}

TEST(NetFileCodec, NamesKeepEveryByte) {
    // Every byte value from 0x20 up, the code page's unassigned ones included, survives a round trip.
    QByteArray raw;
    for (int v = 0x20; v <= 0xFF; ++v) raw.append(static_cast<char>(v));
    EXPECT_EQ(ToNetText(FromNetText(raw)), raw);
    EXPECT_EQ(FromNetText(QByteArray("\x80\x9f\xe9", 3)), QString::fromUtf8("€Ÿé"));
    // Characters the code page cannot hold become '?'.
    EXPECT_EQ(ToNetText(QString::fromUtf8("a\u4e2db")), QByteArray("a?b"));
}

TEST(NetFileCodec, WrittenNamesArePaddedAndCut) {
    NetworksContent c;
    c.model.allocate(1, 10, 10);
    c.model.Units(1).Name = "A";  // shorter than the field
    c.model.Units(2).Name = QString(40, 'B');
    c.coverage = CoverageSettings{};
    const QByteArray bytes = WriteNetworksFile(c);
    EXPECT_EQ(bytes.mid(10 + 24, 20), QByteArray("A").leftJustified(20, ' '));
    EXPECT_EQ(bytes.mid(10 + 44 + 24, 20), QByteArray(20, 'B'));
    EXPECT_EQ(bytes.mid(10 + 44 * 2, 4), bytes.mid(10, 4)) << "records keep their 44 bytes";
}

}  // namespace
