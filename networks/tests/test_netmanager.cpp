// The network manager: associations from each point of view, selecting across the two lists with
// the arrow, remembered rows, and the enlargement of the tables that keeps their contents.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "NetModel.h"
#include "ScriptedAnswers.h"
#include "frmManager.h"

using namespace orv;
using orv::testkit::ScriptedAnswers;

namespace {

QStringList Rows(QListWidget* l) {
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}
// Gives the selected rows as zero-based numbers in ascending order, whatever order they were
// selected in, so a test can compare them with a plain list.
QList<int> Selected(QListWidget* l) {
    QList<int> r;
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) r << i;
    return r;
}

// The network tables, CurrentNet and NetChanged are globals that the manager window and
// BuildAssociations read, so they are filled before a test and reset after it.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        AllocNetworks(3, 10, 10);
        // The expectations compare with a bare "U4", so the lists have to show names without the
        // fill of the fixed-length field.
        for (int u = 1; u <= 10; ++u) Units(u).Name = FixedName(QStringLiteral("U%1").arg(u), 20);
        for (int s = 1; s <= 10; ++s) Systems(s).Name = FixedName(QStringLiteral("S%1").arg(s), 30);
        for (int n = 1; n <= 3; ++n) Nets(n).Name = FixedName(QStringLiteral("N%1").arg(n), 30);
        // Net 2: unit 4 a member on system 3, unit 7 only a role on system 5, unit 8 role 0 and no
        // member bit, unit 9 a member on system 3.
        Membership(2, 4) = 0x80;
        MemberSystem(2, 4) = 3;
        Membership(2, 7) = 0x01;
        MemberSystem(2, 7) = 5;
        Membership(2, 8) = 0x00;
        // System 6 is set although unit 8 has neither member bit nor role. S6 must therefore stay
        // out of net 2's right list.
        MemberSystem(2, 8) = 6;
        Membership(2, 9) = 0x82;
        MemberSystem(2, 9) = 3;
        // Unit 4 uses system 3 in net 3 too.
        Membership(3, 4) = 0x80;
        MemberSystem(3, 4) = 3;
        // A window opened for the first time starts its net view at this net, which is list row 1
        // because rows count from 0.
        CurrentNet = 2;
        NetChanged = false;
    }
    void TearDown() override { ResetNetworks(); }
};

// View 0 looks from a net (units, systems), view 1 from a unit (nets, systems) and view 2 from a
// system (units, nets). A role without the member bit is enough to be listed, as U7 shows, and S3
// appears once although U4 and U9 both use it.
TEST_F(ManagerTest, AssociationsFromEachPointOfView) {
    struct Case {
        int view, item;
        QStringList left, right;
    };
    const Case cases[] = {
        {0, 2, {"U4", "U7", "U9"}, {"S3", "S5"}},
        {1, 4, {"N2", "N3"}, {"S3"}},
        {2, 3, {"U4", "U9"}, {"N2", "N3"}},
        {2, 7, {}, {}},
    };
    for (const Case& c : cases) {
        // Combines view and item into one number for the failure message: view 2, item 3 gives
        // 203.
        SCOPED_TRACE(c.view * 100 + c.item);
        const AssociationLists a = BuildAssociations(c.view, c.item);
        EXPECT_EQ(a.left, c.left);
        EXPECT_EQ(a.right, c.right);
    }
    const AssociationLists s3 = BuildAssociations(2, 3);
    // The first index of pairs is a row of the left list and the second a row of the right list.
    // Stopping here on a wrong size keeps the two reads below in range.
    ASSERT_EQ(s3.pairs.size(), 2u);
    EXPECT_EQ(s3.pairs[0], (std::vector<uint8_t>{1, 1}));  // U4 in N2 and N3
    EXPECT_EQ(s3.pairs[1], (std::vector<uint8_t>{1, 0}));  // U9 in N2 only
}

// The arrow mode tells which list drives the other: 1 from left to right, 2 from right to left, 0
// when neither does.
TEST_F(ManagerTest, ClicksSelectAcrossWithTheArrow) {
    frmManager w;
    w.viewOptions[0]->click();
    EXPECT_EQ(w.itemList->currentRow(), 1);  // CurrentNet the first time
    EXPECT_EQ(w.associationFrame->title(), QStringLiteral("[N2] associations"));
    EXPECT_EQ(w.leftHeading->text(), QStringLiteral("Unit"));
    EXPECT_EQ(w.rightHeading->text(), QStringLiteral("System"));
    EXPECT_EQ(w.arrowMode(), 0);
    w.leftList->setCurrentRow(0);
    EXPECT_EQ(Selected(w.rightList), QList<int>{0});
    EXPECT_EQ(w.arrowMode(), 1);
    // U4 uses S3 and U7 uses S5, so the two selected units have no system in common and the right
    // selection empties.
    w.leftList->item(1)->setSelected(true);
    EXPECT_TRUE(Selected(w.rightList).isEmpty());
    EXPECT_EQ(w.arrowMode(), 0);
    w.leftList->clearSelection();
    w.rightList->setCurrentRow(0);  // S3: U4 and U9
    // Row 1 is skipped because U7 uses S5, not S3.
    EXPECT_EQ(Selected(w.leftList), (QList<int>{0, 2}));
    EXPECT_EQ(w.arrowMode(), 2);

    // Row 2 is net 3. The net view has to remember it while the system view is open.
    w.itemList->setCurrentRow(2);
    w.viewOptions[2]->click();
    EXPECT_EQ(w.leftHeading->text(), QStringLiteral("Unit"));
    EXPECT_EQ(w.rightHeading->text(), QStringLiteral("Network"));
    w.itemList->setCurrentRow(2);  // S3
    EXPECT_EQ(Rows(w.leftList), (QStringList{"U4", "U9"}));
    w.leftList->setCurrentRow(0);
    EXPECT_EQ(Selected(w.rightList), (QList<int>{0, 1}));
    w.viewOptions[0]->click();  // the net chosen last comes back
    // Row 2 was left at net 3; row 1 would mean the view had gone back to its first opening.
    EXPECT_EQ(w.itemList->currentRow(), 2);
    w.viewOptions[2]->click();
    EXPECT_EQ(w.itemList->currentRow(), 2);
}

TEST_F(ManagerTest, CountsOnlyGrow) {
    frmManager w;
    w.viewOptions[1]->click();
    EXPECT_EQ(w.netsEdit->text(), QStringLiteral("3"));
    EXPECT_FALSE(w.applyButton->isEnabled());
    // The red text alone does not disable Apply. The button goes off below when the count falls
    // under the present 3 nets.
    w.netsEdit->setText(QStringLiteral("60"));
    EXPECT_EQ(w.netsEdit->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_TRUE(w.applyButton->isEnabled());
    w.netsEdit->setText(QStringLiteral("2"));
    EXPECT_FALSE(w.applyButton->isEnabled());
    ScriptedAnswers answers;
    // The answer is queued before the click because the question is asked while the click is being
    // handled.
    answers.push(MsgResult::No);
    w.unitsEdit->setText(QStringLiteral("12"));
    w.applyButton->click();
    EXPECT_EQ(answers.last(), QStringLiteral("This will destroy all pictures - Continue?"));
    EXPECT_EQ(Units.upper(), 10);
    answers.push(MsgResult::Yes);
    w.applyButton->click();
    EXPECT_EQ(Units.upper(), 12);
    // The nets field was last set to 2, yet the table keeps its 3 nets while the units grow from
    // 10 to 12.
    EXPECT_EQ(Nets.upper(), 3);
    EXPECT_EQ(w.unitsEdit->text(), QStringLiteral("12"));
    EXPECT_FALSE(w.applyButton->isEnabled());
    // The unit view is open, so its list must be refilled to the new number of units.
    EXPECT_EQ(w.itemList->count(), 12);
}

TEST_F(ManagerTest, EnlargingKeepsEveryRecord) {
    AllocNetworks(25, 50, 25);
    for (int u = 1; u <= 50; ++u) {
        Units(u).Name = FixedName(QStringLiteral("Unit %1").arg(u), 20);
        Units(u).Elevation = float(u);
        UnitIcon(u) = static_cast<uint8_t>(u);
        UnitFlags(u) = u * 3;
        UnitAntennaAzimuth(u) = float(u) / 2;
        UnitAntennaFile(u) = QStringLiteral("a%1").arg(u);
    }
    for (int s = 1; s <= 25; ++s) {
        Systems(s).Name = FixedName(QStringLiteral("Sys %1").arg(s), 30);
        SystemCableLoss(s) = float(s) / 10;
    }
    for (int n = 1; n <= 25; ++n) {
        Nets(n).MinFrequency = float(100 + n);
        NetExtraLoss(n) = n;
        for (int u = 1; u <= 50; ++u) {
            // Mixes the three kinds of cell. In net 1, unit 2 gets 0x82 (member, role 2), unit 1
            // gets 1 (role only) and unit 4 gets 0.
            Membership(n, u) = static_cast<uint8_t>((n + u) % 3 == 0 ? 0x80 | (u % 3) : u % 2);
            // The remainder is 0 to 24, so the system number stays within 1 to 25.
            MemberSystem(n, u) = static_cast<uint8_t>(1 + (n * u) % 25);
            // Different for each cell, since u stays below 1000: net 2, unit 3 holds 2003. A value
            // copied to the wrong place is noticed.
            MemberHeight(n, u) = float(n * 1000 + u);
        }
    }
    const NetworkModel before = NetModel;
    NetChanged = false;
    // Going from 25 to 30 nets changes the stride of the two-dimensional tables. The cell of net
    // 1, unit 2 moves from element 25 to element 30, so a flat copy would scramble them.
    ASSERT_TRUE(EnlargeNetworks(30, 60, 25));
    EXPECT_TRUE(NetChanged);
    EXPECT_EQ(Nets.upper(), 30);
    EXPECT_EQ(Units.upper(), 60);
    EXPECT_EQ(Systems.upper(), 25);
    for (int u = 1; u <= 50; ++u) {
        EXPECT_EQ(Units(u), before.Units(u));
        EXPECT_EQ(UnitIcon(u), before.UnitIcon(u));
        EXPECT_EQ(UnitFlags(u), before.UnitFlags(u));
        EXPECT_EQ(UnitAntennaAzimuth(u), before.UnitAntennaAzimuth(u));
        EXPECT_EQ(UnitAntennaFile(u), before.UnitAntennaFile(u));
    }
    for (int s = 1; s <= 25; ++s) {
        EXPECT_EQ(Systems(s), before.Systems(s));
        EXPECT_EQ(SystemCableLoss(s), before.SystemCableLoss(s));
    }
    for (int n = 1; n <= 25; ++n) {
        EXPECT_EQ(Nets(n), before.Nets(n));
        EXPECT_EQ(NetExtraLoss(n), before.NetExtraLoss(n));
        for (int u = 1; u <= 50; ++u) {
            // ASSERT ends the test at the first wrong cell instead of reporting up to 1250 of
            // them.
            ASSERT_EQ(Membership(n, u), before.Membership(n, u));
            ASSERT_EQ(MemberSystem(n, u), before.MemberSystem(n, u));
            ASSERT_EQ(MemberHeight(n, u), before.MemberHeight(n, u));
        }
    }
    // New elements carry the allocation's defaults.
    NetworkModel fresh;
    // A separate model of the same size supplies the expected defaults without touching the global
    // tables.
    fresh.allocate(30, 60, 25);
    for (int n = 26; n <= 30; ++n) EXPECT_EQ(Nets(n), fresh.Nets(n));
    for (int u = 51; u <= 60; ++u) {
        EXPECT_EQ(Units(u), fresh.Units(u));
        // Starts at net 1 because the new units need default cells in the old nets as well.
        for (int n = 1; n <= 30; ++n) {
            EXPECT_EQ(Membership(n, u), 0);
            EXPECT_EQ(MemberSystem(n, u), fresh.MemberSystem(n, u));
        }
    }
    // Both 20 units and 10 systems are below the present counts. The call is refused and the
    // tables keep their size.
    EXPECT_FALSE(EnlargeNetworks(30, 20, 10));  // never shrinks
    EXPECT_EQ(Units.upper(), 60);
}

}  // namespace
