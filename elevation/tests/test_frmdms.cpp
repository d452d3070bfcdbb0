// The coordinate entry dialog: its three views stay in step, locators and grid references are read,
// and only Apply hands the position back.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "CoordText.h"
#include "Geodesy.h"
#include "MapData.h"
#include "Task.h"
#include "frmDMS.h"

using namespace orv;

namespace {

// Text colours of the locator box: red while its text gives no position, black once it does.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// The dialog takes its starting position from MapInfoEdit as it is built, so each test fills the
// record and the globals first and constructs frmDMS afterwards. Edits go through setText(), which
// emits textChanged but not textEdited; a dialog listening only for the latter would fail here.
class DmsDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetMapData();
        ResetGeodesy();
        // An empty datum name selects the QRA locator; a named one turns the same box into an MGRS
        // field.
        DatumName.clear();
        MgrsRowOffset = 10;
        TaskState = 0;
    }
    void TearDown() override {
        // The default locale is process-wide, so the German one set by DecimalCommaLocale would
        // otherwise leak into later tests.
        QLocale::setDefault(QLocale::system());
        ResetMapData();
        ResetGeodesy();
        TaskState = 0;
    }
    // Longitude comes first: entries 0 to 3 are its degrees, minutes, seconds and hemisphere, 4 to
    // 7 those of latitude. The mid() calls in the tests rely on this order.
    static QStringList DmsBoxes(const frmDMS& d) {
        QStringList out;
        for (int i : {0, 1, 2}) out << d.dmsEdits[i]->text();
        out << d.longitudeHemisphereButton->text();
        for (int i : {3, 4, 5}) out << d.dmsEdits[i]->text();
        out << d.latitudeHemisphereButton->text();
        return out;
    }
};

TEST_F(DmsDialogTest, OpensOnThePositionOfTheMapRecordInAllThreeViews) {
    MapInfoEdit.lon = 2.375f;
    MapInfoEdit.lat = 48.854167f;
    frmDMS d;
    EXPECT_EQ(d.windowTitle(), QString("WGS coordinates"));
    EXPECT_EQ(d.locatorLabel->text(), QString("QRA"));
    EXPECT_EQ(DmsBoxes(d), QStringList({"002", "22", "30.0", "E", "48", "51", "15.0", "N"}));
    EXPECT_NEAR(QLocale::c().toDouble(d.decimalEdits[0]->text()), 2.375, 1e-6);
    EXPECT_NEAR(QLocale::c().toDouble(d.decimalEdits[1]->text()), 48.854167, 1e-5);
    EXPECT_EQ(d.locatorEdit->text(), QString("JN18EU"));
    // Every box is written ready to be overtyped.
    EXPECT_EQ(d.locatorEdit->selectedText(), d.locatorEdit->text());
    EXPECT_EQ(d.dmsEdits[2]->selectedText(), d.dmsEdits[2]->text());
}

TEST_F(DmsDialogTest, LocatorsGiveTheCentreOfTheirSubsquare) {
    struct Case {
        const char* locator;
        double lon, lat;
        QStringList dms;
    };
    // A subsquare spans 5' by 2.5', so its centre adds 2.5' and 1.25'. For JN18EU, J, 1 and E give
    // 0 + 2 degrees + 20', hence 2°22'30"; N, 8 and U give 40 + 8 degrees + 50', hence 48°51'15".
    // Four characters are read as if AA followed, which is not the centre of the whole square.
    // Case and outer blanks do not matter, and a fourth pair does not move the result.
    const Case cases[] = {
        {"JN18EU", 2.375, 48.854167, {"002", "22", "30.0", "E", "48", "51", "15.0", "N"}},
        {"jn18", 2.041667, 48.020833, {"002", "02", "30.0", "E", "48", "01", "15.0", "N"}},
        {" qf56od ", 151.208333, -33.854167, {"151", "12", "30.0", "E", "33", "51", "15.0", "S"}},
        {"AA00AA", -179.958333, -89.979167, {"179", "57", "30.0", "W", "89", "58", "45.0", "S"}},
        {"JN18EU47", 2.375, 48.854167, {"002", "22", "30.0", "E", "48", "51", "15.0", "N"}},
    };
    for (const Case& c : cases) {
        frmDMS d;
        d.locatorEdit->setText(c.locator);
        EXPECT_NEAR(d.workingLon(), c.lon, 1e-5) << c.locator;
        EXPECT_NEAR(d.workingLat(), c.lat, 1e-5) << c.locator;
        EXPECT_EQ(DmsBoxes(d), c.dms) << c.locator;
        EXPECT_NEAR(QLocale::c().toDouble(d.decimalEdits[0]->text()), c.lon, 1e-4) << c.locator;
        // Only the other views are rewritten; refreshing this box too would replace half-typed
        // text under the user's hands.
        EXPECT_EQ(d.locatorEdit->text(), QString(c.locator)) << "the locator box keeps the text as typed";
        EXPECT_EQ(d.locatorEdit->palette().color(QPalette::Text), kBlack);
    }
}

TEST_F(DmsDialogTest, EmptyHalfTypedOrMistypedLocatorKeepsThePosition) {
    MapInfoEdit.lon = 10.5f;
    MapInfoEdit.lat = 57.25f;
    frmDMS d;
    const QStringList before = DmsBoxes(d);
    // Besides incomplete lengths, these break the alphabet of a pair: fields end at R (SO67EG),
    // subsquares at X (JO67EZ), and the second pair must be digits (JOX7). One dialog takes them
    // all in turn, so none may disturb the position. 10.5 and 57.25 are exact as floats, which
    // allows the exact comparison.
    for (const char* partial : {"", "J", "JO", "JO6", "JO67E", "   ", "ZZ99zz", "JO67EZ", "SO67EG", "JOX7"}) {
        d.locatorEdit->setText(partial);
        EXPECT_EQ(d.workingLon(), 10.5f) << partial;
        EXPECT_EQ(d.workingLat(), 57.25f) << partial;
        EXPECT_EQ(DmsBoxes(d), before) << partial;
        EXPECT_EQ(d.locatorEdit->palette().color(QPalette::Text), kRed) << partial;
    }
    d.locatorEdit->setText("JO67EG");
    EXPECT_EQ(d.locatorEdit->palette().color(QPalette::Text), kBlack);
    EXPECT_NE(d.workingLon(), 10.5f);
}

TEST_F(DmsDialogTest, DecimalEntryIsClampedAndShownInDegreesMinutesSeconds) {
    frmDMS d;
    d.decimalEdits[0]->setText("200");
    EXPECT_EQ(d.workingLon(), 180.0f);
    // The 180th meridian is labelled W although the working longitude stays +180.
    EXPECT_EQ(DmsBoxes(d).mid(0, 4), QStringList({"180", "00", "00.0", "W"}));
    d.decimalEdits[1]->setText("-95");
    EXPECT_EQ(d.workingLat(), -90.0f);
    EXPECT_EQ(DmsBoxes(d).mid(4, 4), QStringList({"90", "00", "00.0", "S"}));
    // A box that does not read as a number leaves its coordinate alone.
    d.decimalEdits[1]->setText("north");
    EXPECT_EQ(d.workingLat(), -90.0f);
    d.decimalEdits[0]->setText("11.9");
    d.decimalEdits[1]->setText("57.7");
    EXPECT_EQ(d.locatorEdit->text(), FormatLocator(11.9f, 57.7f));
    // Longitude: 191.9 is 9 fields of 20 (J), 5 squares of 2, and 1.9 x 12 = 22.8, letter W.
    // Latitude: 147.7 gives O, 7, and 0.7 x 24 = 16.8, letter Q.
    EXPECT_EQ(d.locatorEdit->text(), QString("JO57WQ"));
}

TEST_F(DmsDialogTest, HemisphereButtonsToggleAndNegate) {
    MapInfoEdit.lon = 2.375f;
    MapInfoEdit.lat = 48.854167f;
    frmDMS d;
    d.longitudeHemisphereButton->click();
    EXPECT_EQ(d.longitudeHemisphereButton->text(), QString("W"));
    EXPECT_NEAR(d.workingLon(), -2.375, 1e-6);
    d.longitudeHemisphereButton->click();
    EXPECT_EQ(d.longitudeHemisphereButton->text(), QString("E"));
    EXPECT_NEAR(d.workingLon(), 2.375, 1e-6);
    d.latitudeHemisphereButton->click();
    EXPECT_EQ(d.latitudeHemisphereButton->text(), QString("S"));
    EXPECT_NEAR(d.workingLat(), -48.854167, 1e-5);
    EXPECT_EQ(d.locatorEdit->text(), FormatLocator(2.375f, -48.854167f));
}

TEST_F(DmsDialogTest, TypingDegreesMinutesSeconds) {
    frmDMS d;
    // The hemisphere buttons are left alone, so the positive results also need the reset record to
    // open as E and N. 11 + 54/60 = 11.9 and 57 + 42/60 = 57.7.
    d.dmsEdits[0]->setText("11");
    d.dmsEdits[1]->setText("54");
    d.dmsEdits[2]->setText("0");
    d.dmsEdits[3]->setText("57");
    d.dmsEdits[4]->setText("42");
    d.dmsEdits[5]->setText("0");
    EXPECT_NEAR(d.workingLon(), 11.9, 1e-5);
    EXPECT_NEAR(d.workingLat(), 57.7, 1e-5);
    EXPECT_EQ(d.locatorEdit->text(), QString("JO57WQ"));
    // While a box is emptied the position waits; values out of range are clamped.
    d.dmsEdits[0]->setText("");
    EXPECT_NEAR(d.workingLon(), 11.9, 1e-5);
    d.dmsEdits[0]->setText("190");
    EXPECT_EQ(d.workingLon(), 180.0f);
}

TEST_F(DmsDialogTest, GridReferencesWhenADatumIsNamed) {
    DatumName = "WGS 1984";
    MgrsRowOffset = 0;
    MapInfoEdit.lon = 11.9f;
    MapInfoEdit.lat = 57.7f;
    frmDMS d;
    EXPECT_EQ(d.locatorLabel->text(), QString("MGRS"));
    EXPECT_EQ(d.locatorEdit->text(), LatLonToMgrs(11.9f, 57.7f));
    const QStringList before = DmsBoxes(d);
    // Three digits cannot be split evenly into easting and northing, so the text is refused like a
    // partial locator.
    d.locatorEdit->setText("31U DQ 482");  // still being typed: odd digit count
    EXPECT_EQ(d.locatorEdit->palette().color(QPalette::Text), kRed);
    EXPECT_EQ(d.workingLon(), 11.9f);
    EXPECT_EQ(DmsBoxes(d), before);
    d.locatorEdit->setText("31U DQ 48252 11955");
    EXPECT_EQ(d.locatorEdit->palette().color(QPalette::Text), kBlack);
    EXPECT_NEAR(d.workingLon(), 2.29449, 3e-5);
    EXPECT_NEAR(d.workingLat(), 48.85841, 3e-5);
    // 0.29449 x 60 = 17.67, hence 17 whole minutes.
    EXPECT_EQ(DmsBoxes(d).mid(0, 2), QStringList({"002", "17"}));
}

// The order matters: the two dismissals run first because Apply overwrites the record they compare
// against.
TEST_F(DmsDialogTest, ApplyHandsThePositionBackCancelAndEscDoNot) {
    MapInfoEdit.lon = 1.0f;
    MapInfoEdit.lat = 2.0f;
    {
        frmDMS d;
        d.locatorEdit->setText("JN18EU");
        d.cancelButton->click();
        EXPECT_EQ(MapInfoEdit.lon, 1.0f);
        EXPECT_EQ(MapInfoEdit.lat, 2.0f);
        EXPECT_EQ(TaskState, 0);
    }
    {
        frmDMS d;
        // Without show() the later isVisible() check would pass even if Escape did nothing.
        d.show();
        d.locatorEdit->setText("JN18EU");
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(MapInfoEdit.lon, 1.0f);
        EXPECT_EQ(TaskState, 0);
    }
    {
        frmDMS d;
        d.locatorEdit->setText("JN18EU");
        d.applyButton->click();
        EXPECT_EQ(TaskState, 1);
        EXPECT_FLOAT_EQ(MapInfoEdit.lon, 2.375f);
        EXPECT_NEAR(MapInfoEdit.lat, 48.854167, 1e-5);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

TEST_F(DmsDialogTest, DecimalCommaLocale) {
    // This must precede the dialog, whose boxes are filled with the locale's decimal sign during
    // construction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    MapInfoEdit.lon = 2.375f;
    MapInfoEdit.lat = 48.854167f;
    frmDMS d;
    EXPECT_EQ(d.dmsEdits[2]->text(), QString("30,0"));
    EXPECT_EQ(d.decimalEdits[0]->text(), QString("2,375"));
    d.decimalEdits[0]->setText("3,5");
    EXPECT_FLOAT_EQ(d.workingLon(), 3.5f);
    // The seconds edit builds on the 3 degrees and 30 minutes that the decimal entry 3,5 has just
    // put into the other boxes.
    d.dmsEdits[2]->setText("45,5");
    EXPECT_NEAR(d.workingLon(), 3 + 30 / 60.0 + 45.5 / 3600, 1e-6);
}

}  // namespace
