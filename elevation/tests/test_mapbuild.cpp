// The map build without windows: layers read bottom first into a grid of the requested size,
// statistics, the picture and history hand-offs, stops, and what a build that lost files reports.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "LoopbackHttp.h"
#include "HgtReader.h"
#include "MapBuild.h"
#include "MapData.h"
#include "MapHistory.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "Task.h"

using namespace orv;

namespace {

// The tile path below is built from this constant, so the two must keep their order: constants of
// one file are initialised from top to bottom.
const QString kRealFolder = QStringLiteral(ORV_TEST_DATA "/srtm3");
const QString kRealTile = kRealFolder + QStringLiteral("/N57E011.hgt");

// A build works on global state: the grid, the map's data, the task, the history and the installed
// services. The fixture puts these back to a known start before each test and hooks in the
// scripted answers and the recording view, so a test can queue replies beforehand and read the
// outcome from the globals afterwards.
class MapBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapData();
        ResetSrtmSettings();
        ResetTaskState();
        ResetMapHistory();
        // Starts with no services installed; a test that wants to observe a hand-off installs its
        // own set before it runs the build.
        SetMapBuildServices({});
        SRTMinternet = 2;  // never a download
        SetTaskView(&view);
        MapHistoryServices history;  // no main window here
        history.enableCommands = [this] { ++enabled; };
        history.setToolbarLooks = [](bool, bool) {};
        history.showEntry = [](int16_t, const MapHistoryEntry&) {};
        SetMapHistoryServices(history);
    }
    void TearDown() override {
        // The view is a member of the fixture, so it has to be unhooked here, before the fixture
        // is destroyed and the global pointer would dangle.
        SetTaskView(nullptr);
        SetMapBuildServices({});
        ResetMapHistory();
        ResetTaskState();
    }

    // Fills in the position and size only. The tests then set kind and path of the slots they use;
    // the other slots keep an empty path. The values are narrowed to float, so 11.85 is stored
    // only approximately, and expected positions are best taken from MapBounds.
    static MapBuildRequest Request(double lon, double lat, double km, int w, int h) {
        MapBuildRequest r;
        r.info.lon = static_cast<float>(lon);
        r.info.lat = static_cast<float>(lat);
        r.info.heightKm = static_cast<float>(km);
        r.width = w;
        r.height = h;
        r.paths.fill(QString());
        return r;
    }
    static MapBuildResult Build(const MapBuildRequest& r) {
        // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be
        // used in a function that returns a result. Tests that need the picture step call the two
        // functions themselves and pass true.
        EXPECT_TRUE(BeginMapBuild(r));
        return RunMapBuild(false);
    }
    // Folder holding one flat N57E011 tile at `height`.
    QString FlatTileFolder(QTemporaryDir& dir, int height) {
        // The caller owns the directory and must keep it alive until the build is over, since
        // QTemporaryDir deletes its contents when destroyed. The tile covers 57 to 58 N and 11 to
        // 12 E, which is why most maps here are centred on 11.5, 57.5.
        EXPECT_TRUE(dir.isValid());
        EXPECT_TRUE(testkit::WriteFile(dir.path() + "/N57E011.hgt",
                                       testkit::MakeHgtTile([height](int, int) { return height; })));
        return dir.path();
    }

    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
    int enabled = 0;
};

// Cells of a map inside the real tile against the bilinear of GDAL's posts at the position the
// layer gives each cell (the tile's west and north edges on whole cells, as the layer lays tiles).
TEST_F(MapBuildTest, CellsOfTheRealTileMatchGdalsPosts) {
    ASSERT_TRUE(QFile::exists(kRealTile)) << kRealTile.toStdString();
    struct Case {
        double lon, lat, km;
        int w, h;
    };
    // All three maps lie inside the one tile, so no neighbour is needed. Their different
    // proportions give unequal steps in x and y, which would expose swapped axes.
    const Case cases[] = {{11.5, 57.5, 30, 61, 51}, {11.85, 57.72, 12, 40, 73}, {11.23, 57.81, 12, 40, 73}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lon);
        auto r = Request(c.lon, c.lat, c.km, c.w, c.h);
        r.kinds[0] = static_cast<int16_t>(ElevationSource::SRTM);
        r.paths[0] = kRealFolder;
        const MapBuildResult result = Build(r);
        ASSERT_EQ(result.outcome, MapBuildOutcome::Completed);
        EXPECT_TRUE(result.report.clean());
        ASSERT_EQ(MapGrid.width(), c.w);
        ASSERT_EQ(MapGrid.height(), c.h);

        const double dLat = double(MapBounds.lat1) - MapBounds.lat3;
        const double dLon = double(MapBounds.lon3) - MapBounds.lon1;
        const int w1 = c.w - 1, h1 = c.h - 1;
        // Cell column of the tile's west edge, counted from the map's west edge; it is negative
        // because the tile starts further west. If the map starts 0.205 degrees inside the tile
        // and spans 0.6 degrees in 60 steps, the quotient is -20.5 and floor gives -21, where a
        // plain cast would give -20.
        const double x0 = std::floor((11 - MapBounds.lon1) / dLon * w1);
        const double y0 = std::floor((MapBounds.lat1 - 58) / dLat * h1);
        // Tile posts per map cell: a degree holds 1200 intervals, so 0.6 degrees in 60 steps make
        // 12 posts a cell. The cast limits the step to float precision before it is used in double
        // arithmetic.
        const double stepX = static_cast<float>(dLon * 1200 / w1);
        const double stepY = static_cast<float>(dLat * 1200 / h1);

        std::vector<std::pair<int, int>> cells;
        for (int x = 0; x < c.w; x += 7)
            for (int y = 0; y < c.h; y += 9) cells.emplace_back(x, y);
        std::vector<std::pair<int, int>> posts;
        std::vector<std::array<double, 2>> fractions;
        for (auto [x, y] : cells) {
            const double sx = (x - x0) * stepX;
            // Grid rows count from the south and tile rows from the north, hence h1 - y.
            const double sy = ((h1 - y) - y0) * stepY;
            const int k = static_cast<int>(std::floor(sx)), q = static_cast<int>(std::floor(sy));
            fractions.push_back({sx - k, sy - q});
            // Four posts per cell in the order north-west, north-east, south-west, south-east; the
            // interpolation further down relies on it. The limit of 1200 keeps the neighbour of a
            // cell on the east or south edge on the tile's last post.
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
                posts.emplace_back(std::min(1200, k + dx), std::min(1200, q + dy));
        }
        const std::vector<double> v = testkit::GdalPixelValues(kRealTile, posts);
        // Has to be an ASSERT: the loop below reads four values per cell through a raw pointer and
        // would run past the end of a shorter answer.
        ASSERT_EQ(v.size(), posts.size()) << "gdallocationinfo did not answer";
        for (size_t i = 0; i < cells.size(); ++i) {
            const auto [fx, fy] = fractions[i];
            const double* p = &v[4 * i];
            // Interpolates along the northern and the southern pair first, then between them. With
            // posts 100, 104, 110, 114 and fractions 0.25 and 0.5 the pairs give 101 and 111, and
            // the result is 106.
            const double expected =
                (p[0] * (1 - fx) + p[1] * fx) * (1 - fy) + (p[2] * (1 - fx) + p[3] * fx) * fy;
            // The grid holds whole metres, so rounding alone can differ from the exact value by
            // half a metre; the tolerance leaves some room beyond that.
            EXPECT_NEAR(MapGrid.at(cells[i].first, cells[i].second), expected, 1.0)
                << "cell " << cells[i].first << "," << cells[i].second;
        }
        // Statistics over the finished grid; the no-data value (0 here: the sea) is left out.
        float lo = 9999, hi = -999;
        for (int16_t v : MapGrid.cells()) {
            if (v == 0) continue;
            lo = std::min<float>(lo, v);
            hi = std::max<float>(hi, v);
        }
        // If every cell holds the no-data value, lo and hi keep their starting values of 9999 and
        // -999, and MapInfo is expected to hold the same pair. That crossed pair is what marks a
        // map without data in the range checks below.
        EXPECT_EQ(MapInfo.hmin, lo);
        EXPECT_EQ(MapInfo.hmax, hi);
        // The colour range is the statistics' range; a map all at sea is flat at 0.
        EXPECT_EQ(MapInfo.minx, lo <= hi ? lo : 0.0f);
        EXPECT_EQ(MapInfo.maxx, lo <= hi ? hi : 0.0f);
        EXPECT_EQ(TaskState, 0);
        EXPECT_TRUE(MapChanged);
    }
    // Each build adds an entry to the history, yet the commands are enabled only once over all
    // three builds.
    EXPECT_EQ(MapHistoryList.entries.size(), std::size(cases));
    EXPECT_EQ(enabled, 1);
}

TEST_F(MapBuildTest, LayersAreReadBottomSlotFirstAndUpperSlotsOverwrite) {
    QTemporaryDir a, b;
    const QString low = FlatTileFolder(a, 111);
    const QString high = FlatTileFolder(b, 222);
    struct Case {
        int lowSlot, highSlot;
    };
    // The two names refer to the heights 111 and 222, not to the slot order. The last case puts
    // the 222 tile in slot 0, so 111 must win there; this rules out that the greater height
    // decides instead of the reading order.
    for (const Case& c : {Case{0, 3}, Case{1, 4}, Case{3, 0}}) {
        auto r = Request(11.5, 57.5, 10, 20, 20);
        r.kinds[c.lowSlot] = r.kinds[c.highSlot] = static_cast<int16_t>(ElevationSource::SRTM);
        r.paths[c.lowSlot] = low;
        r.paths[c.highSlot] = high;
        ASSERT_EQ(Build(r).outcome, MapBuildOutcome::Completed);
        // The slot with the larger number is read last.
        const int expected = c.highSlot > c.lowSlot ? 222 : 111;
        // Both tiles cover the whole map, so no cell may keep the value of the slot read first.
        EXPECT_TRUE(std::all_of(MapGrid.cells().begin(), MapGrid.cells().end(),
                                [&](int16_t v) { return v == expected; }))
            << c.lowSlot << " " << c.highSlot;
    }
}

TEST_F(MapBuildTest, NoDataFillsUncoveredCellsAndStaysOutOfTheExtremes) {
    QTemporaryDir dir;
    const QString folder = FlatTileFolder(dir, 50);
    for (int16_t noData : {int16_t(0), int16_t(-9999)}) {
        // Centred on the tile's west edge: the western half has no tile (missing files ignored).
        auto r = Request(11.0, 57.5, 10, 21, 11);
        r.kinds[2] = static_cast<int16_t>(ElevationSource::SRTM);
        r.paths[2] = folder;
        r.noData = noData;
        // No answer is queued for the missing tile in the west; this flag is what lets the build
        // go on over it.
        r.ignoreMissing = true;
        ASSERT_EQ(Build(r).outcome, MapBuildOutcome::Completed);
        EXPECT_EQ(MapGrid.at(0, 5), noData);
        EXPECT_EQ(MapGrid.at(20, 5), 50);
        EXPECT_EQ(MapInfo.hmax, 50);
        // 0 is an elevation like any other unless it is the no-data value.
        EXPECT_EQ(MapInfo.hmin, 50) << noData;
        EXPECT_EQ(ReadSetting("mapNoData", "?"), QString::number(noData));
        EXPECT_EQ(ReadSetting("IGNMIS", "?"), QString("True"));
    }
}

TEST_F(MapBuildTest, WithoutAnyLayerNothingChanges) {
    // The small grid and the latitude are markers: a refused request must leave both as they are.
    MapGrid.allocate(5, 5);
    MapInfo.lat = 12;
    auto r = Request(11.5, 57.5, 10, 20, 20);
    // A path without a source kind does not make a layer, so BeginMapBuild refuses the request
    // before it stores anything, the slot's settings included.
    r.paths[0] = QStringLiteral("/somewhere");
    EXPECT_FALSE(BeginMapBuild(r));
    EXPECT_EQ(MapGrid.width(), 5);
    EXPECT_EQ(MapInfo.lat, 12);
    EXPECT_FALSE(MapChanged);
    EXPECT_EQ(ReadSetting("DRV0", "unset"), QString("unset"));
}

TEST_F(MapBuildTest, SettingsOfTheSlotsAreWrittenWithTheirCaseKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mixed = dir.path() + "/Tiles/SRTM";
    ASSERT_TRUE(QDir().mkpath(mixed));
    ASSERT_TRUE(testkit::WriteFile(mixed + "/N57E011.hgt", testkit::MakeHgtTile([](int, int) { return 7; })));
    auto r = Request(11.5, 57.5, 10, 20, 20);
    r.kinds[1] = static_cast<int16_t>(ElevationSource::SRTM);
    // The blanks around the path must be gone both from the global and from the stored setting,
    // while the capitals in it stay.
    r.paths[1] = "  " + mixed + " ";
    ASSERT_EQ(Build(r).outcome, MapBuildOutcome::Completed);
    EXPECT_EQ(SourcePath[1], mixed);
    EXPECT_EQ(ReadSetting("DRV1", ""), mixed);
    EXPECT_EQ(ReadSetting("DATASOURCE1", ""), QString("1"));
    EXPECT_EQ(MapGrid.at(10, 10), 7);  // the folder was found under its own case
}

TEST_F(MapBuildTest, AbortOnAMissingTileStopsBeforeStatisticsPictureAndHistory) {
    QTemporaryDir empty, full;
    ASSERT_TRUE(empty.isValid());
    const QString folder = FlatTileFolder(full, 300);
    int drawn = 0;
    MapBuildServices s;
    // Counts the call and reports success, so a build that did reach the picture step would show
    // in the counter.
    s.drawMapPicture = [&](const QString&) { return ++drawn, true; };
    SetMapBuildServices(s);
    answers.push(MsgResult::Abort);
    auto r = Request(11.5, 57.5, 10, 30, 20);
    r.kinds[0] = static_cast<int16_t>(ElevationSource::SRTM);
    r.paths[0] = empty.path();
    r.kinds[1] = static_cast<int16_t>(ElevationSource::SRTM);  // never reached
    r.paths[1] = folder;
    // Run by hand with true, so that the picture step is requested and its absence can only come
    // from the abort.
    ASSERT_TRUE(BeginMapBuild(r));
    const MapBuildResult result = RunMapBuild(true);
    EXPECT_EQ(result.outcome, MapBuildOutcome::Stopped);
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(MapChanged);
    // The grid already has the requested size when the layers are read, so a stopped build leaves
    // the new, unfilled map behind and the old one is gone. That is why MapChanged is set as well.
    EXPECT_EQ(MapGrid.width(), 30);
    // The second slot's tile would have put 300 here; 0 shows that no further layer is read after
    // the abort.
    EXPECT_EQ(MapGrid.at(5, 5), 0);
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(MapHistoryList.entries.empty());
    EXPECT_EQ(view.lastStatus(), QString("Stopped by user."));
}

TEST_F(MapBuildTest, ServicesRunByTheAdjustBitsAndThePictureIsNamedAfterTheMap) {
    QTemporaryDir dir;
    const QString folder = FlatTileFolder(dir, 10);
    struct Case {
        uint8_t adjust;
        bool units, merge, grey;
    };
    // The lowest bit alone runs the unit elevations. The value 6 sets the next two bits together,
    // so these cases tie the pair to merging and grey scale without showing which bit belongs to
    // which.
    const Case cases[] = {
        {0, false, false, false}, {1, true, false, false}, {6, false, true, true}, {7, true, true, true}};
    for (const Case& c : cases) {
        int units = 0, merge = 0, grey = 0;
        QStringList drawn;
        // The lambdas refer to counters that live for one round only. The set must therefore be
        // replaced before another build runs, which the next round or TearDown does.
        MapBuildServices s;
        s.adjustUnitElevations = [&] { ++units; };
        s.mergePictures = [&] { ++merge; };
        s.forceGrayScale = [&] { ++grey; };
        s.drawMapPicture = [&](const QString& name) {
            drawn << name;
            EndTask();  // a committed drawing ends the task
            return true;
        };
        SetMapBuildServices(s);
        CurrentMapFile = QStringLiteral("/data/Maps/Alps.map");
        auto r = Request(11.5, 57.5, 10, 20, 20);
        r.info.adjust = c.adjust;
        r.kinds[0] = static_cast<int16_t>(ElevationSource::SRTM);
        r.paths[0] = folder;
        ASSERT_TRUE(BeginMapBuild(r));
        ASSERT_EQ(RunMapBuild(true).outcome, MapBuildOutcome::Completed);
        EXPECT_EQ(units, c.units ? 1 : 0);
        EXPECT_EQ(merge, c.merge ? 1 : 0);
        EXPECT_EQ(grey, c.grey ? 1 : 0);
        // The picture keeps the map's folder and changes only the ending, while the history entry
        // is named by the file name without its folder.
        EXPECT_EQ(drawn, QStringList{"/data/Maps/Alps.bmp"});
        EXPECT_EQ(MapHistoryList.current().name, QString("Alps.map"));
    }
}

TEST_F(MapBuildTest, PictureNameReplacesTheLastThreeCharacters) {
    // The cut goes by length and not by the dot: "New.map" loses "map" and gains "bmp". A name
    // shorter than three characters, such as "ab", loses nothing and just gets the letters
    // appended.
    const std::pair<const char*, const char*> cases[] = {
        {"New.map", "New.bmp"}, {"c:\\maps\\alps.MAP", "c:\\maps\\alps.bmp"}, {"ab", "abbmp"}};
    for (auto [in, out] : cases) EXPECT_EQ(MapPictureName(in), QString(out));
}

TEST_F(MapBuildTest, ALayerThatLostAFileIsReportedNotCompleted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A full tile of 1201 by 1201 two-byte samples has 2884802 bytes, so 1000 bytes cannot be read
    // as one.
    ASSERT_TRUE(testkit::WriteFile(dir.path() + "/N57E011.hgt", QByteArray(1000, '\1')));  // cut short
    auto r = Request(11.5, 57.5, 10, 20, 20);
    r.kinds[0] = static_cast<int16_t>(ElevationSource::SRTM);
    r.paths[0] = dir.path();
    const MapBuildResult result = Build(r);
    // A damaged file does not change the outcome; the loss is carried in the report, and callers
    // have to look at both.
    ASSERT_EQ(result.outcome, MapBuildOutcome::Completed);
    ASSERT_FALSE(result.report.clean());
    ReportMapBuild(result);
    // The count covers the build as well as the report: the damaged tile raises no question while
    // it is read, and the user gets a single message at the end.
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("N57E011.hgt")) << answers.last().toStdString();
    EXPECT_NE(view.lastStatus(), QString("Completed."));
    EXPECT_FALSE(view.lastStatus().isEmpty());

    // A clean build says nothing more.
    answers.clear();
    ReportMapBuild(MapBuildResult{MapBuildOutcome::Completed, {}});
    EXPECT_TRUE(answers.shown().isEmpty());
}

// The colour range handed on to the colour scale after each build is the new map's own: a map that
// is flat at 0 m after one with relief has the range 0..0, whether 0 is the no-data value (then no
// cell holds data) or an elevation.
TEST_F(MapBuildTest, EachRebuiltMapHandsOnItsOwnColourRange) {
    std::vector<std::pair<float, float>> seen;
    MapBuildServices s;
    // Records the range at the moment of the hand-off, so it has to be set in MapInfo before this
    // service is called.
    s.updateElevationColors = [&] { seen.emplace_back(MapInfo.minx, MapInfo.maxx); };
    SetMapBuildServices(s);
    QTemporaryDir relief, flat;
    ASSERT_TRUE(relief.isValid() && flat.isValid());
    // Integer division gives steps of 1 m per eight posts, from -4 m in the north-west corner to
    // 296 m in the south-east. Around the middle, where the map lies, it is about (600 + 600) / 8
    // - 4 = 146 m.
    ASSERT_TRUE(testkit::WriteFile(relief.path() + "/N57E011.hgt",
                                   testkit::MakeHgtTile([](int k, int r) { return (k + r) / 8 - 4; })));
    ASSERT_TRUE(
        testkit::WriteFile(flat.path() + "/N57E011.hgt", testkit::MakeHgtTile([](int, int) { return 0; })));
    auto r = Request(11.5, 57.5, 40, 30, 30);
    r.kinds[0] = static_cast<int16_t>(ElevationSource::SRTM);

    r.paths[0] = relief.path();
    ASSERT_EQ(Build(r).outcome, MapBuildOutcome::Completed);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_LT(seen.back().first, seen.back().second);
    EXPECT_EQ(seen.back().first, MapInfo.hmin);
    EXPECT_EQ(seen.back().second, MapInfo.hmax);

    // With 0 as no-data no cell counts and the extremes stay unset; with -9999 each cell counts as
    // 0 m. Both must end in the range 0 to 0, with neither the relief map's range nor the unset
    // extremes left over.
    for (int16_t noData : {int16_t(0), int16_t(-9999)}) {
        SCOPED_TRACE(noData);
        r.paths[0] = flat.path();
        r.noData = noData;
        ASSERT_EQ(Build(r).outcome, MapBuildOutcome::Completed);
        EXPECT_EQ(seen.back(), std::make_pair(0.0f, 0.0f));
        EXPECT_EQ(MapInfo.minx, 0.0f);
        EXPECT_EQ(MapInfo.maxx, 0.0f);
    }
}

// A map over a coast from a tile server: the server answers 404 for the sea tile. The three tiles
// it has are fetched, the map is built from them, and the missing one is named in the question.
TEST_F(MapBuildTest, ATileTheServerLacksDoesNotEndTheBuild) {
    testkit::LoopbackHttp http;
    ASSERT_TRUE(http.listening());
    struct Tile {
        int lat, lon;
        int16_t height;
        bool served;
    };
    const Tile tiles[] = {{57, 11, 110, true}, {58, 11, 120, true}, {57, 12, 210, true}, {58, 12, 0, false}};
    for (const Tile& t : tiles)
        if (t.served)
            http.serve("/srtm/" + HgtTileName(t.lat, t.lon),
                       testkit::MakeHgtTile([h = t.height](int, int) { return h; }));
    // Overrides the local-only value from SetUp, so it has to be set before the build starts.
    SRTMinternet = 0;  // download what the folders lack
    SRTMinternetPath = http.url("/srtm");
    QTemporaryDir noTiles;
    ASSERT_TRUE(noTiles.isValid());
    answers.push(MsgResult::Ignore);

    // Centred on the corner the four tiles share.
    auto r = Request(12.0, 58.0, 40, 30, 30);
    r.kinds[0] = static_cast<int16_t>(ElevationSource::SRTM);
    r.paths[0] = noTiles.path();
    // A value that none of the tiles holds, so the uncovered quarter can be told from land and
    // from a height of 0.
    r.noData = -9999;
    const MapBuildResult result = Build(r);
    ASSERT_EQ(result.outcome, MapBuildOutcome::Completed);
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    // The question names the place in the layer's folder where the tile was expected, not the
    // address it was requested from.
    EXPECT_EQ(answers.last(), "SRTM file not found.\n" + noTiles.path() + "/N58E012.hgt");
    // One request per tile: a 404 is not tried again, and a tile already fetched is not fetched
    // twice.
    for (const Tile& t : tiles) EXPECT_EQ(http.hits("/srtm/" + HgtTileName(t.lat, t.lon)), 1);
    // Each quarter of the map shows its tile; the sea quarter keeps the no-data value.
    EXPECT_EQ(MapGrid.at(2, 2), 110);
    // Rows count from the south, so row 2 shows the 57 N tiles and row 27 the 58 N tiles; columns
    // 2 and 27 lie west and east of 12 E.
    EXPECT_EQ(MapGrid.at(2, 27), 120);
    EXPECT_EQ(MapGrid.at(27, 2), 210);
    EXPECT_EQ(MapGrid.at(27, 27), -9999);
    EXPECT_EQ(MapInfo.hmin, 110);
    EXPECT_EQ(MapInfo.hmax, 210);
    EXPECT_EQ(MapHistoryList.entries.size(), 1u);
}

}  // namespace
