// The map history: entries recorded after builds, stepping back and forth within the ends, the
// window opened on an entry, and a rebuild from it recorded as a new last entry.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

#include "AppSettings.h"
#include "MapBuild.h"
#include "MapData.h"
#include "MapHistory.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "Task.h"
#include "frmMapPro.h"

using namespace orv;

namespace {

struct MapDef {
    const char* file;
    float lon, lat, km;
    int w, h;
};
const MapDef kA{"/maps/A.map", 11.25f, 57.25f, 40, 400, 200};
const MapDef kB{"/maps/B.map", 11.75f, 57.75f, 12.5f, 120, 90};

class MapHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetMapData();
        ResetSrtmSettings();
        ResetTaskState();
        ResetMapHistory();
        SetMapBuildServices({});
        SetMapPropertiesServices({});
        SRTMinternet = 2;
        MapHistoryServices h;
        // Counts the calls instead of acting on them, so the tests can see that enabling happens
        // at the first record only.
        h.enableCommands = [this] { ++enabled; };
        h.setToolbarLooks = [this](bool prev, bool next) { looks = {prev, next}; };
        SetMapHistoryServices(h);  // the window itself is the real one
    }
    void TearDown() override {
        // The window stays open after the step that showed it, so it is deleted here; the test of
        // the empty history expects that none exists.
        if (frmMapPro* w = MapPropertiesWindow()) delete w;
        QLocale::setDefault(QLocale::system());
        ResetMapHistory();
        ResetTaskState();
    }
    // Sets the globals as a finished build would leave them, then records. The cells do not
    // matter, only the size of the grid.
    static void Record(const MapDef& m) {
        CurrentMapFile = m.file;
        MapInfo.lon = m.lon;
        MapInfo.lat = m.lat;
        MapInfo.heightKm = m.km;
        MapGrid.allocate(m.w, m.h);
        MapHistory(0);
    }
    static void ExpectWindowOn(int index, const MapDef& m) {
        frmMapPro* w = MapPropertiesWindow();
        // This ASSERT leaves only the helper, not the calling test, but it keeps the lines below
        // from using a null window.
        ASSERT_NE(w, nullptr);
        // For the first entry the title is "Map#1 ../A.map properties": the index and the file
        // name without its folder.
        EXPECT_EQ(w->windowTitle(),
                  QStringLiteral("Map#%1 ../").arg(index) + FileNamePartOf(m.file) + " properties");
        EXPECT_EQ(w->widthCellsEdit->text(), QString::number(m.w));
        EXPECT_EQ(w->heightCellsEdit->text(), QString::number(m.h));
        EXPECT_EQ(w->W, m.w);
        EXPECT_EQ(w->H, m.h);
        EXPECT_FLOAT_EQ(MapInfoEdit.lon, m.lon);
        EXPECT_FLOAT_EQ(MapInfoEdit.lat, m.lat);
        EXPECT_FLOAT_EQ(MapInfoEdit.heightKm, m.km);
    }
    static QString FileNamePartOf(const char* path) { return QString(path).section('/', -1); }

    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
    int enabled = 0;
    // Starts as true, true, which no step in these tests expects, so a missing toolbar update
    // shows.
    std::pair<bool, bool> looks{true, true};
};

// Follows one whole use: record two maps, step back to the first, rebuild it from the window, and
// find the rebuilt map as entry 3 and not in place of entry 1.
TEST_F(MapHistoryTest, StepsBackToAMapAndRebuildsItAsTheNewLastEntry) {
    Record(kA);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(looks, std::make_pair(false, false));
    Record(kB);
    EXPECT_EQ(enabled, 1);  // enabled once, for the rest of the run
    EXPECT_EQ(MapHistoryList.index, 2);
    EXPECT_EQ(looks, std::make_pair(true, false));

    MapHistory(1);
    EXPECT_EQ(MapHistoryList.index, 1);
    EXPECT_EQ(looks, std::make_pair(false, true));
    ExpectWindowOn(1, kA);

    QTemporaryDir tiles;
    ASSERT_TRUE(tiles.isValid());
    // The tile's name gives its south-west corner, 57 N 11 E, so it contains the centre of map A
    // at 57.25 N 11.25 E. All its samples are 9.
    ASSERT_TRUE(
        testkit::WriteFile(tiles.path() + "/N57E011.hgt", testkit::MakeHgtTile([](int, int) { return 9; })));
    frmMapPro* w = MapPropertiesWindow();
    w->layerKindCombos[0]->setCurrentIndex(1);
    w->layerPathEdits[0]->setText(tiles.path());
    w->applyButton->click();
    EXPECT_EQ(MapGrid.width(), kA.w);
    EXPECT_EQ(MapGrid.height(), kA.h);
    // An ASSERT, because the checks below read the current entry of a list that must have grown.
    ASSERT_EQ(MapHistoryList.entries.size(), 3u);
    EXPECT_EQ(MapHistoryList.index, 3);
    EXPECT_FLOAT_EQ(MapHistoryList.current().lon, kA.lon);
    EXPECT_FLOAT_EQ(MapHistoryList.current().heightKm, kA.km);
    EXPECT_EQ(MapHistoryList.current().width, kA.w);
    EXPECT_EQ(looks, std::make_pair(true, false));
}

TEST_F(MapHistoryTest, StepsStayAtTheEndsAndStillOpenTheWindow) {
    Record(kA);
    Record(kB);
    struct Step {
        int16_t action;
        int index;
        const MapDef* map;
        std::pair<bool, bool> looks;
    };
    // The first step goes forward from the last entry and the third goes back from the first. Both
    // leave the index where it is, yet the window must still show that entry.
    const Step steps[] = {{2, 2, &kB, {true, false}},
                          {1, 1, &kA, {false, true}},
                          {1, 1, &kA, {false, true}},
                          {2, 2, &kB, {true, false}}};
    for (const Step& s : steps) {
        MapHistory(s.action);
        EXPECT_EQ(MapHistoryList.index, s.index);
        EXPECT_EQ(looks, s.looks);
        ExpectWindowOn(s.index, *s.map);
    }
    EXPECT_EQ(MapHistoryList.entries.size(), 2u);
}

TEST_F(MapHistoryTest, RecordingAfterSteppingBackAppends) {
    Record(kA);
    Record(kB);
    MapHistory(1);
    // The index is 1 at this point. The new entry goes to the end as number 3, and the entries
    // after the first are not cut off.
    Record(kB);
    EXPECT_EQ(MapHistoryList.entries.size(), 3u);
    EXPECT_EQ(MapHistoryList.index, 3);
    EXPECT_EQ(MapHistoryList.entries[0].name, QString("A.map"));
    EXPECT_EQ(MapHistoryList.entries[2].name, QString("B.map"));
}

// With nothing recorded, both steps keep the index at 0 and neither opens the window nor enables
// the commands.
TEST_F(MapHistoryTest, SteppingAnEmptyHistoryOpensNothing) {
    MapHistory(1);
    MapHistory(2);
    EXPECT_EQ(MapHistoryList.index, 0);
    EXPECT_EQ(MapPropertiesWindow(), nullptr);
    EXPECT_EQ(enabled, 0);
}

}  // namespace
