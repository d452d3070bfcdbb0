// The networks properties window driven offscreen: loading stores clamped values, Cancel and Esc,
// the line rules, memberships with the star master rule, additional loss, copy and paste of nets,
// and the Systems tab's paired boxes and library.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "AppSettings.h"
#include "NetModel.h"
#include "RadioSystems.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"
#include "frmNet.h"

using namespace orv;
using orv::testkit::ScriptedAnswers;
using orv::testkit::TempWorkspace;

namespace {

// Fixture that fills the global net, unit and system tables with known values; each test then
// builds a frmNet on the stack, works its widgets directly and reads the result back from the same
// tables. The window loads from the tables while it is constructed, so a test has to prepare its
// data first. Rows and combo indexes count from 0 while the tables count from 1, so row 2 is unit
// 3.
class FrmNetTest : public ::testing::Test {
protected:
    // Also called by hand from a loop in one test, so it has to give the same start state when it
    // runs repeatedly. The C locale comes first because the tests type and compare numbers with a
    // decimal point.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetNetworks();
        ResetAppSettings();
        TaskState = 0;
        AllocNetworks(5, 10, 10);
        // Names have a fixed stored width, which is why the tests trim them before comparing.
        for (int n = 1; n <= Nets.upper(); ++n) Nets(n).Name = FixedName(QStringLiteral("Net %1").arg(n), 30);
        for (int u = 1; u <= Units.upper(); ++u) {
            Units(u).Name = FixedName(QStringLiteral("Unit %1").arg(u), 20);
            Units(u).Enabled = 1;
        }
        for (int s = 1; s <= Systems.upper(); ++s) {
            Systems(s).Name = FixedName(QStringLiteral("Sys %1").arg(s), 30);
            // Round starting points for the paired boxes: -107 dBm is 1 microvolt by the formula
            // used below, 20 * log10(1) - 107, and a gain of 2.15 dBi is 0 dBd.
            Systems(s).TxPower = 5;
            Systems(s).RxThreshold = -107;
            Systems(s).AntennaGain = 2.15f;
            Systems(s).AntennaHeight = 2;
        }
        CurrentNet = 1;
        // Cleared last, so a set flag in a test comes from the window and not from this
        // preparation.
        NetChanged = false;
    }
    void TearDown() override {
        ResetNetworks();
        ResetAppSettings();
    }
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the effect can be checked on the next line.
    static void press(QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice by the user, so
    // the helper emits it to imitate a real pick.
    static void pick(QComboBox* box, int row) {
        box->setCurrentIndex(row);
        emit box->activated(row);
    }
    TempWorkspace ws;
};

// Each start value lies outside its range and is stored corrected by opening alone: 0 becomes 0.1,
// 500 becomes 400, climate 0 becomes 1 and variability 5 becomes 3. Esc does not take these
// corrections back.
TEST_F(FrmNetTest, OpeningStoresClampedValuesAndMarksChangedEvenOnEsc) {
    Nets(1).MinFrequency = 0;
    Nets(1).Refractivity = 500;
    Nets(1).Climate = 0;
    Nets(1).Variability = 5;
    {
        frmNet w;
        EXPECT_EQ(w.minFrequencyEdit->palette().color(QPalette::Base), QColor(255, 255, 128));
        press(&w, Qt::Key_Escape);
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(NetChanged);
    EXPECT_FLOAT_EQ(Nets(1).MinFrequency, 0.1f);
    EXPECT_FLOAT_EQ(Nets(1).Refractivity, 400.0f);
    EXPECT_EQ(Nets(1).Climate, 1);
    EXPECT_EQ(Nets(1).Variability, 3);
}

// Edits reach the tables at once, so Cancel has to restore the old contents, while Esc closes with
// the same Rejected result and leaves them. The Cancel pass must run first: it hands the start
// values on to the Esc pass, whereas the reverse order would begin the Cancel pass with the
// renamed net.
TEST_F(FrmNetTest, CancelPutsEverythingBackEscKeepsIt) {
    // Bit 0x80 marks a member and the low bits hold the role, so 0x81 is a member with role 1.
    // Unchecking the unit leaves 0x01.
    Membership(1, 3) = 0x81;
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        {
            frmNet w;
            w.netNameEdit->setText(QStringLiteral("Renamed"));
            w.unitList->setCurrentRow(2);
            w.unitList->item(2)->setCheckState(Qt::Unchecked);
            w.tabButtons[3]->click();
            w.systemList->setCurrentRow(1);
            w.powerWattEdit->setText(QStringLiteral("25"));
            // Checked while the window is still open, to show that the values were stored before
            // either way of closing.
            EXPECT_EQ(Nets(1).Name.trimmed(), QStringLiteral("Renamed"));
            EXPECT_EQ(Membership(1, 3), 0x01);
            EXPECT_FLOAT_EQ(Systems(2).TxPower, 25.0f);
            if (cancel)
                w.cancelButton->click();
            else
                press(&w, Qt::Key_Escape);
        }
        if (cancel) {
            EXPECT_EQ(Nets(1).Name.trimmed(), QStringLiteral("Net 1"));
            EXPECT_EQ(Membership(1, 3), 0x81);
            EXPECT_FLOAT_EQ(Systems(2).TxPower, 5.0f);
        } else {
            EXPECT_EQ(Nets(1).Name.trimmed(), QStringLiteral("Renamed"));
            EXPECT_EQ(Membership(1, 3), 0x01);
            EXPECT_FLOAT_EQ(Systems(2).TxPower, 25.0f);
        }
    }
}

// Thresholds are stored with 50 added, the yellow one first: yellow -5 gives 45 and green 10 gives
// 60, each plus 128 when its rule is checked. The first block checks what the default bytes show,
// the second what Apply stores.
TEST_F(FrmNetTest, LineRulesShowAndApply) {
    LinkStyle = DefaultLinkStyle;
    {
        frmNet w;
        EXPECT_EQ(w.lineThresholdEdits[1]->text(), QStringLiteral("-3"));
        EXPECT_EQ(w.lineThresholdEdits[2]->text(), QStringLiteral("3"));
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(w.lineRuleChecks[size_t(i)]->isChecked());
        EXPECT_TRUE(w.darkBackgroundCheck->isChecked());
        press(&w, Qt::Key_Escape);
    }
    struct Case {
        const char* green;
        const char* yellow;
        bool checks;
        LinkStyleBytes expected;
    };
    // Green -60 would give -10 and is stored as 1; yellow 20 lies above that green and comes down
    // to 1 with it. In the last case 2.5 ends up as 52, and -49 gives exactly 1.
    const Case cases[] = {{"-60", "20", true, {1 + 128, 1 + 128, 128 + 1}},
                          {"10", "-5", true, {45 + 128, 60 + 128, 128 + 1}},
                          {"10", "-5", false, {45, 60, 0}},
                          {"2.5", "-49", false, {1, 52, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.green) + "/" + c.yellow);
        // Both globals go back to their start before the window is built, because the previous
        // case has applied its own values and the window loads what it finds.
        LinkStyle = DefaultLinkStyle;
        InterferenceMode = 0;
        frmNet w;
        w.lineThresholdEdits[2]->setText(QString::fromLatin1(c.green));
        w.lineThresholdEdits[1]->setText(QString::fromLatin1(c.yellow));
        for (int i = 1; i <= 3; ++i) w.lineRuleChecks[size_t(i)]->setChecked(c.checks);
        w.darkBackgroundCheck->setChecked(c.checks);
        w.propagationModeOptions[1]->setChecked(true);
        EXPECT_EQ(LinkStyle, DefaultLinkStyle);  // nothing before Apply
        w.applyButton->click();
        EXPECT_EQ(LinkStyle, c.expected);
        EXPECT_EQ(InterferenceMode, 1);
    }
}

// Making one unit master of a star net gives the other units the slave role, but only with
// topology 256 + 1 and the SetMaster setting on. The remaining cases switch off one condition at a
// time and expect the other units untouched.
TEST_F(FrmNetTest, StarMasterMakesEveryOtherUnitSlave) {
    struct Case {
        int16_t topology;
        bool setMaster;
        bool othersChange;
    };
    const Case cases[] = {
        {256 + 1, true, true}, {256 + 1, false, false}, {256 + 0, true, false}, {2, true, false}};
    for (const Case& c : cases) {
        // The cases share one test body, so each calls SetUp and TearDown itself, in addition to
        // the calls the framework makes around the whole test.
        SetUp();
        SCOPED_TRACE(c.topology * 10 + c.setMaster);
        Nets(1).Topology = c.topology;
        Membership(1, 2) = 0x80 | 2;  // a member with a role a star net lacks
        Membership(1, 3) = 0x00;      // not a member
        Membership(1, 4) = 0x81;
        // Written before the window is built, since the check box takes its state from the setting
        // then.
        WriteSettingBool(QStringLiteral("SetMaster"), c.setMaster);
        frmNet w;
        EXPECT_EQ(w.setOthersSlaveCheck->isChecked(), c.setMaster);
        w.tabButtons[2]->click();
        w.unitList->setCurrentRow(4);
        // Unit 5 has been given no membership, yet picking a role makes it a member: role 0 with
        // the member bit is 0x80, and its box in the list gets checked.
        pick(w.roleCombo, 0);
        EXPECT_EQ(Membership(1, 5), 0x80);
        EXPECT_EQ(w.unitList->item(4)->checkState(), Qt::Checked);
        if (c.othersChange) {
            // Only the role bits are replaced. The member goes from 0x82 to 0x81, and the
            // non-member from 0x00 to 0x01, so it stays outside the net but already carries the
            // slave role.
            EXPECT_EQ(Membership(1, 2), 0x81);
            EXPECT_EQ(Membership(1, 3), 0x01);
            EXPECT_EQ(Membership(1, 4), 0x81);
            EXPECT_EQ(Membership(1, 1), 0x01);
        } else {
            EXPECT_EQ(Membership(1, 2), 0x82);
            EXPECT_EQ(Membership(1, 3), 0x00);
        }
        press(&w, Qt::Key_Escape);
        TearDown();
    }
}

// The check box changes only the member bit, so 0x82 becomes 0x02 and then 0x82 again with the
// role intact.
TEST_F(FrmNetTest, UncheckingKeepsTheRoleAndCheckingRestoresIt) {
    Nets(1).Topology = 256;  // voice: three roles
    Membership(1, 2) = 0x82;
    Nets(2).Topology = 256 + 1;  // star: two roles
    Membership(2, 2) = 0x82;
    frmNet w;
    w.tabButtons[2]->click();
    w.unitList->setCurrentRow(1);
    EXPECT_EQ(w.roleCombo->currentIndex(), 2);
    EXPECT_TRUE(w.memberFrame->isEnabled());
    w.unitList->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Membership(1, 2), 0x02);
    EXPECT_EQ(w.memberFrame->title(), QStringLiteral("Not a member"));
    EXPECT_FALSE(w.memberFrame->isEnabled());
    w.unitList->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(Membership(1, 2), 0x82);
    EXPECT_EQ(w.memberFrame->title(), QStringLiteral("Member of Net 1"));
    // The unit selection survives the change of net. Role 2 does not exist among the two roles of
    // a star net, so showing the unit stores role 0 and 0x82 becomes 0x80.
    w.netList->setCurrentRow(1);  // net 2 shows the same unit
    EXPECT_EQ(w.roleCombo->count(), 2);
    EXPECT_EQ(Membership(2, 2), 0x80);
}

// A member height of 0 means that the antenna height of the chosen system applies, and any other
// value replaces it for this member alone.
TEST_F(FrmNetTest, SystemAndHeightOfAMember) {
    Membership(1, 3) = 0x80;
    MemberSystem(1, 3) = 4;
    MemberHeight(1, 3) = 0;
    Systems(5).AntennaHeight = 7;
    frmNet w;
    w.tabButtons[2]->click();
    w.unitList->setCurrentRow(2);
    EXPECT_EQ(w.systemCombo->currentIndex(), 3);
    EXPECT_TRUE(w.heightOptions[0]->isChecked());
    EXPECT_FALSE(w.otherHeightEdit->isEnabled());
    pick(w.systemCombo, 4);
    EXPECT_EQ(MemberSystem(1, 3), 5);
    EXPECT_EQ(w.systemHeightLabel->text(), QStringLiteral("7"));
    // Choosing a height of its own stores 0.5 at once, because a stored 0 would still mean the
    // system's height.
    w.heightOptions[1]->setChecked(true);
    EXPECT_FLOAT_EQ(MemberHeight(1, 3), 0.5f);
    w.otherHeightEdit->setText(QStringLiteral("12.5"));
    EXPECT_FLOAT_EQ(MemberHeight(1, 3), 12.5f);
    w.heightOptions[0]->setChecked(true);
    EXPECT_FLOAT_EQ(MemberHeight(1, 3), 0.0f);
}

// Variability carries two choices in one number: the hundreds are the kind of additional loss and
// the rest is the variability mode. Mode 2 becomes 102 with the first kind and 202 with the
// second.
TEST_F(FrmNetTest, AdditionalLossSelectsItsKind) {
    Nets(1).Variability = 2;
    NetExtraLoss(1) = 0;
    frmNet w;
    EXPECT_FALSE(w.lossKindOptions[1]->isChecked());
    w.extraLossEdit->setText(QStringLiteral("10"));
    EXPECT_TRUE(w.lossKindOptions[1]->isChecked());
    EXPECT_EQ(Nets(1).Variability, 102);
    EXPECT_DOUBLE_EQ(NetExtraLoss(1), 10.0);
    w.lossKindOptions[2]->setChecked(true);
    EXPECT_FALSE(w.lossKindOptions[1]->isChecked());
    EXPECT_EQ(Nets(1).Variability, 202);
    // A loss of 0 unmarks both kinds on screen but leaves the stored 202, so the later change of
    // mode gives 201 and not 1.
    w.extraLossEdit->setText(QStringLiteral("0"));
    EXPECT_FALSE(w.lossKindOptions[1]->isChecked());
    EXPECT_FALSE(w.lossKindOptions[2]->isChecked());
    EXPECT_EQ(Nets(1).Variability, 202);
    w.variabilityOptions[1]->setChecked(true);
    EXPECT_EQ(Nets(1).Variability, 201);
    EXPECT_FALSE(w.timePercentEdit->isEnabled());
    EXPECT_TRUE(w.locationPercentEdit->isEnabled());
}

// 2.5 goes down to 2 and 3.5 goes up to 4, which neither plain rounding up nor cutting off would
// give. Only the value beyond the limit, 25 stored as 20, turns the text red; rounding does not.
TEST_F(FrmNetTest, RebroadcastsRoundHalfToEvenAndClamp) {
    Nets(1).Topology = 256 + 2;
    frmNet w;
    struct Case {
        const char* text;
        int stored;
        bool red;
    };
    for (const Case c : {Case{"2.5", 2, false}, Case{"3.5", 4, false}, Case{"25", 20, true}}) {
        w.maxRebroadcastsEdit->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(Nets(1).MaxRebroadcasts, c.stored) << c.text;
        EXPECT_EQ(w.maxRebroadcastsEdit->palette().color(QPalette::Text) == QColor(255, 0, 0), c.red);
    }
}

// A paste carries the whole net record including its name, the additional loss, and the
// membership, system and height of its units. Paste stays disabled until something has been
// copied.
TEST_F(FrmNetTest, CopyAndPasteNet) {
    Nets(2).MinFrequency = 400;
    Nets(2).Topology = 256 + 1;
    NetExtraLoss(2) = 30;
    Membership(2, 4) = 0x81;
    MemberSystem(2, 4) = 3;
    MemberHeight(2, 4) = 9;
    frmNet w;
    EXPECT_FALSE(w.pasteNetButton->isEnabled());
    w.netList->setCurrentRow(1);
    w.copyNetButton->click();
    w.netList->setCurrentRow(4);
    w.pasteNetButton->click();
    EXPECT_EQ(Nets(5), Nets(2));
    EXPECT_DOUBLE_EQ(NetExtraLoss(5), 30.0);
    EXPECT_EQ(Membership(5, 4), 0x81);
    EXPECT_EQ(MemberSystem(5, 4), 3);
    EXPECT_FLOAT_EQ(MemberHeight(5, 4), 9.0f);
    EXPECT_EQ(w.netList->item(4)->text(), QStringLiteral("Net 2"));
    // Not on the Systems tab.
    w.netList->setCurrentRow(0);
    // Net 1 is selected first, so a paste that got through here would show as the name Net 2 in
    // its record.
    w.tabButtons[3]->click();
    w.pasteNetButton->click();
    EXPECT_EQ(Nets(1).Name.trimmed(), QStringLiteral("Net 1"));
}

// The defaults reset the propagation values, here 900 to 144 and variability 101 to 3, but leave
// the amount of additional loss at 20 even though its kind is dropped.
TEST_F(FrmNetTest, DefaultParametersKeepNameHopsAndMembers) {
    Nets(1).MaxRebroadcasts = 4;
    Nets(1).MinFrequency = 900;
    Nets(1).Variability = 101;
    NetExtraLoss(1) = 20;
    Membership(1, 1) = 0x80;
    frmNet w;
    w.defaultsButton->click();
    EXPECT_EQ(Nets(1).Name.trimmed(), QStringLiteral("Net 1"));
    EXPECT_EQ(Nets(1).MaxRebroadcasts, 4);
    EXPECT_FLOAT_EQ(Nets(1).MinFrequency, 144.0f);
    EXPECT_DOUBLE_EQ(NetExtraLoss(1), 20.0);
    EXPECT_EQ(Membership(1, 1), 0x80);
    // The kind of additional loss goes back to none.
    EXPECT_EQ(Nets(1).Variability, 3);
}

// Typing in one box of a pair rewrites the other, and the box being typed in must keep its own
// text.
TEST_F(FrmNetTest, SystemBoxesConvertIntoTheirPartners) {
    Systems(1).RxThreshold = -110;
    frmNet w;
    w.tabButtons[3]->click();
    EXPECT_TRUE(w.systemList->isVisible() || !w.isVisible());
    EXPECT_EQ(w.systemList->currentRow(), 0);
    // -110 dBm is 0.708 microvolt, shown as 0.71. Loading stores the value of that rounded text,
    // about -109.97, which still shows as -110.
    EXPECT_EQ(w.thresholdUvEdit->text(), QStringLiteral("0.71"));
    EXPECT_NEAR(Systems(1).RxThreshold, 20 * std::log10(0.71) - 107, 1e-4);
    EXPECT_EQ(w.thresholdDbmEdit->text(), QStringLiteral("-110"));

    // Watts are 10^((dBm - 30) / 10): 43 gives 19.95 and 10 W gives 40 back. -60 is held at -50
    // dBm, which is 1e-8 W and too small for the watt box to show.
    w.powerDbmEdit->setText(QStringLiteral("43"));
    EXPECT_NEAR(Systems(1).TxPower, 19.95, 0.01);
    w.powerWattEdit->setText(QStringLiteral("10"));
    EXPECT_EQ(w.powerDbmEdit->text(), QStringLiteral("40"));
    w.powerDbmEdit->setText(QStringLiteral("-60"));
    EXPECT_FLOAT_EQ(Systems(1).TxPower, 1e-8f);
    EXPECT_EQ(w.powerWattEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(w.powerDbmEdit->palette().color(QPalette::Text), QColor(255, 0, 0));

    // -120 dBm is 0.224 microvolt, shown as 0.22, and the stored threshold follows the rounded
    // text: 20 * log10(0.22) - 107 is -120.15.
    w.thresholdDbmEdit->setText(QStringLiteral("-120"));
    EXPECT_EQ(w.thresholdUvEdit->text(), QStringLiteral("0.22"));
    EXPECT_NEAR(Systems(1).RxThreshold, -120.15, 0.01);
    EXPECT_EQ(w.thresholdDbmEdit->text(), QStringLiteral("-120"));

    EXPECT_EQ(w.gainDbiEdit->text(), QStringLiteral("2.15"));
    // The two gains differ by 2.15 dB, so 0.5 dBd is 2.65 dBi and 8.15 dBi is 6 dBd.
    w.gainDbdEdit->setText(QStringLiteral("0.5"));
    EXPECT_EQ(w.gainDbiEdit->text(), QStringLiteral("2.65"));
    EXPECT_FLOAT_EQ(Systems(1).AntennaGain, 2.65f);
    w.gainDbdEdit->setText(QStringLiteral("0"));
    EXPECT_EQ(w.gainDbiEdit->text(), QStringLiteral("2.15"));
    EXPECT_FLOAT_EQ(Systems(1).AntennaGain, 2.15f);
    w.gainDbiEdit->setText(QStringLiteral("8.15"));
    EXPECT_EQ(w.gainDbdEdit->text(), QStringLiteral("6"));

    w.systemNameEdit->setText(QStringLiteral("Portable"));
    EXPECT_EQ(Systems(1).Name, FixedName("Portable", 30));
    EXPECT_EQ(w.systemList->item(0)->text(), QStringLiteral("Portable"));
    // The same names fill the system box used for members, so a rename has to reach that box as
    // well as the list.
    EXPECT_EQ(w.systemCombo->itemText(0), QStringLiteral("Portable"));
}

// The library file is written and closed before the window is built, because the box is filled
// from it then. A system takes six lines, beginning with name, watts and threshold in microvolts,
// and ending with the antenna height.
TEST_F(FrmNetTest, LibraryPickAddAndRemove) {
    const QString lib = RadioSystemLibraryPath();
    {
        QFile f(lib);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Mobile\r\n25\r\n0.5\r\n1.5\r\n3\r\n12\r\n");
    }
    frmNet w;
    w.tabButtons[3]->click();
    // Row 0 is the prompt, so the count is one more than the number of systems in the file.
    ASSERT_EQ(w.libraryCombo->count(), 2);
    EXPECT_EQ(w.libraryCombo->itemText(0), QStringLiteral("Select from Radiosys.dat"));
    w.systemList->setCurrentRow(2);
    pick(w.libraryCombo, 1);
    // The box returns to the prompt after a pick, and the values have been copied into the
    // selected system.
    EXPECT_EQ(w.libraryCombo->currentIndex(), 0);
    EXPECT_EQ(Systems(3).Name.trimmed(), QStringLiteral("Mobile"));
    EXPECT_FLOAT_EQ(Systems(3).TxPower, 25.0f);
    EXPECT_NEAR(Systems(3).RxThreshold, 20 * std::log10(0.5) - 107, 1e-4);
    EXPECT_FLOAT_EQ(Systems(3).LineLoss, 1.5f);
    EXPECT_FLOAT_EQ(Systems(3).AntennaHeight, 12.0f);
    EXPECT_FLOAT_EQ(SystemCableLoss(3), 0.0f);

    ScriptedAnswers answers;
    // Adding goes by the name in the edit box, and a name already in the library is refused with a
    // message instead of being overwritten.
    w.addToLibraryButton->click();
    EXPECT_EQ(answers.last(), QStringLiteral("System Mobile already exists!\r\nRemove it first!"));
    w.systemNameEdit->setText(QStringLiteral("Relay"));
    w.addToLibraryButton->click();
    EXPECT_EQ(w.libraryCombo->count(), 3);
    EXPECT_EQ(RadioSystemLibraryNames(lib), (QStringList{"Mobile", "Relay"}));
    // Removal also goes by the edited name and ignores case, so MOBILE removes Mobile.
    w.systemNameEdit->setText(QStringLiteral("MOBILE"));
    w.removeFromLibraryButton->click();
    EXPECT_EQ(RadioSystemLibraryNames(lib), QStringList{"Relay"});
    ASSERT_EQ(w.libraryCombo->count(), 2);
    EXPECT_EQ(w.libraryCombo->itemText(1), QStringLiteral("Relay"));
}

}  // namespace
