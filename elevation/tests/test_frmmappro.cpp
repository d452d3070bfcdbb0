// The map properties window: loading from the current map, the boxes' ranges and derived texts,
// the centre commands, and Apply handing the entries to the map build.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <numbers>

#include "AppSettings.h"
#include "Geodesy.h"
#include "MapBuild.h"
#include "MapData.h"
#include "MapHistory.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "Task.h"
#include "frmMapPro.h"

using namespace orv;

namespace {

// Boxes are compared with this exact colour, so a window marking entries in another shade would
// fail each case that expects red.
const QColor kRed(255, 0, 0);

// The window and the build work on global state, so each test sets the globals it needs before it
// constructs frmMapPro, whose boxes are filled on construction.
class MapProTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Expected texts such as "100.00" and inputs such as "300.5" use a decimal point, which
        // the C locale guarantees on any machine.
        QLocale::setDefault(QLocale::c());
        ResetMapData();
        ResetSrtmSettings();
        ResetTaskState();
        ResetMapHistory();
        ResetGeodesy();
        DatumName.clear();
        SRTMinternet = 2;
        SRTMuse = 0;
        SetMapBuildServices({});
        SetMapPropertiesServices({});
        // The history hooks do nothing here, so a build that records an entry has no toolbar to
        // touch.
        MapHistoryServices h;
        h.enableCommands = [] {};
        h.setToolbarLooks = [](bool, bool) {};
        h.showEntry = [](int16_t, const MapHistoryEntry&) {};
        SetMapHistoryServices(h);
        // 400 by 200 cells at 50 km height makes the map 100 km wide. The "nothing was built"
        // checks later look for this width of 400.
        MapGrid.allocate(400, 200);
        MapInfo.lon = 11.5f;
        MapInfo.lat = 57.5f;
        MapInfo.heightKm = 50;
        ASSERT_TRUE(tiles.isValid());
        // The tile covers 57..58 N and 11..12 E, so the map centre set above is the middle of it.
        // With 40 in each sample, a cell read from the tile can be told from an unfilled one.
        ASSERT_TRUE(testkit::WriteFile(tiles.path() + "/N57E011.hgt",
                                       testkit::MakeHgtTile([](int, int) { return 40; })));
    }
    // Locale, services and map state outlive the fixture, so they are put back here for whatever
    // test runs next in the process.
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        SetMapPropertiesServices({});
        ResetMapHistory();
        ResetTaskState();
        SRTMuse = 0;
    }

    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
    QTemporaryDir tiles;
};

TEST_F(MapProTest, LoadsFromTheCurrentMap) {
    // The kinds 9 and -3 lie outside the combo's six entries, 0..5, and must load as the nearest
    // end: 9 becomes 5 and -3 becomes 0.
    SourceKind = {1, 0, 9, -3, 5};
    SourcePath[0] = "/Data/SRTM";
    mapNoData = -500;
    IGNMIS = true;
    frmMapPro w;
    EXPECT_EQ(CurrentMapFile, QString("New.map"));
    EXPECT_EQ(w.windowTitle(), QString("../New.map properties"));
    EXPECT_EQ(w.widthCellsEdit->text(), QString("400"));
    EXPECT_EQ(w.heightCellsEdit->text(), QString("200"));
    EXPECT_EQ(w.widthKmEdit->text(), QString("100.00"));  // 50 km * 400 / 200
    EXPECT_EQ(w.heightKmEdit->text(), QString("50.00"));
    EXPECT_FALSE(w.sizeWarningLabel->isVisibleTo(&w));
    EXPECT_EQ(w.layerPathEdits[0]->text(), QString("/Data/SRTM"));
    const int expectedKinds[] = {1, 0, 5, 0, 5};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.layerKindCombos[i]->currentIndex(), expectedKinds[i]) << i;
    EXPECT_EQ(w.layerKindCombos[0]->count(), 6);
    EXPECT_EQ(w.noDataElevationEdit->text(), QString("-500"));
    EXPECT_TRUE(w.ignoreMissingCheck->isChecked());
    EXPECT_EQ(w.coordinateEntryButton->text(), QString("Enter LAT LON or QRA"));
    EXPECT_EQ(w.unitCombo->currentText(), QString("Select a unit"));
    EXPECT_TRUE(w.cornersLabel->text().startsWith("Top Left\r\n"));
    EXPECT_TRUE(w.cornersLabel->text().contains("Bottom Right\r\n"));

    // Only the last part of the path reaches the title; the directory is replaced by "..".
    CurrentMapFile = "/maps/Alps.map";
    frmMapPro named;
    EXPECT_EQ(named.windowTitle(), QString("../Alps.map properties"));
}

TEST_F(MapProTest, BoxesHoldTheirRangesAndShowRed) {
    frmMapPro w;
    struct Case {
        QLineEdit* box;
        const char* text;
        // A function rather than a value, because the number has to be read after the box's text
        // has been set.
        std::function<double()> value;
        double expected;
        bool red;
    };
    // An entry outside the range is held at the nearest limit and turns red. Halves round to even,
    // so 300.5 gives 300 and 301.5 gives 302. Text that is no number counts as 0, which is in
    // range for a longitude and so not red. The cases share one window and their order matters:
    // 120 follows a refused 0.1, which also checks that the red is cleared again.
    const Case cases[] = {
        {w.heightKmEdit, "20000", [] { return MapInfoEdit.heightKm; }, 19900, true},
        {w.heightKmEdit, "0.1", [] { return MapInfoEdit.heightKm; }, 0.5, true},
        {w.heightKmEdit, "120", [] { return MapInfoEdit.heightKm; }, 120, false},
        {w.widthCellsEdit, "5", [&] { return w.W; }, 10, true},
        {w.widthCellsEdit, "300.5", [&] { return w.W; }, 300, false},
        {w.widthCellsEdit, "301.5", [&] { return w.W; }, 302, false},
        {w.heightCellsEdit, "6000", [&] { return w.H; }, 5000, true},
        {w.latitudeEdit, "95", [] { return MapInfoEdit.lat; }, 89, true},
        {w.longitudeEdit, "-200", [] { return MapInfoEdit.lon; }, -180, true},
        {w.longitudeEdit, "abc", [] { return MapInfoEdit.lon; }, 0, false},
    };
    for (const Case& c : cases) {
        c.box->setText(c.text);
        EXPECT_NEAR(c.value(), c.expected, 1e-4) << c.text;
        EXPECT_EQ(c.box->palette().color(QPalette::Text) == kRed, c.red) << c.text;
    }
}

TEST_F(MapProTest, SizeTextsAndCornersFollowTheBoxes) {
    frmMapPro w;
    w.heightKmEdit->setText("50");
    w.widthCellsEdit->setText("400");
    w.heightCellsEdit->setText("200");
    EXPECT_EQ(w.widthKmEdit->text(), QString("100.00"));
    // The warning starts above 2000 cells: 2001 shows it, while 2000 by 2000 does not.
    w.widthCellsEdit->setText("2001");
    EXPECT_TRUE(w.sizeWarningLabel->isVisibleTo(&w));
    w.widthCellsEdit->setText("2000");
    w.heightCellsEdit->setText("2000");
    EXPECT_FALSE(w.sizeWarningLabel->isVisibleTo(&w));
    EXPECT_EQ(w.widthKmEdit->text(), QString("50.00"));

    // The corners shown span the height in km north-south and W/H of it east-west.
    w.latitudeEdit->setText("60");
    w.widthCellsEdit->setText("300");
    w.heightCellsEdit->setText("100");
    // 50 km on a sphere of 6367 km radius is about 0.44994 degrees. The map is 300/100 = 3 times
    // as wide as high, and cos 60 = 0.5 doubles the degrees of longitude per km, giving about
    // 2.6997 degrees east-west.
    const double dLat = 50.0 / 6367.0 * 180.0 / std::numbers::pi;
    EXPECT_NEAR(MapBoundsEdit.lat1 - MapBoundsEdit.lat3, dLat, 1e-5);
    EXPECT_NEAR(MapBoundsEdit.lon3 - MapBoundsEdit.lon1, dLat * 3 / 0.5, 1e-4);
    EXPECT_NEAR((MapBoundsEdit.lat1 + MapBoundsEdit.lat3) / 2, 60, 1e-5);
}

TEST_F(MapProTest, NoDataTakesEffectOnApplyOnly) {
    {
        // The inner scope destroys the cancelled window first, so the next one has to load its
        // text from the unchanged global.
        frmMapPro w;
        w.noDataElevationEdit->setText("-9999");
        w.cancelButton->click();
        EXPECT_EQ(mapNoData, 0);
        // The fallback "unset" comes back only if the key was never written, which a stored "0"
        // would not show.
        EXPECT_EQ(ReadSetting("mapNoData", "unset"), QString("unset"));
    }
    frmMapPro w;
    EXPECT_EQ(w.noDataElevationEdit->text(), QString("0"));
    w.noDataElevationEdit->setText("-9999");
    w.layerKindCombos[0]->setCurrentIndex(1);
    w.layerPathEdits[0]->setText(tiles.path());
    w.widthCellsEdit->setText("20");
    w.heightCellsEdit->setText("20");
    // 200 km is about 1.8 degrees of latitude against the tile's one, so cell (0, 0) falls outside
    // the tile and cell (10, 10) near its middle.
    w.heightKmEdit->setText("200");  // reaches beyond the tile
    w.ignoreMissingCheck->setChecked(true);
    w.applyButton->click();
    EXPECT_EQ(mapNoData, -9999);
    EXPECT_EQ(ReadSetting("mapNoData", ""), QString("-9999"));
    // The corner holds the new value, so mapNoData must be set before the grid is filled, not
    // after the build.
    EXPECT_EQ(MapGrid.at(0, 0), -9999);
    EXPECT_EQ(MapGrid.at(10, 10), 40);
}

// Every layer "None": nothing is built or written and the window stays, but it says why.
TEST_F(MapProTest, ApplyWithoutLayersBuildsNothingAndSaysWhy) {
    frmMapPro w;
    w.show();
    // A width other than the current 400 makes an accidental build visible in the grid check
    // below.
    w.widthCellsEdit->setText("50");
    w.applyButton->click();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("No elevation layer is chosen")) << answers.last().toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(MapGrid.width(), 400);
    EXPECT_FALSE(MapChanged);
    // Refusal has to come before any setting is stored.
    EXPECT_EQ(ReadSetting("IGNMIS", "unset"), QString("unset"));
    EXPECT_EQ(TaskState, 0);
}

TEST_F(MapProTest, ApplyBuildsTheMapDescribed) {
    frmMapPro w;
    w.show();
    w.longitudeEdit->setText("11.4");
    w.latitudeEdit->setText("57.6");
    w.widthCellsEdit->setText("30");
    w.heightCellsEdit->setText("20");
    w.heightKmEdit->setText("8");
    // Slot 2 is used with the slots before it left at "None", so the build must pass over empty
    // layers.
    w.layerKindCombos[2]->setCurrentIndex(1);
    // The blanks around the path must be gone from both SourcePath and the stored setting.
    w.layerPathEdits[2]->setText(" " + tiles.path() + " ");
    w.applyButton->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(MapGrid.width(), 30);
    EXPECT_EQ(MapGrid.height(), 20);
    EXPECT_FLOAT_EQ(MapInfo.lon, 11.4f);
    EXPECT_FLOAT_EQ(MapInfo.lat, 57.6f);
    EXPECT_FLOAT_EQ(MapInfo.heightKm, 8);
    // The map is 8 km high and 12 km wide, well inside the tile, so lowest and highest are both
    // the tile's 40.
    EXPECT_EQ(MapInfo.hmin, 40);
    EXPECT_EQ(MapInfo.hmax, 40);
    EXPECT_TRUE(MapChanged);
    EXPECT_EQ(TaskState, 0);
    // The layer laid the map out from its centre and size.
    EXPECT_NEAR((MapBounds.lat1 + MapBounds.lat3) / 2, 57.6, 1e-5);
    EXPECT_NEAR((MapBounds.lon1 + MapBounds.lon3) / 2, 11.4, 1e-5);
    EXPECT_NEAR(MapBounds.lat1 - MapBounds.lat3, 8 / 6367.0 * 180 / std::numbers::pi, 1e-5);
    EXPECT_EQ(SourcePath[2], tiles.path());
    EXPECT_EQ(ReadSetting("DRV2", ""), tiles.path());
    EXPECT_EQ(ReadSetting("DATASOURCE2", ""), QString("1"));
    EXPECT_EQ(ReadSetting("IGNMIS", ""), QString("False"));
    ASSERT_EQ(MapHistoryList.entries.size(), 1u);
    EXPECT_EQ(MapHistoryList.current().width, 30);
}

// Apply clicked on the program's own window: the build lets events run, yet the window is deleted
// only after its Apply handler has returned, never under it.
TEST_F(MapProTest, ApplyEndsTheWindowOnlyAfterItsHandler) {
    // QPointer turns null when the window is deleted, which lets the test tell hidden from
    // destroyed.
    QPointer<frmMapPro> w = ShowMapProperties();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->widthCellsEdit->setText("30");
    w->heightCellsEdit->setText("20");
    w->heightKmEdit->setText("8");
    w->layerKindCombos[0]->setCurrentIndex(1);
    w->layerPathEdits[0]->setText(tiles.path());
    int progressCalls = 0;
    QTimer events;
    QObject::connect(&events, &QTimer::timeout, [&] { ++progressCalls; });
    // An interval of 0 fires on each pass of the event loop, so a count above 0 means events ran
    // between here and stop(), a span that holds the click.
    events.start(0);
    QTest::mouseClick(w->applyButton, Qt::LeftButton);
    events.stop();
    EXPECT_GT(progressCalls, 0) << "the build let no events run";
    EXPECT_EQ(MapGrid.width(), 30);
    ASSERT_FALSE(w.isNull()) << "deleted while its Apply handler ran";
    EXPECT_FALSE(w->isVisible());
    // The closed window is no longer handed out, although its object still exists at this point.
    EXPECT_EQ(MapPropertiesWindow(), nullptr);
    // Deferred deletions normally wait for control to return to the event loop; naming the event
    // type delivers them here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(MapProTest, FollowUpOptionsLoadFromTheAdjustBits) {
    MapBuildServices s;  // the options are offered only where their subsystems exist
    s.adjustUnitElevations = [] {};
    s.mergePictures = [] {};
    s.forceGrayScale = [] {};
    SetMapBuildServices(s);
    struct Case {
        int16_t srtmUse;
        uint8_t adjust;
        bool c1, c3, c4;
    };
    // Bit 1 of adjust stands for unit adjustment, bit 2 for merging and bit 4 for gray scale: 5 =
    // 1 + 4 leaves merging off. A non-zero SRTMuse also clears the unit option, whatever its bit
    // says.
    const Case cases[] = {{0, 7, true, true, true},
                          {1, 7, false, true, true},
                          {0, 1, true, false, false},
                          {2, 5, false, false, true}};
    for (const Case& c : cases) {
        SRTMuse = c.srtmUse;
        MapInfo.adjust = c.adjust;
        frmMapPro w;
        EXPECT_EQ(w.adjustUnitsCheck->isChecked(), c.c1);
        EXPECT_EQ(w.mergePicturesCheck->isChecked(), c.c3);
        EXPECT_EQ(w.grayScaleCheck->isChecked(), c.c4);
    }
    // With the services gone the options must be disabled, not merely unchecked.
    SetMapBuildServices({});
    frmMapPro bare;
    EXPECT_FALSE(bare.mergePicturesCheck->isEnabled());
    EXPECT_FALSE(bare.grayScaleCheck->isEnabled());
}

TEST_F(MapProTest, CentreFromAUnitOrTheCursor) {
    MapPropertiesServices s;
    // The names carry padding on either side, which the combo's entries must not show.
    s.units = [] {
        return std::vector<MapPropertiesServices::UnitPlace>{{"  Alpha   ", 10.25f, 45.5f},
                                                             {"Bravo ", -3.5f, 40.75f}};
    };
    s.cursor = [](float& lon, float& lat) {
        lon = 2.5f;
        lat = 48.25f;
        return true;
    };
    SetMapPropertiesServices(s);
    frmMapPro w;
    ASSERT_EQ(w.unitCombo->count(), 3);
    EXPECT_EQ(w.unitCombo->itemText(1), QString("Alpha"));
    EXPECT_EQ(w.unitCombo->itemText(2), QString("Bravo"));
    w.unitCombo->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // test emits it itself.
    emit w.unitCombo->activated(2);
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, -3.5f);
    EXPECT_FLOAT_EQ(MapInfoEdit.lat, 40.75f);
    EXPECT_EQ(w.longitudeEdit->text(), QString("-3.5"));
    // Choosing a unit acts as a command: the centre is taken over and the combo returns to its
    // placeholder at index 0.
    EXPECT_EQ(w.unitCombo->currentIndex(), 0);
    w.cursorButton->click();
    EXPECT_EQ(w.latitudeEdit->text(), QString("48.25"));
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, 2.5f);
}

}  // namespace
