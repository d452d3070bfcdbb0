// Line classes of network links: margins against the thresholds, relay counts of cluster nets,
// switched-off colours, and how the classes of several nets combine.
#include <gtest/gtest.h>

#include "LinkClasses.h"
#include "LinkMatrix.h"
#include "NetModel.h"

using namespace orv;

namespace {

constexpr int16_t Visible = 256;
constexpr int16_t Voice = 0, Star = 1, Cluster = 2;

uint8_t Direct(int marginDb) {
    return static_cast<uint8_t>(50 + marginDb);
}

TEST(LinkClass, MarginsAgainstTheDefaultThresholds) {
    const struct {
        int fromDb, toDb, linkClass;
    } cases[] = {{-49, -7, 1}, {-6, -4, 2}, {-3, 2, 3}, {3, 5, 4}, {6, 8, 5}, {9, 49, 6}};
    for (const auto& c : cases)
        for (int m = c.fromDb; m <= c.toDb; ++m)
            EXPECT_EQ(NetLinkClass(Direct(m), 0, false, DefaultLinkStyle), c.linkClass) << m << " dB";
}

TEST(LinkClass, OwnThresholds) {
    // Yellow from -10 dB, green from +10 dB.
    const LinkStyleBytes style{0x80 | 40, 0x80 | 60, 0x80};
    const struct {
        int direct, linkClass;
    } cases[] = {{1, 1},  {36, 1}, {37, 2}, {39, 2}, {40, 3}, {59, 3},
                 {60, 4}, {62, 4}, {63, 5}, {66, 6}, {99, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(NetLinkClass(static_cast<uint8_t>(c.direct), 0, false, style), c.linkClass) << c.direct;
    // Yellow threshold at the green one: no yellow band.
    const LinkStyleBytes noYellow{0x80 | 50, 0x80 | 50, 0x80};
    EXPECT_EQ(NetLinkClass(49, 0, false, noYellow), 2);
    EXPECT_EQ(NetLinkClass(50, 0, false, noYellow), 4);
}

TEST(LinkClass, ClusterNetsCountRebroadcasts) {
    struct {
        uint8_t relay;
        int linkClass;
    } cases[] = {{50, 6}, {49, 5}, {48, 4}, {45, 4}, {1, 4}, {0, 2}};
    for (int direct = 1; direct <= 99; ++direct) {
        for (const auto& c : cases)
            EXPECT_EQ(NetLinkClass(static_cast<uint8_t>(direct), c.relay, true, DefaultLinkStyle),
                      c.linkClass)
                << "direct " << direct << " relay " << int(c.relay);
    }
}

TEST(LinkClass, WhichNetsRateByRelay) {
    NetRecord net;
    const struct {
        int16_t topology, maxRebroadcasts;
        bool byRelay;
    } cases[] = {{Visible + Cluster, 2, true},  {Cluster, 1, true},
                 {Visible + Cluster, 0, false}, {Visible + Star, 3, false},
                 {Visible + Voice, 3, false},   {Visible + 0x100 + Cluster, 1, true}};
    for (const auto& c : cases) {
        net.Topology = c.topology;
        net.MaxRebroadcasts = c.maxRebroadcasts;
        EXPECT_EQ(RatesByRelay(net), c.byRelay) << c.topology << " " << c.maxRebroadcasts;
    }
    // Rated by margin, a cluster net without relays shows yellow.
    net.Topology = Visible + Cluster;
    net.MaxRebroadcasts = 0;
    EXPECT_EQ(NetLinkClass(Direct(0), 0, RatesByRelay(net), DefaultLinkStyle), 3);
}

TEST(LinkClass, SwitchedOffColoursGiveNoLine) {
    const LinkStyleBytes redOff{47, 0x80 | 53, 0x80};
    const LinkStyleBytes yellowOff{0x80 | 47, 53, 0x80};
    const LinkStyleBytes greenOff{0x80 | 47, 0x80 | 53, 0x01};
    EXPECT_EQ(NetLinkClass(Direct(-10), 0, false, redOff), 0);
    EXPECT_EQ(NetLinkClass(Direct(-5), 0, false, redOff), 0);
    EXPECT_EQ(NetLinkClass(Direct(0), 0, false, redOff), 3);
    EXPECT_EQ(NetLinkClass(Direct(0), 0, false, yellowOff), 0);
    EXPECT_EQ(NetLinkClass(Direct(-5), 0, false, yellowOff), 2);
    EXPECT_EQ(NetLinkClass(Direct(10), 0, false, greenOff), 0);
    EXPECT_EQ(NetLinkClass(Direct(10), 0, false, yellowOff), 6);
    // The dark background bit is no colour.
    EXPECT_EQ(NetLinkClass(Direct(10), 0, false, LinkStyleBytes{0x80 | 47, 0x80 | 53, 0x81}), 6);
    // Cluster nets: unreachable is red, reachable green.
    EXPECT_EQ(NetLinkClass(Direct(0), 0, true, redOff), 0);
    EXPECT_EQ(NetLinkClass(Direct(0), 49, true, greenOff), 0);
    EXPECT_EQ(NetLinkClass(Direct(0), 49, true, redOff), 5);
}

TEST(LinkClass, NotComputedIsNoClassAtAll) {
    for (bool byRelay : {false, true}) {
        EXPECT_FALSE(NetLinkClass(0, 50, byRelay, DefaultLinkStyle).has_value());
        EXPECT_FALSE(NetLinkClass(0, 0, byRelay, LinkStyleBytes{0, 0, 0}).has_value());
    }
    EXPECT_TRUE(NetLinkClass(1, 0, false, LinkStyleBytes{0, 0, 0}).has_value());
}

class PairClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        nets.allocate(3);
        for (NetRecord& n : nets.elements()) n.Topology = Visible + Voice;
        matrix.allocate(3, 4);
    }
    // Units a < b of net n: the direct value below the diagonal, the relay value above it.
    void set(int n, int a, int b, uint8_t direct, uint8_t relay = 0) {
        matrix(n, b, a) = direct;
        matrix(n, a, b) = relay;
    }
    int pair(int a, int b, const LinkStyleBytes& style = DefaultLinkStyle) {
        return PairLinkClass(matrix, nets, a, b, style);
    }
    NetTable1<NetRecord> nets;
    LinkMatrixTable matrix;
};

TEST_F(PairClassTest, TheWorstNetDecides) {
    set(1, 2, 4, Direct(7));   // 5
    set(2, 2, 4, Direct(-5));  // 2
    EXPECT_EQ(pair(2, 4), 2);
    // The pair read either way round.
    EXPECT_EQ(pair(4, 2), 2);
    // The other triangle of the table belongs to the relay values: a direct value there is not read.
    matrix(3, 2, 4) = Direct(-20);
    EXPECT_EQ(pair(2, 4), 2);
    // Nets that did not compute the pair are passed over.
    set(1, 1, 3, 0);
    set(3, 1, 3, Direct(4));
    EXPECT_EQ(pair(1, 3), 4);
    // No net computed it: no line.
    EXPECT_EQ(pair(1, 2), 0);
}

TEST_F(PairClassTest, HiddenNetsAreNotDrawn) {
    set(1, 1, 2, Direct(10));
    set(2, 1, 2, Direct(-10));
    nets(2).Topology = Voice;
    EXPECT_EQ(pair(1, 2), 6);
    nets(1).Topology = Star;
    EXPECT_EQ(pair(1, 2), 0);
}

TEST_F(PairClassTest, ASwitchedOffColourFirstIsReplacedLaterItRemovesTheLine) {
    const LinkStyleBytes yellowOff{0x80 | 47, 53, 0x80};
    set(1, 1, 2, Direct(0));  // yellow, switched off
    set(2, 1, 2, Direct(7));  // 5
    EXPECT_EQ(pair(1, 2, yellowOff), 5);
    set(1, 1, 2, Direct(7));
    set(2, 1, 2, Direct(0));
    EXPECT_EQ(pair(1, 2, yellowOff), 0);
}

TEST_F(PairClassTest, ClusterAndVoiceNetsTogether) {
    nets(1).Topology = Visible + Cluster;
    nets(1).MaxRebroadcasts = 2;
    set(1, 1, 2, Direct(-20), 50);  // direct in the cluster: 6, whatever the margin
    set(2, 1, 2, Direct(4));        // 4
    EXPECT_EQ(pair(1, 2), 4);
    set(1, 3, 4, Direct(20), 0);  // unreachable in the cluster: 2
    set(2, 3, 4, Direct(20));     // 6
    EXPECT_EQ(pair(3, 4), 2);
}

}  // namespace
