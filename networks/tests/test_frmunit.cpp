// The unit window driven offscreen: edits land in the tables, sorting and moving carry every
// per-unit table, the lock, the clipboard position text, clearing, the style copy and the city list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "AppSettings.h"
#include "ConnectNetworkWindows.h"
#include "MapData.h"
#include "NetModel.h"
#include "Paths.h"
#include "PicCursor.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmUnit.h"

using namespace orv;
using orv::testkit::ScriptedAnswers;
using orv::testkit::TempWorkspace;

namespace {

// Fixture that gives the unit window three nets and ten units with distinct positions, so that a
// value landing in the wrong unit shows up. The tests choose the unit through CurrentUnit before
// they build a frmUnit, then work its controls and read the global tables. Operations that ask a
// question need a ScriptedAnswers object with the reply pushed before the click.
class FrmUnitTest : public ::testing::Test {
protected:
    // Run again by hand for each case in some tests, so it has to rebuild the full start state and
    // not count on a fresh process.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetCursor();
        TaskState = 0;
        // No icons are loaded by default; the test of the icon bar supplies its own.
        SetUnitIcons({});
        AllocNetworks(3, 10, 10);
        for (int k = 1; k <= Units.upper(); ++k) {
            Units(k).Name = FixedName(QStringLiteral("U%1").arg(k), UnitRecord::NameLength);
            Units(k).Longitude = 11.0f + 0.01f * k;
            Units(k).Latitude = 57.0f + 0.01f * k;
            Units(k).Elevation = 10.0f * k;
            UnitIcon(k) = NoUnitIcon;
        }
        NetChanged = false;
    }
    void TearDown() override {
        // The list is copied first because removing entries would change it during the loop. The
        // registered pointers lead to local variables of the tests, so none may stay behind for a
        // later renumbering to write through.
        for (int16_t* v : std::vector<int16_t*>(UnitNumberVariables())) RemoveUnitNumberVariable(v);
        // One test switches to a German locale, which would otherwise change how numbers read in
        // the tests after it.
        QLocale::setDefault(QLocale::c());
        SetUnitIcons({});
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
    }
    static QImage Icon(int w, int h) {
        QImage img(w, h, QImage::Format_ARGB32);
        img.fill(Qt::red);
        return img;
    }
};

// One past the last unit is the number that stands for the cursor. The window has no row for it
// and moves CurrentUnit from 11 to 10, which is row 9.
TEST_F(FrmUnitTest, OpeningOnTheCursorSelectsTheLastUnit) {
    CurrentUnit = static_cast<int16_t>(Units.upper() + 1);
    frmUnit w;
    EXPECT_EQ(CurrentUnit, Units.upper());
    EXPECT_EQ(w.unitList->currentRow(), Units.upper() - 1);
    EXPECT_EQ(w.nameEdit->text(), Units(Units.upper()).Name.trimmed());
    EXPECT_EQ(w.unitList->count(), Units.upper());
    EXPECT_FALSE(w.undoButton->isEnabled());
}

// Edits go straight into the selected unit's record, each control changing just its own part, and
// the first one enables Undo.
TEST_F(FrmUnitTest, EditsLandInTheUnitAndMarkTheNetworksChanged) {
    CurrentUnit = 2;
    frmUnit w;
    ASSERT_FALSE(NetChanged);
    // Spaces are trimmed before the name is cut at 20 characters. Cutting first would let the two
    // leading spaces use up two of the places.
    w.nameEdit->setText(QStringLiteral("  A very long unit name beyond twenty "));
    EXPECT_EQ(Units(2).Name, QStringLiteral("A very long unit nam"));
    EXPECT_EQ(w.unitList->item(1)->text(), Units(2).Name);
    EXPECT_TRUE(NetChanged);
    EXPECT_TRUE(w.undoButton->isEnabled());

    w.elevationEdit->setText(QStringLiteral("12000"));
    EXPECT_FLOAT_EQ(Units(2).Elevation, 9999.0f);  // clamped, shown in red
    EXPECT_EQ(w.elevationEdit->palette().color(QPalette::Text), QColor(255, 0, 0));

    // Style is a set of bits: 1 for transparent, 2 or 4 for the side, 128 for no label. The steps
    // below go 1, 5, 133 and then 131, where side 1 replaces side 2 and the other bits stay.
    Units(2).Style = 0;
    w.transparentCheck->setChecked(true);
    EXPECT_EQ(Units(2).Style, 1);
    w.sideOptions[2]->setChecked(true);
    EXPECT_EQ(Units(2).Style, 1 + 4);
    w.noLabelCheck->setChecked(true);
    EXPECT_EQ(Units(2).Style, 128 + 1 + 4);
    w.sideOptions[1]->setChecked(true);
    EXPECT_EQ(Units(2).Style, 128 + 1 + 2);
    w.enabledCheck->setChecked(false);
    EXPECT_EQ(Units(2).Enabled, 0);
    w.lockedCheck->setChecked(true);
    // The lock is stored as 255 when on and 0 when off.
    EXPECT_EQ(Units(2).Locked, 255);

    // Undo returns the whole record as it was when the unit was selected.
    const UnitRecord before = Units(2);
    // Undo works although the unit has just been locked, and it takes back the lock together with
    // the other edits.
    w.undoButton->click();
    EXPECT_EQ(Units(2).Name.trimmed(), QStringLiteral("U2"));
    EXPECT_FLOAT_EQ(Units(2).Elevation, 20.0f);
    EXPECT_EQ(Units(2).Style, 0);
    EXPECT_EQ(Units(2).Locked, 0);
    EXPECT_NE(Units(2), before);
    EXPECT_FALSE(w.undoButton->isEnabled());
}

// The window must show any style without rewriting it. Style 14 holds both side bits and a further
// bit 8: bit 4 wins over bit 2, so side 2 is shown, and the stored 14 stays as it is.
TEST_F(FrmUnitTest, StyleBitsShowInTheControls) {
    struct Case {
        uint8_t style;
        int side;
        bool noLabel;
        bool transparent;
    };
    const Case cases[] = {
        {128, 0, true, false}, {2, 1, false, false}, {4 + 1, 2, false, true}, {14, 2, false, false}};
    for (const Case& c : cases) {
        Units(3).Style = c.style;
        Units(3).Enabled = 1;
        CurrentUnit = 3;
        frmUnit w;
        SCOPED_TRACE(c.style);
        EXPECT_TRUE(w.sideOptions[static_cast<size_t>(c.side)]->isChecked());
        EXPECT_EQ(w.noLabelCheck->isChecked(), c.noLabel);
        EXPECT_EQ(w.transparentCheck->isChecked(), c.transparent);
        // The window itself is not shown, so isVisible would be false either way; isVisibleTo
        // tells whether the label would appear along with it.
        EXPECT_EQ(w.exampleLabel->isVisibleTo(&w), !c.noLabel);
        EXPECT_EQ(Units(3).Style, c.style);  // showing stores nothing
    }
}

// Bar position 0 means no icon and position n means icon n - 1, so the maximum equals the number
// of loaded icons.
TEST_F(FrmUnitTest, IconBarFollowsTheIconNumber) {
    SetUnitIcons({Icon(16, 12), Icon(8, 8)});
    struct Case {
        uint8_t icon;
        int bar;
        QString label;
    };
    // With two icons loaded, 2 and 253 are out of range and show the first icon, while 254 sits at
    // the same bar position but reads as no icon. None of them is corrected in the table by
    // opening the window.
    const Case cases[] = {{0, 1, "Icon 16x12 pixels"}, {1, 2, "Icon 8x8 pixels"},
                          {2, 1, "Icon 16x12 pixels"}, {253, 1, "Icon 16x12 pixels"},
                          {254, 1, "No icon"},         {NoUnitIcon, 0, "No icon"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.icon));
        UnitIcon(4) = c.icon;
        CurrentUnit = 4;
        frmUnit w;
        EXPECT_EQ(w.iconBar->maximum(), 2);
        EXPECT_EQ(w.iconBar->value(), c.bar);
        EXPECT_EQ(w.iconLabel->text(), c.label);
        EXPECT_EQ(UnitIcon(4), c.icon);
    }
    CurrentUnit = 4;
    UnitIcon(4) = 1;
    frmUnit w;
    // Only moving the bar stores a number: 0 stores NoUnitIcon and 1 stores icon 0.
    w.iconBar->setValue(0);
    EXPECT_EQ(UnitIcon(4), NoUnitIcon);
    w.iconBar->setValue(1);
    EXPECT_EQ(UnitIcon(4), 0);
}

// Every per-unit table is filled with values worked out from the old unit number, so after the
// sort each place reveals which unit it holds and whether a table was left behind.
TEST_F(FrmUnitTest, SortingCarriesEveryTableAndRenumbersUnits) {
    AllocNetworks(2, 10, 10);
    const char* names[] = {"beta", "Alpha", ""};
    // The other names have two digits, as z04 to z10, so that text order is also number order; z10
    // would otherwise come before z4. Alpha and beta differ in case to show that case does not
    // decide the order.
    for (int k = 1; k <= 10; ++k) {
        Units(k).Name = FixedName(k <= 3 ? QString::fromLatin1(names[k - 1])
                                         : QStringLiteral("z%1").arg(k, 2, 10, QLatin1Char('0')),
                                  UnitRecord::NameLength);
        Units(k).Elevation = float(k);
        UnitIcon(k) = static_cast<uint8_t>(k);
        UnitFlags(k) = 100 + k;
        UnitAntennaAzimuth(k) = 1.5f * k;
        UnitAntennaFile(k) = QStringLiteral("ant%1").arg(k);
        for (int n = 1; n <= 2; ++n) {
            // Both byte tables stay within range: the largest values are 128 + 2 + 10 = 140 and 2
            // * 10 + 10 = 30.
            Membership(n, k) = static_cast<uint8_t>(128 + n + k);
            MemberSystem(n, k) = static_cast<uint8_t>(n * 10 + k);
            MemberHeight(n, k) = float(n * 100 + k);
        }
    }
    int16_t linkA = 1, linkB = 2, mobile = 3;
    // Registered variables hold unit numbers that must go on meaning the same unit after a sort.
    // Old unit 1 ends at 2, 2 at 1 and the unnamed 3 at 10.
    AddUnitNumberVariable(&linkA);
    AddUnitNumberVariable(&linkB);
    AddUnitNumberVariable(&mobile);
    CurrentUnit = 2;
    frmUnit w;
    ScriptedAnswers answers;
    answers.push(MsgResult::Yes);
    w.sortButton->click();
    EXPECT_EQ(answers.last(), QStringLiteral("Sort units in alphabetical order?"));
    // Alpha (old 2), beta (old 1), z04..z10 (old 4..10), the unnamed (old 3) last.
    std::vector<int> expected = {0, 2, 1, 4, 5, 6, 7, 8, 9, 10, 3};
    // Entry 0 of the expected order is only filler, so that a place from 1 to 10 can be used as
    // the index.
    for (int k = 1; k <= 10; ++k) {
        const int old = expected[static_cast<size_t>(k)];
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(Units(k).Elevation, float(old));
        EXPECT_EQ(UnitIcon(k), old);
        EXPECT_EQ(UnitFlags(k), 100 + old);
        EXPECT_FLOAT_EQ(UnitAntennaAzimuth(k), 1.5f * old);
        EXPECT_EQ(UnitAntennaFile(k), QStringLiteral("ant%1").arg(old));
        for (int n = 1; n <= 2; ++n) {
            EXPECT_EQ(Membership(n, k), 128 + n + old);
            EXPECT_EQ(MemberSystem(n, k), n * 10 + old);
            EXPECT_FLOAT_EQ(MemberHeight(n, k), float(n * 100 + old));
        }
    }
    // The selection follows the unit and not the row: Alpha was unit 2 and is now unit 1.
    EXPECT_EQ(CurrentUnit, 1);
    EXPECT_EQ(linkA, 2);
    EXPECT_EQ(linkB, 1);
    EXPECT_EQ(mobile, 10);
    EXPECT_EQ(w.unitList->item(0)->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(w.unitList->currentRow(), 0);
    EXPECT_TRUE(NetChanged);
}

// A move exchanges the unit with its neighbour and keeps it selected. Unit 1 moving up and unit 10
// moving down have no neighbour and must change nothing.
TEST_F(FrmUnitTest, MovingUpAndDownSwapsNeighboursOnly) {
    struct Case {
        int current;
        int mode;         // 2 down, 3 up
        int swappedWith;  // 0: nothing moves
    };
    const Case cases[] = {{3, 2, 4}, {3, 3, 2}, {1, 3, 0}, {10, 2, 0}, {10, 3, 9}, {1, 2, 2}};
    for (const Case& c : cases) {
        SetUp();
        // Holds the neighbour's number when there is a swap, so it should end as the moved unit's
        // old number: with unit 3 moving down it goes from 4 to 3.
        int16_t other = static_cast<int16_t>(c.swappedWith ? c.swappedWith : 5);
        // One past the last unit stands for the cursor and not for a unit, so no move may renumber
        // it.
        int16_t outside = static_cast<int16_t>(Units.upper() + 1);
        AddUnitNumberVariable(&other);
        AddUnitNumberVariable(&outside);
        Membership(2, c.current) = 0x81;
        CurrentUnit = static_cast<int16_t>(c.current);
        frmUnit w;
        SCOPED_TRACE(c.current * 10 + c.mode);
        (c.mode == 2 ? w.moveDownButton : w.moveUpButton)->click();
        const int now = c.swappedWith ? c.swappedWith : c.current;
        EXPECT_EQ(CurrentUnit, now);
        EXPECT_EQ(Units(now).Name.trimmed(), QStringLiteral("U%1").arg(c.current));
        EXPECT_EQ(Membership(2, now), 0x81);
        if (c.swappedWith) {
            EXPECT_EQ(Units(c.current).Name.trimmed(), QStringLiteral("U%1").arg(c.swappedWith));
            EXPECT_EQ(other, c.current);
        }
        EXPECT_EQ(outside, Units.upper() + 1);
        EXPECT_EQ(w.unitList->currentRow(), now - 1);
        // Called inside the loop while the two registered variables still exist, so their
        // addresses are dropped before the next case declares new ones.
        TearDown();
    }
}

// The lock covers what changes the position or elevation, while copying, colours, label and icon
// stay available.
TEST_F(FrmUnitTest, LockDisablesThePlacingControlsOnly) {
    CurrentUnit = 5;
    Units(5).Locked = 255;
    frmUnit w;
    EXPECT_TRUE(w.lockedCheck->isChecked());
    for (QWidget* off : std::initializer_list<QWidget*>{w.coordinateEntryButton, w.placeUnitButton,
                                                        w.pasteButton, w.elevationEdit})
        EXPECT_FALSE(off->isEnabled()) << off->metaObject()->className();
    for (QWidget* on : std::initializer_list<QWidget*>{w.placeCursorButton, w.copyButton, w.enabledCheck,
                                                       w.transparentCheck, w.noLabelCheck, w.backColorButton,
                                                       w.foreColorButton, w.iconBar})
        EXPECT_TRUE(on->isEnabled());
    const UnitRecord before = Units(5);
    // A readable position is put on the clipboard, so that a paste which got through would change
    // the record.
    QApplication::clipboard()->setText(QStringLiteral("1\t2\t3\r\n"));
    w.pasteButton->click();
    // Clicking a disabled button does nothing by itself, but a key event goes directly to the
    // window, so the lock has to hold on that path too.
    QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier, QStringLiteral("\x10"));
    QApplication::sendEvent(&w, &ctrlP);
    // The cursor is moved away from unit 5, so that placing the unit there would be noticed.
    CursorLon = 1;
    CursorLat = 1;
    w.placeUnitButton->click();
    EXPECT_EQ(Units(5), before);
    w.lockedCheck->setChecked(false);
    EXPECT_EQ(Units(5).Locked, 0);
    EXPECT_TRUE(w.placeUnitButton->isEnabled());
    EXPECT_TRUE(w.elevationEdit->isEnabled());
}

// The copied text is latitude, longitude and elevation with tabs between them and a line end,
// written with the locale's decimal sign: 57.25 under C and 57,25 under German. The three numbers
// are exact in a float, so no stray digits appear when they are widened to double.
TEST_F(FrmUnitTest, ClipboardPositionRoundTripsInBothDecimalSigns) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        SCOPED_TRACE(locale.name().toStdString());
        Units(2).Latitude = 57.25f;
        Units(2).Longitude = 11.5f;
        Units(2).Elevation = 12.5f;
        CurrentUnit = 2;
        {
            // This window closes before CurrentUnit moves to 3, since a window takes its unit when
            // it is built; the paste needs a second one.
            frmUnit w;
            w.copyButton->click();
        }
        const QString text = QApplication::clipboard()->text();
        EXPECT_EQ(text, locale.toString(57.25) + '\t' + locale.toString(11.5) + '\t' + locale.toString(12.5) +
                            QStringLiteral("\r\n"));
        CurrentUnit = 3;
        frmUnit w;
        w.pasteButton->click();
        EXPECT_FLOAT_EQ(Units(3).Latitude, 57.25f);
        EXPECT_FLOAT_EQ(Units(3).Longitude, 11.5f);
        EXPECT_FLOAT_EQ(Units(3).Elevation, 12.5f);
        EXPECT_TRUE(w.changed());
    }
}

// Unreadable text is passed over without a message, while a readable but impossible position is
// refused with one. A refusal also leaves the elevation alone, so the 44 beside latitude 95 is not
// stored.
TEST_F(FrmUnitTest, PasteReadsFieldsAndRefusesImpossiblePositions) {
    struct Case {
        const char* text;
        bool message;
        float lat, lon, elevation;  // expected afterwards
    };
    // Unit 2 starts at 57.02, 11.02, 20 m; with no map a placed unit gets elevation 0.
    const Case cases[] = {
        {"57.5\t12.25", false, 57.5f, 12.25f, 0},  // no third field: elevation 0
        {"57.5\t12.25\t33\textra", false, 57.5f, 12.25f, 33},
        {"no tab here", false, 57.02f, 11.02f, 20},  // nothing happens
        {"abc\t12\t44", false, 57.02f, 11.02f, 44},  // position stays, elevation read
        {"95\t12\t44", true, 57.02f, 11.02f, 20},    // refused
        {"45\t-200\t44", true, 57.02f, 11.02f, 20},  // refused
    };
    for (const Case& c : cases) {
        // Puts unit 2 back at its known position, which the expected values of the unchanged cases
        // rely on.
        SetUp();
        SCOPED_TRACE(c.text);
        CurrentUnit = 2;
        frmUnit w;
        ScriptedAnswers answers;
        QApplication::clipboard()->setText(QString::fromLatin1(c.text));
        w.pasteButton->click();
        EXPECT_EQ(!answers.shown().isEmpty(), c.message);
        EXPECT_FLOAT_EQ(Units(2).Latitude, c.lat);
        EXPECT_FLOAT_EQ(Units(2).Longitude, c.lon);
        EXPECT_FLOAT_EQ(Units(2).Elevation, c.elevation);
        TearDown();
    }
}

// Clearing empties the unit records and memberships but keeps the number of units, the icon
// numbers and the system chosen for each member.
TEST_F(FrmUnitTest, ClearAllKeepsTheCountAndIcons) {
    UnitIcon(4) = 7;
    Membership(1, 4) = 0x81;
    MemberSystem(1, 4) = 3;
    CurrentUnit = 4;
    frmUnit w;
    ScriptedAnswers answers;
    // Answering No comes first and must leave everything in place, so that the same window can
    // then be used for the Yes.
    answers.push(MsgResult::No);
    w.clearAllButton->click();
    EXPECT_EQ(Units(4).Name.trimmed(), QStringLiteral("U4"));
    answers.push(MsgResult::Yes);
    w.clearAllButton->click();
    EXPECT_EQ(answers.last(), QStringLiteral("Clear all units?"));
    EXPECT_EQ(Units.upper(), 10);
    for (int k = 1; k <= 10; ++k) {
        // A cleared name is twenty spaces and not an empty string, since names keep their fixed
        // width.
        EXPECT_EQ(Units(k).Name, QString(20, ' '));
        EXPECT_EQ(Units(k).ForeColor, 0xFFFFFFu);
        EXPECT_EQ(Units(k).BackColor, 0u);
        // A cleared unit is enabled with -1, while other tests here use 1, so the value should be
        // compared with 0 and not with 1.
        EXPECT_EQ(Units(k).Enabled, -1);
        EXPECT_EQ(Units(k).Longitude, 0.0f);
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(Membership(n, k), 0);
    }
    EXPECT_EQ(UnitIcon(4), 7);
    EXPECT_EQ(MemberSystem(1, 4), 3);
    EXPECT_TRUE(NetChanged);
}

// Only the two colours, the style byte and the icon number are copied. Names and locks belong to
// the unit and stay.
TEST_F(FrmUnitTest, ApplyStyleCopiesTheLastUnitsStyle) {
    const int last = Units.upper();
    Units(last).ForeColor = 0x123456;
    Units(last).BackColor = 0x654321;
    Units(last).Style = 130;
    Units(last).Enabled = 1;
    UnitIcon(last) = 9;
    // A locked unit still receives the new style, because the lock guards its placing and not its
    // looks.
    Units(1).Locked = 255;
    CurrentUnit = static_cast<int16_t>(last);
    frmUnit w;
    ScriptedAnswers answers;
    answers.push(MsgResult::Yes);
    w.applyStyleButton->click();
    EXPECT_EQ(answers.last(), QStringLiteral("Apply U10 style to all units?"));
    for (int k = 1; k < last; ++k) {
        EXPECT_EQ(Units(k).ForeColor, 0x123456u);
        EXPECT_EQ(Units(k).BackColor, 0x654321u);
        EXPECT_EQ(Units(k).Style, 130);
        EXPECT_EQ(UnitIcon(k), 9);
        EXPECT_EQ(Units(k).Name.trimmed(), QStringLiteral("U%1").arg(k));
    }
    EXPECT_EQ(Units(1).Locked, 255);
}

// Unlike the edits to a unit, this choice waits for Apply and is lost with Esc.
TEST_F(FrmUnitTest, ApplyStoresTheMembersOnlyChoiceEscDoesNot) {
    for (bool useApply : {true, false}) {
        // Set back in each pass, because the Apply pass leaves it at 1 and the Esc pass would then
        // prove nothing.
        ShowMembersOnly = 0;
        frmUnit w;
        w.membersOnlyCheck->setChecked(true);
        if (useApply) {
            w.applyButton->click();
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&w, &esc);
        }
        EXPECT_EQ(ShowMembersOnly, useApply ? 1 : 0);
        EXPECT_EQ(w.result(), useApply ? QDialog::Accepted : QDialog::Rejected);
    }
}

// The header line decides how longitude is written: under the first header 11.25 stays positive,
// under the old one it is stored as -11.25.
TEST_F(FrmUnitTest, AddingToTheCityListKeepsItsLinesWhole) {
    TempWorkspace ws;
    struct Case {
        const char* header;
        double sign;
    };
    for (const Case c : {Case{"Orvessa city list", 1.0}, Case{"old list", -1.0}}) {
        QFile f(ws.file("user/cities.dat"));
        // Truncate leaves just the header from each pass, so the added city is always the second
        // line. The file is closed again before the window writes to it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(c.header) + "\r\n");
        f.close();
        // The quotes and the comma in this name would break the line into extra fields if they
        // were written unchanged.
        Units(2).Name = FixedName(QStringLiteral("Say \"hi\", all"), 20);
        Units(2).ForeColor = 0x00ABCD;
        Units(2).Latitude = 57.5f;
        Units(2).Longitude = 11.25f;
        CurrentUnit = 2;
        frmUnit w;
        ScriptedAnswers answers;
        answers.push(MsgResult::Yes);
        w.addToCitiesButton->click();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        ASSERT_GE(lines.size(), 2);
        // Splitting at the line feed leaves the carriage return on the line, which shows that the
        // full line end was written.
        const QByteArray added = lines[1];
        EXPECT_TRUE(added.endsWith('\r'));
        const QList<QByteArray> fields = added.trimmed().split(',');
        ASSERT_EQ(fields.size(), 4) << added.toStdString();
        // The colour is written as hexadecimal text in quotes without leading zeros, so 0x00ABCD
        // becomes ABCD.
        EXPECT_EQ(fields[0], "\"ABCD\"");
        EXPECT_DOUBLE_EQ(fields[1].toDouble(), 57.5);
        EXPECT_DOUBLE_EQ(fields[2].toDouble(), 11.25 * c.sign);
        // Only the two enclosing quotes may remain in the name field, so the name's own quotes
        // must not reach the file.
        EXPECT_EQ(fields[3].count('"'), 2);
    }
}

}  // namespace
