// Values of a networks file outside the ranges the program's boxes give them: unit positions and
// elevations, member antenna heights and the nets' parameters, each refused with the file's damaged
// message, while values at the ends of their ranges are read as stored. The files come from the
// independent Python writer, with one value overwritten in place.
#include <gtest/gtest.h>

#include "NetFileCodec.h"
#include "NetFixtures.h"

using namespace orv;
using namespace orv::nettest;

namespace {

// A current-layout file of 3 nets, 10 units and 10 systems, `p` as a bytearray, with the offsets of
// the unit records, the net records, the member heights and the additional losses.
const char* const Current = R"(N, U, S = 3, 10, 10
p = bytearray(project('current', N, U, S))
units = 10; nets = 10 + 44*U + 50*S + 2*N*U
heights = len(p) - (4*N*U + U + 4*S + 7 + 8*N); extra = len(p) - 8*N
def unitf(k, field, v): struct.pack_into('<f', p, units + 44*(k - 1) + 4*field, v)
def netf(n, offset, v): struct.pack_into('<f', p, nets + 72*(n - 1) + offset, v)
def height(n, u, v): struct.pack_into('<f', p, heights + 4*((n - 1) + N*(u - 1)), v)
def loss(n, v): struct.pack_into('<d', p, extra + 8*(n - 1), v)
)";

struct Case {
    const char* change;  // Python statements after `Current` (or a whole body for other layouts)
    const char* says;    // a part of the message
};
const Case Refused[] = {
    {"unitf(2, 0, -3.3e19)", "unit 2 has no valid position"},
    {"unitf(2, 0, 8.3e11)", "unit 2 has no valid position"},
    {"unitf(4, 0, 360.5)", "unit 4 has no valid position"},
    {"unitf(3, 1, 90.01)", "unit 3 has no valid position"},
    {"unitf(3, 1, float('nan'))", "unit 3 has no valid position"},
    {"unitf(7, 2, -2.9e38); p[units + 44*6 + 15] = 255", "unit 7 has an elevation of -2.9e+38 m"},
    {"unitf(5, 2, 32768)", "unit 5 has an elevation of 32768 m"},
    {"unitf(5, 2, float('inf'))", "unit 5 has an elevation"},
    {"height(2, 3, 1e12)", "unit 3 has an antenna height of 1e+12 m in net 2"},
    {"height(3, 10, -0.5)", "unit 10 has an antenna height of -0.5 m in net 3"},
    {"height(1, 1, float('nan'))", "unit 1 has an antenna height of nan m in net 1"},
    {"netf(2, 10, float('nan'))", "net 2 has a ground permittivity of nan"},
    {"netf(1, 0, 1e30)", "net 1 has a minimum frequency of 1e+30"},
    {"netf(3, 4, 100001)", "net 3 has a maximum frequency of 100001"},
    {"netf(1, 14, -0.001)", "net 1 has a ground conductivity of -0.001"},
    {"netf(2, 18, 401)", "net 2 has a surface refractivity of 401"},
    {"netf(1, 26, 100.5)", "net 1 has a percentage of time of 100.5"},
    {"netf(2, 30, float('nan'))", "net 2 has a percentage of locations of nan"},
    {"netf(3, 34, -1)", "net 3 has a percentage of situations of -1"},
    {"loss(2, 1e300)", "net 2 has an additional loss of 1e+300"},
    {"loss(1, float('nan'))", "net 1 has an additional loss of nan"},
};
// The older layouts carry the same values.
const Case RefusedOlder[] = {
    {"p = bytearray(project('fixed')); struct.pack_into('<f', p, 4 + 44*9, 1e20); data = bytes(p)",
     "unit 10 has no valid position"},
    {"p = bytearray(project('oldest')); struct.pack_into('<f', p, 2 + len(MAPNAME) + 44*2, -400.0)\n"
     "data = bytes(p)",
     "unit 3 has no valid position"},
};
// Every value at an end of its range.
const char* const Edges = R"(unitf(1, 0, 360); unitf(1, 1, 90); unitf(2, 0, -360); unitf(2, 1, -90)
unitf(1, 2, -32768); unitf(2, 2, 32767)
height(1, 1, 99999); height(3, 10, 0)
netf(1, 0, 0); netf(1, 4, 100000); netf(2, 10, 10000); netf(2, 14, 0); netf(3, 18, 400)
netf(1, 26, 0); netf(2, 30, 100); netf(3, 34, 100)
loss(1, 100); loss(2, 0)
)";

QString Body(const QString& change) {
    return QString::fromLatin1(Current) + change + QStringLiteral("\ndata = bytes(p)\n");
}

const QByteArray& Fx(const QString& body) {
    static FixtureCache cache([] {
        QStringList all{Body(QString::fromLatin1(Edges)), Body(QString())};
        for (const Case& c : Refused) all << Body(QString::fromLatin1(c.change));
        for (const Case& c : RefusedOlder) all << QString::fromLatin1(c.change) + "\n";
        return all;
    }());
    return cache.get(body);
}

// A file of the oldest layout has no mark: its damage may as well mean it is no networks file.
void ExpectRefused(const QString& body, const char* says, bool oldest = false) {
    const QByteArray bytes = Fx(body);
    ASSERT_FALSE(bytes.isEmpty());
    NetworksContent content;
    QString message;
    EXPECT_FALSE(ReadNetworksFile(bytes, content, message));
    EXPECT_TRUE(message.startsWith(oldest ? "This is not a networks file: it does not begin with the mark of one, "
                                            "and as one of the oldest kind, without a mark, it is damaged: "
                                          : "The networks file is damaged: "))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String(says))) << message.toStdString();
}

}  // namespace

TEST(NetFileValues, ValuesOutsideTheirRangesAreRefused) {
    // The file untouched reads: every refusal below comes from the one value changed.
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(Fx(Body(QString())), content, message)) << message.toStdString();
    for (const Case& c : Refused) {
        SCOPED_TRACE(c.change);
        ExpectRefused(Body(QString::fromLatin1(c.change)), c.says);
    }
    for (const Case& c : RefusedOlder) {
        SCOPED_TRACE(c.change);
        ExpectRefused(QString::fromLatin1(c.change) + "\n", c.says, QString::fromLatin1(c.change).contains("oldest"));
    }
}

TEST(NetFileValues, ValuesAtTheEndsOfTheirRangesAreReadAsStored) {
    NetworksContent content;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(Fx(Body(QString::fromLatin1(Edges))), content, message))
        << message.toStdString();
    const NetworkModel& m = content.model;
    EXPECT_EQ(m.Units(1).Longitude, 360.0f);
    EXPECT_EQ(m.Units(1).Latitude, 90.0f);
    EXPECT_EQ(m.Units(2).Longitude, -360.0f);
    EXPECT_EQ(m.Units(2).Latitude, -90.0f);
    EXPECT_EQ(m.Units(1).Elevation, -32768.0f);
    EXPECT_EQ(m.Units(2).Elevation, 32767.0f);
    EXPECT_EQ(m.MemberHeight(1, 1), 99999.0f);
    EXPECT_EQ(m.MemberHeight(3, 10), 0.0f);
    EXPECT_EQ(m.Nets(1).MinFrequency, 0.0f);
    EXPECT_EQ(m.Nets(1).MaxFrequency, 100000.0f);
    EXPECT_EQ(m.Nets(2).Permittivity, 10000.0f);
    EXPECT_EQ(m.Nets(2).Conductivity, 0.0f);
    EXPECT_EQ(m.Nets(3).Refractivity, 400.0f);
    EXPECT_EQ(m.Nets(1).TimePercent, 0.0f);
    EXPECT_EQ(m.Nets(2).LocationPercent, 100.0f);
    EXPECT_EQ(m.Nets(3).SituationPercent, 100.0f);
    EXPECT_EQ(m.NetExtraLoss(1), 100.0);
    EXPECT_EQ(m.NetExtraLoss(2), 0.0);
    // Written back, they read again unchanged.
    NetworksContent again;
    ASSERT_TRUE(ReadNetworksFile(WriteNetworksFile(content), again, message)) << message.toStdString();
    EXPECT_EQ(again.model, content.model);
}
