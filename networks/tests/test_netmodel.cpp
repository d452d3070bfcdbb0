// The network tables: allocation defaults, names, element order, role names and member look-ups.
#include <gtest/gtest.h>

#include "NetModel.h"

using namespace orv;

namespace {

// The tables are global, so each test starts from and leaves behind the reset state. Tests
// allocate the sizes they need themselves.
class NetModelTest : public ::testing::Test {
protected:
    void SetUp() override { ResetNetworks(); }
    void TearDown() override { ResetNetworks(); }
};

TEST_F(NetModelTest, DefaultNamesArePaddedNumbers) {
    struct Case {
        int nets, units, systems;
    };
    // The sizes run from 1 net with 10 units up to 50 nets with 1000 units, so the numbers in the
    // names have one to four digits.
    for (const Case c : {Case{1, 10, 10}, Case{50, 1000, 255}, Case{25, 50, 25}}) {
        AllocNetworks(c.nets, c.units, c.systems);
        ASSERT_EQ(NetModel.nNets(), c.nets);
        ASSERT_EQ(NetModel.nUnits(), c.units);
        ASSERT_EQ(NetModel.nSystems(), c.systems);
        // The number is right-aligned in a field of 5 (units), 4 (systems), 3 (nets) after the word.
        for (int i : {1, 9, 10, c.units}) {
            const QString digits = QString::number(i);
            // Builds the nine characters expected at the front. For 9 that is "Unit", four spaces
            // and "9"; for 1000 it is "Unit", one space and "1000".
            const QString want = "Unit" + QString(5 - digits.size(), ' ') + digits;
            EXPECT_EQ(Units(i).Name.trimmed(), want.trimmed());
            EXPECT_EQ(Units(i).Name.left(9), want) << i;
            // The rest of the field must be filled up, as the stored name has its full length
            // whatever the number.
            EXPECT_EQ(Units(i).Name.size(), UnitRecord::NameLength);
        }
        for (int i : {1, c.systems}) {
            const QString digits = QString::number(i);
            EXPECT_EQ(Systems(i).Name.left(10), "System" + QString(4 - digits.size(), ' ') + digits);
            EXPECT_EQ(Systems(i).Name.size(), SystemRecord::NameLength);
        }
        for (int i : {1, c.nets}) {
            const QString digits = QString::number(i);
            EXPECT_EQ(Nets(i).Name.left(6), "Net" + QString(3 - digits.size(), ' ') + digits);
            EXPECT_EQ(Nets(i).Name.size(), NetRecord::NameLength);
        }
    }
}

// Written-out strings check the padding without the field arithmetic used in the test above.
TEST_F(NetModelTest, NamesOfTheLimitExamples) {
    AllocNetworks(1, 10, 10);
    EXPECT_EQ(Nets(1).Name.trimmed(), QString("Net  1"));
    EXPECT_EQ(Units(10).Name.trimmed(), QString("Unit   10"));
    EXPECT_EQ(Systems(10).Name.trimmed(), QString("System  10"));
    AllocNetworks(50, 1000, 255);
    EXPECT_EQ(Units(1000).Name.trimmed(), QString("Unit 1000"));
    EXPECT_EQ(Systems(255).Name.trimmed(), QString("System 255"));
    EXPECT_EQ(Nets(50).Name.trimmed(), QString("Net 50"));
    EXPECT_EQ(Units(1).Name.trimmed(), QString("Unit    1"));
}

TEST_F(NetModelTest, AllocationDefaults) {
    // Set away from 1 to show that allocating also moves the current unit back to the first one.
    CurrentUnit = 7;
    AllocNetworks(3, 12, 11);
    EXPECT_EQ(CurrentUnit, 1);
    for (int u = 1; u <= 12; ++u) {
        const UnitRecord& r = Units(u);
        EXPECT_EQ(r.Enabled, -1);
        EXPECT_EQ(r.ForeColor, 0xFFFFFFu);
        EXPECT_EQ(r.BackColor, 0u);
        EXPECT_EQ(r.Style, 0);
        EXPECT_EQ(r.Locked, 0);
        EXPECT_EQ(r.Longitude, 0.0f);
        EXPECT_EQ(r.Latitude, 0.0f);
        EXPECT_EQ(r.Elevation, 0.0f);
        // A unit at longitude 0 and latitude 0 counts as not yet placed.
        EXPECT_FALSE(r.placed());
        EXPECT_EQ(UnitIcon(u), 0);
        EXPECT_EQ(UnitFlags(u), 0);
        EXPECT_EQ(UnitAntennaAzimuth(u), 0.0f);
        EXPECT_TRUE(UnitAntennaFile(u).isEmpty());
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(Membership(n, u), 0);
            // A new member cell points to system 1, not 0, so it names an existing system from the
            // start.
            EXPECT_EQ(MemberSystem(n, u), 1);
            EXPECT_EQ(MemberHeight(n, u), 0.0f);
        }
    }
    for (int s = 1; s <= 11; ++s) {
        EXPECT_EQ(Systems(s).TxPower, 10.0f);
        EXPECT_EQ(Systems(s).RxThreshold, -107.0f);
        EXPECT_EQ(Systems(s).LineLoss, 0.5f);
        EXPECT_EQ(Systems(s).AntennaGain, 2.0f);
        EXPECT_EQ(Systems(s).AntennaHeight, 2.0f);
        EXPECT_EQ(SystemCableLoss(s), 0.0f);
    }
    for (int n = 1; n <= 3; ++n) {
        const NetRecord& r = Nets(n);
        // 256 is the visible bit with topology 0 beneath it, so a new net is shown at once.
        EXPECT_EQ(r.Topology, 256);
        EXPECT_TRUE(r.visible());
        EXPECT_EQ(r.MinFrequency, 144.0f);
        EXPECT_EQ(r.MaxFrequency, 148.0f);
        EXPECT_EQ(r.Polarization, 1);
        EXPECT_EQ(r.Permittivity, 15.0f);
        EXPECT_EQ(r.Conductivity, 0.005f);
        EXPECT_EQ(r.Refractivity, 301.0f);
        EXPECT_EQ(r.Climate, 5);
        EXPECT_EQ(r.Variability, 3);
        EXPECT_EQ(r.TimePercent, 50.0f);
        EXPECT_EQ(r.LocationPercent, 50.0f);
        EXPECT_EQ(r.SituationPercent, 50.0f);
        EXPECT_EQ(r.MaxRebroadcasts, 0);
        EXPECT_EQ(NetExtraLoss(n), 0.0);
    }
}

TEST_F(NetModelTest, ReallocationDiscardsOldContents) {
    AllocNetworks(2, 10, 10);
    Units(3).Longitude = 5;
    Membership(2, 3) = MemberBit | 1;
    MemberHeight(1, 4) = 9;
    UnitFlags(2) = 3;
    // The sizes are the same as before. Allocation must clear the tables even when nothing about
    // their shape changes.
    AllocNetworks(2, 10, 10);
    EXPECT_EQ(Units(3).Longitude, 0.0f);
    EXPECT_EQ(Membership(2, 3), 0);
    EXPECT_EQ(MemberHeight(1, 4), 0.0f);
    EXPECT_EQ(UnitFlags(2), 0);
}

TEST_F(NetModelTest, TwoDimensionalTablesVaryFastestInTheNet) {
    AllocNetworks(3, 10, 10);
    Membership(2, 1) = 11;
    Membership(1, 2) = 22;
    Membership(3, 4) = 33;
    // Reads the storage in its raw order. With 3 nets, net n of unit u is at (n - 1) + 3 * (u -
    // 1), so the three values are expected at elements 1, 3 and 11.
    const auto& e = Membership.elements();
    EXPECT_EQ(e[(2 - 1) + 3 * (1 - 1)], 11);
    EXPECT_EQ(e[(1 - 1) + 3 * (2 - 1)], 22);
    EXPECT_EQ(e[(3 - 1) + 3 * (4 - 1)], 33);
}

TEST_F(NetModelTest, SetNetDefaultsKeepsNameAndHopsAndIgnoresOutsiders) {
    AllocNetworks(2, 10, 10);
    Nets(2).Name = FixedName("Mine", NetRecord::NameLength);
    Nets(2).MaxRebroadcasts = 4;
    // Without the visible bit this net is hidden. Setting the defaults turns it back into a
    // visible one with topology 0.
    Nets(2).Topology = 2;
    Nets(2).Climate = 1;
    SetNetDefaults(2);
    EXPECT_EQ(Nets(2).Name.trimmed(), QString("Mine"));
    EXPECT_EQ(Nets(2).MaxRebroadcasts, 4);
    EXPECT_EQ(Nets(2).Topology, 256);
    EXPECT_EQ(Nets(2).Climate, 5);
    // Comparing the whole model proves that a net number outside 1 to 2 changes nothing in any
    // table, not just in the nets.
    const NetworkModel before = NetModel;
    SetNetDefaults(0);
    SetNetDefaults(3);
    SetNetDefaults(-1);
    EXPECT_TRUE(NetModel == before);
}

TEST_F(NetModelTest, RoleNamesByTopology) {
    struct Case {
        int16_t topology;
        const char* name;
        const char* r0;
        const char* r1;
        const char* r2;
    };
    // Topologies 0 and 1 have names of their own, and the other values tried here, negative ones
    // included, read as Cluster. The third role is empty where the topology has only two.
    const Case cases[] = {
        {0, "Voice", "Command", "Subordinate", "Rebroadcast"},
        {1, "Star", "Master", "Slave", ""},
        {2, "Cluster", "Node", "Terminal", ""},
        {5, "Cluster", "Node", "Terminal", ""},
        {-1, "Cluster", "Node", "Terminal", ""},
    };
    for (const Case& c : cases) {
        CurrentTopology = c.topology;
        // This call comes before RoleNames is read, so that the roles belong to the topology just
        // set. Keep the order.
        EXPECT_EQ(NetRoleNames(), QString(c.name)) << c.topology;
        EXPECT_EQ(RoleNames[0], QString(c.r0));
        EXPECT_EQ(RoleNames[1], QString(c.r1));
        EXPECT_EQ(RoleNames[2], QString(c.r2));
    }
}

TEST_F(NetModelTest, MemberAntennaHeightAndLineLoss) {
    struct Case {
        float memberHeight, systemHeight, lineLoss, cableLoss;
        float wantHeight, wantLoss;
    };
    // The loss is the line loss plus the height difference times the cable loss, not below 0. The
    // first case gives 1.5 + 10 * 0.1 = 2.5. The third would give 3 - 19 * 0.5 = -6.5 and is
    // floored. The last would be floored too if its negative height were counted, but it keeps the
    // plain 3.
    const Case cases[] = {
        {12, 2, 1.5f, 0.1f, 12, 1.5f + (12 - 2) * 0.1f},  // raised antenna adds cable
        {0, 2, 1.5f, 0.1f, 2, 1.5f},                      // no override: the system's values
        {1, 20, 3, 0.5f, 1, 0},                           // lower antenna: loss floored at 0
        {15, 20, 3, 0.5f, 15, 3 - 5 * 0.5f},              // lower antenna, partly saved
        {-4, 20, 3, 0.5f, -4, 3},                         // negative override: no cable loss
    };
    for (const Case& c : cases) {
        // A new allocation for each case removes the values of the case before.
        AllocNetworks(2, 10, 10);
        // Net 2, unit 3 and system 4 are all different, so swapped indices cannot give the right
        // answer by chance.
        MemberSystem(2, 3) = 4;
        Systems(4).AntennaHeight = c.systemHeight;
        Systems(4).LineLoss = c.lineLoss;
        SystemCableLoss(4) = c.cableLoss;
        MemberHeight(2, 3) = c.memberHeight;
        EXPECT_FLOAT_EQ(MemberAntennaHeight(2, 3), c.wantHeight) << c.memberHeight;
        EXPECT_FLOAT_EQ(MemberLineLoss(2, 3), c.wantLoss) << c.memberHeight;
    }
}

TEST_F(NetModelTest, MemberLookUpsOutsideTheTablesAnswerZero) {
    AllocNetworks(2, 10, 10);
    // With every system at 7, an answer of 0 can only come from the range check and not from the
    // data.
    for (int s = 1; s <= 10; ++s) Systems(s).AntennaHeight = 7;
    EXPECT_EQ(MemberAntennaHeight(0, 1), 0.0f);
    EXPECT_EQ(MemberAntennaHeight(1, 0), 0.0f);
    EXPECT_EQ(MemberAntennaHeight(3, 1), 0.0f);
    EXPECT_EQ(MemberAntennaHeight(1, 11), 0.0f);
    EXPECT_EQ(MemberLineLoss(0, 1), 0.0f);
    EXPECT_EQ(MemberLineLoss(1, 11), 0.0f);
    // A member system beyond the system table.
    MemberSystem(1, 1) = 200;
    EXPECT_EQ(MemberAntennaHeight(1, 1), 0.0f);
    EXPECT_EQ(MemberLineLoss(1, 1), 0.0f);
    // Unit 2 still has default system 1 and gets its 7, so the zeros above concern unit 1 alone.
    EXPECT_EQ(MemberAntennaHeight(1, 2), 7.0f);
}

TEST_F(NetModelTest, CoverageDefaultsLeaveUnitAndContourColour) {
    CoverageSettings c;
    // The unit and the contour colour get values that must survive the call, while the range of 7
    // must be replaced by 100.
    c.ThresholdUnit = 3;
    c.ContourColor = 0x123456;
    c.MaxRange = 7;
    SetCoverageDefaults(c);
    EXPECT_EQ(c.ThresholdUnit, 3);
    EXPECT_EQ(c.ContourColor, 0x123456u);
    EXPECT_EQ(c.MaxRange, 100.0f);
    EXPECT_EQ(c.AzimuthMax, 360.0f);
    EXPECT_EQ(c.AzimuthStep, 1.0f);
    EXPECT_EQ(c.Threshold, -107.0f);
    EXPECT_EQ(c.FillArea, -1);
    EXPECT_EQ(c.FillColor, 65535u);
    EXPECT_EQ(c.VisualFillColor, 65535u);
    EXPECT_EQ(c.ContourLine, 0);
    EXPECT_EQ(c.SensorHeight, 2.0f);
    EXPECT_EQ(c.TargetHeight, 2.0f);
    EXPECT_EQ(c.MinRange, 0.01f);
    // The empty file name is a field of 20 spaces, so isEmpty() would not recognize it.
    EXPECT_EQ(c.AntennaFile, QString(20, ' '));
}

TEST_F(NetModelTest, VisibleMembership) {
    AllocNetworks(2, 10, 10);
    Membership(1, 5) = MemberBit;
    EXPECT_TRUE(NetModel.memberOfVisibleNet(5));
    // Clearing the topology also clears the visible bit. The membership itself remains, but a
    // hidden net no longer counts.
    Nets(1).Topology = 0;  // hidden
    EXPECT_FALSE(NetModel.memberOfVisibleNet(5));
    // Net 2 is still visible here, so only the missing member bit can make the answer false.
    Membership(2, 6) = 2;  // role kept, not a member
    EXPECT_FALSE(NetModel.memberOfVisibleNet(6));
}

}  // namespace
