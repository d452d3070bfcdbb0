// The link table over a flat test map with the real propagation library: qualities from margins
// set through the receiver thresholds, relaying by net kind, skipped pairs, failures and the stop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "AppSettings.h"
#include "LinkMatrixEngine.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"

using namespace orv;

namespace {

enum Kind : int16_t { Voice = 0, Star = 1, Cluster = 2 };
constexpr float kGround = 100.0f;  // m, the whole test map

class LinkMatrixTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetTaskState();
        SetTaskView(&view);
        SetTaskMeasure(TaskMeasure::UnitsUpper, [] { return std::optional<double>(Units.upper()); });
        MaxPflPts = 157;
        SRTMuse = 0;
        Setup(1, 10);
    }
    void TearDown() override {
        SetTaskView(nullptr);
        SetLinkMatrixComputer(nullptr);
        LinkMatrix.shrink();
        ResetTaskState();
        lib32::Unload();
    }

    // Fresh tables and a flat map of 101 x 101 cells of 1 km over 10..11 E, 50..51 N.
    void Setup(int nets, int units) {
        ResetNetworks();
        ResetMapData();
        ResetLinkState();
        AllocNetworks(static_cast<int16_t>(nets), static_cast<int16_t>(units), 10);
        MapGrid.allocate(101, 101);
        std::fill(MapGrid.cells().begin(), MapGrid.cells().end(), static_cast<int16_t>(kGround));
        MapBounds.lon1 = MapBounds.lon4 = 10.0f;
        MapBounds.lon2 = MapBounds.lon3 = 11.0f;
        MapBounds.lat3 = MapBounds.lat4 = 50.0f;
        MapBounds.lat1 = MapBounds.lat2 = 51.0f;
        MapInfo.heightKm = 100.0f;
        // Only the units a test places take part.
        for (int u = 1; u <= units; ++u) Units(u).Enabled = 0;
    }
    static void Net(int net, int16_t kind, int16_t maxRebroadcasts = 0, bool visible = true) {
        Nets(net).Topology = static_cast<int16_t>((visible ? 256 : 0) + kind);
        Nets(net).MaxRebroadcasts = maxRebroadcasts;
    }
    // An enabled unit on the ground at map cell (col, row).
    static void Place(int unit, float col, float row) {
        Units(unit).Longitude = 10.0f + col / 100.0f;
        Units(unit).Latitude = 50.0f + row / 100.0f;
        Units(unit).Elevation = kGround;
        Units(unit).Enabled = -1;
    }
    static void Join(int net, int unit, int role) {
        Membership(net, unit) = static_cast<uint8_t>(MemberBit | role);
    }

    // The worst margin of the pair as the library gives it for the far end of the map profile whose
    // ends stand on the units' own ground (or on the map's, with mapEnds).
    static double Margin(int a, int b, int net, bool mapEnds = false) {
        auto ctx = std::make_unique<LinkContext>();
        const int n = ProfileFromMap(*ctx, static_cast<int16_t>(a), static_cast<int16_t>(b));
        EXPECT_GT(n, 0);
        if (n < 1) return std::numeric_limits<double>::quiet_NaN();
        if (!mapEnds) {
            ctx->Profile[3] = Units(a).Elevation;
            ctx->Profile[static_cast<size_t>(n) + 3] = Units(b).Elevation;
        }
        EXPECT_TRUE(LoadLinkParams(*ctx, static_cast<int16_t>(a), static_cast<int16_t>(b),
                                   static_cast<int16_t>(net)));
        const LinkMargin m = RunLinkModel(*ctx, static_cast<int16_t>(a), static_cast<int16_t>(b),
                                          static_cast<int16_t>(net), 1);
        EXPECT_TRUE(m.ok) << m.failure.toStdString();
        return m.value;
    }
    // Moves the receiver threshold of `system` (used by both units) so that the pair's margin is
    // `target` dB.
    static void Tune(int a, int b, int net, double target, int system = 1) {
        const double now = Margin(a, b, net);
        Systems(system).RxThreshold += static_cast<float>(now - target);
        ASSERT_NEAR(Margin(a, b, net), target, 1e-3);
    }

    // Every byte of the table, net by net, row by row.
    static std::vector<uint8_t> TableBytes() {
        std::vector<uint8_t> bytes;
        for (int n = 1; n <= LinkMatrix.nets(); ++n)
            for (int a = 1; a <= LinkMatrix.units(); ++a)
                for (int b = 1; b <= LinkMatrix.units(); ++b) bytes.push_back(LinkMatrix(n, a, b));
        return bytes;
    }

    // Three nets (voice, star, cluster of up to 3 rebroadcasts) over hilly ground: 30 units, some
    // disabled, some in no net, roles spread so that every net has relays; net 3 is not visible.
    void HillyProject() {
        Setup(3, 30);
        for (int y = 0; y < 101; ++y)
            for (int x = 0; x < 101; ++x)
                MapGrid.at(x, y) = static_cast<int16_t>(std::lround(
                    250.0 + 180.0 * std::sin(0.21 * x + 0.7) * std::cos(0.17 * y) + 60.0 * std::sin(0.5 * (x + y))));
        Net(1, Voice);
        Net(2, Star);
        Net(3, Cluster, 3, false);
        uint32_t seed = 2024;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int u = 1; u <= 30; ++u) {
            const float col = 2.0f + 96.0f * next(), row = 2.0f + 96.0f * next();
            Place(u, col, row);
            Units(u).Elevation = MapGrid.at(static_cast<int>(std::lround(col)), static_cast<int>(std::lround(row)));
            if (u % 11 == 0) Units(u).Enabled = 0;
            if (u % 13 == 0) continue;  // in no net
            Join(1, u, u % 6 == 0 ? 2 : u % 4 == 0 ? 0 : 1);
            if (u % 2 == 1) Join(2, u, u == 1 ? 0 : 1);
            Join(3, u, u % 3 == 0 ? 0 : 1);
        }
        for (int s = 1; s <= Systems.upper(); ++s) {
            Systems(s).AntennaHeight = 8;
            Systems(s).RxThreshold = -95;
        }
        Nets(3).MinFrequency = Nets(3).MaxFrequency = 430;
    }

    testkit::RecordingTaskView view;
};

TEST_F(LinkMatrixTest, QualitiesFromAMarginRoundHalvesToEvenAndClamp) {
    struct Case {
        double margin;
        int direct, relay;
    };
    const Case cases[] = {
        {-0.5, 50, 50},  {-0.6, 49, 0},  {0.5, 50, 50},  {1.5, 52, 50},     {2.5, 52, 50},
        {-1.5, 48, 0},   {-2.5, 48, 0},  {49.0, 99, 50}, {49.5, 99, 50},    {60.0, 99, 50},
        {-48.5, 2, 0},   {-49.0, 1, 0},  {-60.0, 1, 0},  {40000.0, 99, 50}, {-40000.0, 1, 0},
        {1e300, 99, 50}, {-1e300, 1, 0}, {0.0, 50, 50},  {-0.0, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        const DirectEntry e = DirectEntryFor(c.margin);
        EXPECT_EQ(e.direct, c.direct);
        EXPECT_EQ(e.relay, c.relay);
    }
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        const DirectEntry e = DirectEntryFor(bad);
        EXPECT_EQ(e.direct, 1);
        EXPECT_EQ(e.relay, 0);
    }
}

TEST_F(LinkMatrixTest, DirectEntriesFollowTheModelsMargin) {
    struct Case {
        double margin;
        int direct, relay;
    };
    const Case cases[] = {
        {-0.45, 50, 50}, {-0.6, 49, 0},  {0.4, 50, 50},  {12.3, 62, 50}, {60.0, 99, 50},
        {-60.0, 1, 0},   {48.6, 99, 50}, {48.4, 98, 50}, {-48.6, 1, 0},  {-48.4, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.margin);
        Setup(1, 10);
        Net(1, Voice);
        Place(3, 20, 40);
        Place(8, 50, 60);  // 36 km away
        Join(1, 3, 0);
        Join(1, 8, 0);
        Tune(3, 8, 1, c.margin);
        ComputeLinkMatrix(true);
        ASSERT_EQ(LinkMatrix.nets(), 1);
        ASSERT_EQ(LinkMatrix.units(), 10);
        EXPECT_EQ(LinkMatrix(1, 8, 3), c.direct);
        EXPECT_EQ(LinkMatrix(1, 3, 8), c.relay);
    }
}

TEST_F(LinkMatrixTest, BeginsItsTaskAndLeavesItOpen) {
    Net(1, Voice);
    Place(1, 10, 10);
    Place(2, 30, 10);
    Join(1, 1, 0);
    Join(1, 2, 0);
    std::vector<int> percents;
    view.onPercent = [&](int p) { percents.push_back(p); };
    ConnectLinkMatrix();
    ASSERT_TRUE(HaveLinkMatrixComputer());
    EXPECT_TRUE(RunLinkMatrixComputer(false));
    EXPECT_EQ(TaskState, 20);
    EXPECT_TRUE(view.busy);
    EXPECT_EQ(view.lastStatus(), "Extracting elevation data and computing network links...");
    EXPECT_GE(LinkMatrix.direct(1, 1, 2), 1);
    // The bar moves forward with the first units up to the last but one of the ten.
    ASSERT_FALSE(percents.empty());
    for (size_t k = 1; k < percents.size(); ++k) EXPECT_GE(percents[k], percents[k - 1]);
    EXPECT_GE(percents.back(), 85);
    EndTask();
    EXPECT_EQ(view.lastStatus(), "Completed.");
}

TEST_F(LinkMatrixTest, RelayingDependsOnTheKindOfNet) {
    // Two members 80 km apart, a third half way between them.
    struct Case {
        const char* what;
        int16_t kind;
        int16_t maxRebroadcasts;
        int middleRole;
        bool middleEnabled;
        int ends;  // relay quality of the two ends
    };
    const Case cases[] = {
        {"voice, rebroadcast member", Voice, 0, 2, true, 49},
        {"voice, rebroadcast member disabled", Voice, 0, 2, false, 0},
        {"voice, command member", Voice, 0, 0, true, 0},
        {"star, master", Star, 3, 0, true, 0},
        {"cluster, node, one rebroadcast", Cluster, 1, 0, true, 49},
        {"cluster, node, no rebroadcasts", Cluster, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Setup(1, 10);
        Net(1, c.kind, c.maxRebroadcasts);
        Place(2, 10, 50);
        Place(5, 50, 50);
        Place(9, 90, 50);
        Join(1, 2, 1);
        Join(1, 5, c.middleRole);
        Join(1, 9, 1);
        Tune(2, 5, 1, 3.0);
        // The ends cannot hear each other.
        ASSERT_LT(Margin(2, 9, 1), -1.0);
        if (!c.middleEnabled) Units(5).Enabled = 0;
        ComputeLinkMatrix(true);
        // Both ends are in role 1: never a direct entry.
        EXPECT_EQ(LinkMatrix(1, 9, 2), 0);
        EXPECT_EQ(LinkMatrix(1, 2, 9), c.ends);
        if (c.middleEnabled) {
            EXPECT_EQ(LinkMatrix(1, 5, 2), 53);
            EXPECT_EQ(LinkMatrix(1, 2, 5), 50);
            EXPECT_EQ(LinkMatrix(1, 9, 5), DirectEntryFor(Margin(5, 9, 1)).direct);
            EXPECT_EQ(LinkMatrix(1, 5, 9), 50);
        } else {
            for (int other : {2, 9}) {
                EXPECT_EQ(LinkMatrix.direct(1, 5, other), 0);
                EXPECT_EQ(LinkMatrix.relay(1, 5, other), 0);
            }
        }
    }
}

TEST_F(LinkMatrixTest, OnlyVisibleNetsUnlessAllNets) {
    Setup(3, 10);
    Net(1, Voice);
    Net(2, Voice, 0, false);
    Net(3, Cluster, 2);
    Place(1, 10, 50);
    Place(2, 50, 50);
    Place(3, 90, 50);
    for (int net = 1; net <= 3; ++net) {
        Join(net, 1, 1);
        Join(net, 2, net == 3 ? 0 : 2);
        Join(net, 3, 1);
    }
    Tune(1, 2, 1, 5.0);
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        ComputeLinkMatrix(all);
        ASSERT_EQ(LinkMatrix.nets(), 3);
        for (int net : {1, 3}) {
            EXPECT_EQ(LinkMatrix.direct(net, 1, 2), 55) << net;
            EXPECT_EQ(LinkMatrix.relay(net, 1, 3), 49) << net;
        }
        EXPECT_EQ(LinkMatrix.direct(2, 1, 2), all ? 55 : 0);
        EXPECT_EQ(LinkMatrix.relay(2, 1, 2), all ? 50 : 0);
        EXPECT_EQ(LinkMatrix.relay(2, 1, 3), all ? 49 : 0);
    }
}

TEST_F(LinkMatrixTest, UnitsWithinHalfACellKeepZerosInEveryNet) {
    Setup(2, 10);
    Net(1, Voice);
    Net(2, Star);
    Place(1, 40.0f, 40.0f);
    Place(2, 40.3f, 40.2f);
    Place(3, 70.0f, 40.0f);
    // Command members and masters: nobody relays, so every entry is the direct pass's.
    for (int u = 1; u <= 3; ++u) {
        Join(1, u, 0);
        Join(2, u, 0);
    }
    Tune(1, 3, 1, 10.0);
    ComputeLinkMatrix(true);
    for (int net = 1; net <= 2; ++net) {
        SCOPED_TRACE(net);
        EXPECT_EQ(LinkMatrix(net, 2, 1), 0);
        EXPECT_EQ(LinkMatrix(net, 1, 2), 0);
        EXPECT_EQ(LinkMatrix(net, 3, 1), 60);
        EXPECT_EQ(LinkMatrix(net, 1, 3), 50);
        EXPECT_GE(LinkMatrix(net, 3, 2), 1);
    }
}

TEST_F(LinkMatrixTest, ProfileEndsStandOnTheUnitsOwnGround) {
    Net(1, Voice);
    Place(1, 20, 20);
    Place(2, 80, 70);
    // Ground the map does not know, under both ends.
    Units(1).Elevation = 400.0f;
    Units(2).Elevation = 700.0f;
    Join(1, 1, 0);
    Join(1, 2, 0);
    Tune(1, 2, 1, 5.2);
    // Reading the ends from the map would give another quality.
    ASSERT_GT(std::fabs(Margin(1, 2, 1, true) - 5.2), 2.0);
    ComputeLinkMatrix(true);
    EXPECT_EQ(LinkMatrix(1, 2, 1), 55);
    EXPECT_EQ(LinkMatrix(1, 1, 2), 50);
}

TEST_F(LinkMatrixTest, ModelFailureGivesDirectQualityOne) {
    Setup(2, 10);
    Net(1, Voice);
    Net(2, Voice);
    Place(1, 20, 20);
    Place(2, 40, 20);
    for (int net = 1; net <= 2; ++net) {
        Join(net, 1, 0);
        Join(net, 2, 0);
    }
    Tune(1, 2, 1, 8.0);
    MemberSystem(1, 2) = 0;  // no such system
    ComputeLinkMatrix(true);
    EXPECT_EQ(LinkMatrix(1, 2, 1), 1);
    EXPECT_EQ(LinkMatrix(1, 1, 2), 0);
    EXPECT_EQ(LinkMatrix(2, 2, 1), 58);
    EXPECT_EQ(LinkMatrix(2, 1, 2), 50);
}

TEST_F(LinkMatrixTest, MissingLibraryIsReportedOnceAndEveryLinkFails) {
    Setup(2, 10);
    Net(1, Voice);
    Net(2, Cluster, 2);
    for (int u = 1; u <= 4; ++u) {
        Place(u, 10.0f + 20.0f * u, 30.0f);
        Join(1, u, 0);
        Join(2, u, 0);
    }
    lib32::Unload();
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/no-such-library.so");
    testkit::ScriptedAnswers answers;
    ComputeLinkMatrix(true);
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("DLL error")) << answers.last().toStdString();
    for (int net = 1; net <= 2; ++net)
        for (int a = 1; a <= 4; ++a)
            for (int b = a + 1; b <= 4; ++b) {
                EXPECT_EQ(LinkMatrix.direct(net, a, b), 1) << net << ":" << a << "-" << b;
                EXPECT_EQ(LinkMatrix.relay(net, a, b), 0) << net << ":" << a << "-" << b;
            }
}

TEST_F(LinkMatrixTest, StopRequestLeavesTheTableAsFarAsFilled) {
    // Unit 1 rebroadcasts for the subordinates 3..6; unit 2 is a command member.
    const auto build = [] {
        Net(1, Voice);
        Place(1, 50, 50);
        Place(2, 50, 30);
        Join(1, 1, 2);
        Join(1, 2, 0);
        for (int u = 3; u <= 6; ++u) {
            Place(u, 50.0f + 15.0f * (u - 4.5f), 65.0f);
            Join(1, u, 1);
        }
        Tune(1, 3, 1, 6.0);
    };
    build();
    ComputeLinkMatrix(true);
    // Without a stop: unit 2's links and the relayed subordinates.
    for (int u = 3; u <= 6; ++u) EXPECT_GE(LinkMatrix.direct(1, 2, u), 1) << u;
    EXPECT_EQ(LinkMatrix.relay(1, 3, 6), 49);

    Setup(1, 10);
    build();
    ResetTaskState();
    bool posted = false;
    // The stop arrives as a queued event while the second unit is shown.
    view.onPercent = [&](int p) {
        if (p >= 20 && !posted) {
            posted = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { TaskState = 0; }, Qt::QueuedConnection);
        }
    };
    ComputeLinkMatrix(true);
    ASSERT_TRUE(posted);
    EXPECT_EQ(TaskState, 0);
    for (int u = 2; u <= 6; ++u) EXPECT_GE(LinkMatrix.direct(1, 1, u), 1) << u;
    for (int u = 3; u <= 6; ++u) EXPECT_EQ(LinkMatrix.direct(1, 2, u), 0) << u;
    for (int a = 3; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b) EXPECT_EQ(LinkMatrix.relay(1, a, b), 0) << a << "-" << b;
}

TEST_F(LinkMatrixTest, StopRequestBetweenTheNetsOfTheRelayPass) {
    // Two voice nets alike: unit 2 rebroadcasts for units 1 and 3. With three units, the pair 2, 3
    // is computed after the last stop test of the direct pass.
    Setup(2, 3);
    for (int net = 1; net <= 2; ++net) {
        Net(net, Voice);
        Join(net, 1, 1);
        Join(net, 2, 2);
        Join(net, 3, 1);
    }
    Place(1, 10, 50);
    Place(2, 50, 50);
    Place(3, 90, 50);
    Tune(1, 2, 1, 4.0);
    // Each time queued events run, the chain moves one link on: posted when the last first unit
    // (unit 2 of 3) is shown, it passes the direct pass's last stop test and the first net's and
    // stops at the second net's.
    int links = 0;
    std::function<void()> chain = [&] {
        if (++links == 3) {
            TaskState = 0;
            return;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), chain, Qt::QueuedConnection);
    };
    bool posted = false;
    view.onPercent = [&](int p) {
        if (p < 60 || posted) return;
        posted = true;
        QMetaObject::invokeMethod(QCoreApplication::instance(), chain, Qt::QueuedConnection);
    };
    ComputeLinkMatrix(true);
    ASSERT_EQ(links, 3);
    EXPECT_EQ(TaskState, 0);
    for (int net = 1; net <= 2; ++net) {
        SCOPED_TRACE(net);
        EXPECT_EQ(LinkMatrix.direct(net, 1, 2), 54);
        EXPECT_GE(LinkMatrix.direct(net, 2, 3), 1);
    }
    EXPECT_EQ(LinkMatrix.relay(1, 1, 3), 49);
    EXPECT_EQ(LinkMatrix.relay(2, 1, 3), 0);
}

TEST_F(LinkMatrixTest, UnitNumbersBeyondAByteAreRelayed) {
    Setup(1, 300);
    Net(1, Voice);
    Place(7, 10, 50);
    Place(260, 50, 50);
    Place(290, 90, 50);
    Join(1, 7, 1);
    Join(1, 260, 2);
    Join(1, 290, 1);
    // Unit 4 shares its low byte with 260 but is no member.
    Place(4, 50, 20);
    Tune(7, 260, 1, 2.0);
    ComputeLinkMatrix(true);
    EXPECT_EQ(LinkMatrix.direct(1, 7, 260), 52);
    EXPECT_EQ(LinkMatrix.relay(1, 7, 260), 50);
    EXPECT_EQ(LinkMatrix.relay(1, 260, 290), 50);
    EXPECT_EQ(LinkMatrix.relay(1, 7, 290), 49);
    EXPECT_EQ(LinkMatrix.direct(1, 7, 290), 0);
    EXPECT_EQ(LinkMatrix.relay(1, 4, 7), 0);
}

TEST_F(LinkMatrixTest, OneThreadAndSeveralGiveTheSameTable) {
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        HillyProject();
        ComputeLinkMatrix(all, 1);
        const std::vector<uint8_t> one = TableBytes();
        // The project is rich enough to tell tables apart: links that reach and links that do not,
        // and pairs served only through relays, in both kinds of relaying net.
        int reached = 0, failed = 0, relayed = 0;
        for (int n = 1; n <= 3; ++n)
            for (int a = 1; a <= 30; ++a)
                for (int b = a + 1; b <= 30; ++b) {
                    const int d = LinkMatrix.direct(n, a, b), r = LinkMatrix.relay(n, a, b);
                    if (d >= 50) ++reached;
                    if (d >= 1 && d < 50) ++failed;
                    if (r >= 1 && r < 50) ++relayed;
                }
        EXPECT_GT(reached, 20);
        EXPECT_GT(failed, 20);
        EXPECT_GT(relayed, 5);
        if (!all) {
            EXPECT_EQ(LinkMatrix.direct(3, 3, 6), 0);
            EXPECT_EQ(LinkMatrix.relay(3, 3, 6), 0);
        }
        for (int threads : {6, 2, 0}) {
            SCOPED_TRACE(threads);
            ComputeLinkMatrix(all, threads);
            EXPECT_EQ(TableBytes(), one);
        }
    }
}

TEST_F(LinkMatrixTest, StopWithSeveralThreadsKeepsTheRowsDone) {
    HillyProject();
    ComputeLinkMatrix(true, 1);
    const LinkMatrixTable whole = LinkMatrix;
    for (int stopAt : {1, 7, 18}) {
        SCOPED_TRACE(stopAt);
        ResetTaskState();
        // The stop arrives as a queued event while first unit stopAt is shown (30 units: the bar
        // shows c * 100 / 30 per cent).
        const int percent = stopAt * 100 / 30;
        bool posted = false;
        view.onPercent = [&](int p) {
            if (p >= percent && !posted) {
                posted = true;
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [] { TaskState = 0; }, Qt::QueuedConnection);
            }
        };
        ComputeLinkMatrix(true, 6);
        view.onPercent = nullptr;
        ASSERT_TRUE(posted);
        EXPECT_EQ(TaskState, 0);
        int kept = 0;
        for (int n = 1; n <= 3; ++n)
            for (int i = 1; i <= 30; ++i)
                for (int j = i + 1; j <= 30; ++j) {
                    // Rows before the stop as the whole run's direct pass left them; no relay pass.
                    const int d = LinkMatrix(n, j, i), r = LinkMatrix(n, i, j);
                    if (i < stopAt) {
                        EXPECT_EQ(d, whole(n, j, i)) << n << ":" << i << "-" << j;
                        EXPECT_EQ(r, d >= 50 ? 50 : 0) << n << ":" << i << "-" << j;
                        kept += d != 0;
                    } else {
                        EXPECT_EQ(d, 0) << n << ":" << i << "-" << j;
                        EXPECT_EQ(r, 0) << n << ":" << i << "-" << j;
                    }
                }
        if (stopAt > 1) {
            EXPECT_GT(kept, 0);
        }
    }
}

TEST_F(LinkMatrixTest, UnitsMovedWhileTheTableIsComputedDoNotChangeIt) {
    // Every unit jumps across the map and the systems change.
    const auto move = [] {
        for (int u = 1; u <= Units.upper(); ++u) {
            Units(u).Longitude = 10.0f + std::fmod(Units(u).Longitude - 10.0f + 0.37f, 1.0f);
            Units(u).Elevation += 25.0f;
        }
        Systems(1).RxThreshold += 3.0f;
    };
    HillyProject();
    ComputeLinkMatrix(true, 1);
    const std::vector<uint8_t> still = TableBytes();
    HillyProject();
    move();
    ComputeLinkMatrix(true, 1);
    ASSERT_NE(TableBytes(), still);
    for (int threads : {1, 6}) {
        SCOPED_TRACE(threads);
        HillyProject();
        // Live positions arrive while the bar moves; the table is the one of the project as it was
        // when the run began.
        bool begun = false;
        view.onPercent = [&](int) {
            // The first is the task's start, before the run takes its copy.
            if (std::exchange(begun, true)) move();
        };
        ComputeLinkMatrix(true, threads);
        view.onPercent = nullptr;
        EXPECT_EQ(TableBytes(), still);
    }
}

TEST_F(LinkMatrixTest, MissingLibraryIsReportedOnceWithSeveralThreads) {
    HillyProject();
    lib32::Unload();
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/no-such-library.so");
    testkit::ScriptedAnswers answers;
    ComputeLinkMatrix(true, 6);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("DLL error")) << answers.last().toStdString();
    int failed = 0;
    for (int n = 1; n <= 3; ++n)
        for (int a = 1; a <= 30; ++a)
            for (int b = a + 1; b <= 30; ++b) {
                EXPECT_TRUE(LinkMatrix.direct(n, a, b) <= 1) << n << ":" << a << "-" << b;
                EXPECT_EQ(LinkMatrix.relay(n, a, b), 0) << n << ":" << a << "-" << b;
                failed += LinkMatrix.direct(n, a, b) == 1;
            }
    EXPECT_GT(failed, 100);
}

}  // namespace
