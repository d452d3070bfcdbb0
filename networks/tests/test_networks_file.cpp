// The project operations: new project defaults, opening (every outcome) and saving networks files,
// the map area of the units and the free area of the main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "AppSettings.h"
#include "NetFileCodec.h"
#include "NetFixtures.h"
#include "NetworksFile.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"

using namespace orv;
using namespace orv::nettest;

namespace {

// The bodies are short Python statements that leave the bytes of a networks file in data.
// NoPictureBody exists for the byte comparison after a save, as it lists no pictures and SetUp
// installs no source of open pictures.
const QString SampleBody = QStringLiteral("data = project('current', 3, 12, 11)\n");
const QString NoPictureBody = QStringLiteral("data = project('current', 4, 10, 10, pictures=[])\n");
const QString OldestBody = QStringLiteral("data = project('oldest')\n");
// The slice keeps only the first 700 bytes of the same project as SampleBody, so the file breaks
// off part way through its tables.
const QString DamagedBody = QStringLiteral("data = project('current', 3, 12, 11)[:700]\n");
const QString MapMarkerBody = QStringLiteral("data = f(5000.0) + b'\\0' * 64\n");
// Backslashes pass through two layers of quoting: four here are two in the Python text and one in
// the file, giving pics\A.bmp. The test that opens this body creates A.bmp and B.bmp but not
// gone.bmp, so it covers a Windows separator, a missing picture and a plain name.
const QString RelativePictureBody =
    QStringLiteral("data = project('current', 2, 10, 10, pictures=['pics\\\\A.bmp', 'gone.bmp', 'B.bmp'])\n");

// The cache is a local static, built at the first call with the bodies handed over together and
// then shared by the later tests. A new body for these tests belongs in this list as well as among
// the constants above.
const QByteArray& Fx(const QString& body) {
    static FixtureCache cache(
        {SampleBody, NoPictureBody, OldestBody, DamagedBody, MapMarkerBody, RelativePictureBody});
    return cache.get(body);
}

// Each test starts from reset globals and tables of 25 nets, 50 units and 25 systems. The screen,
// picture and drawing services are replaced by lambdas that record into the fixture, so a test can
// check what OpenNetworks asked for without any window.
class NetworksFileTest : public ::testing::Test {
protected:
    // The current folder is noted first because opening a project moves it to the folder of the
    // file. The 800 by 600 screen given here is the size the map grid is expected to have after an
    // open.
    void SetUp() override {
        oldDir_ = QDir::currentPath();
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ClearNewProjectSteps();
        NetworkServices s;
        s.screenSize = [] { return QSize(800, 600); };
        s.openPicture = [this](const QString& p) { opened << p; };
        s.drawNetworks = [this](int16_t mode) { drawn << mode; };
        SetNetworkServices(s);
        SetTaskView(&view);
        AllocNetworks(25, 50, 25);
    }
    // The services hold lambdas that capture this fixture, and the task view points at a member of
    // it. Both are detached here, while the members still exist, and leaving the workspace folder
    // also happens before ws is destroyed.
    void TearDown() override {
        SetTaskView(nullptr);
        SetNetworkServices({});
        ClearNewProjectSteps();
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        QDir::setCurrent(oldDir_);
    }
    // Missing parent folders are created first, so names such as proj/pics/A.bmp work. EXPECT is
    // used because ASSERT cannot be used in a function that returns a value. The file closes when
    // f goes out of scope, so the caller finds all bytes on disk.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = ws.file(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so compare the
    // result with bytes that are not empty.
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
    // Paths in the order the picture service was asked to open them.
    QStringList opened;
    // One entry for each redraw, holding the mode passed; an empty list means nothing was drawn.
    QList<int16_t> drawn;
    QString oldDir_;
};

// The centre is the midpoint of the extremes of the placed units: 45 and 45.5 give latitude 45.25,
// -73 and -72 give longitude -72.5. The height is the larger of two spans: 0.5 degree of latitude
// is 60 km, while 1 degree of longitude is 120 * cos(45.25) * 768 / 1024, about 63.4 km, and wins.
TEST_F(NetworksFileTest, CentringExample) {
    NetworkModel m;
    m.allocate(1, 10, 10);
    m.Units(1).Latitude = 45.0f;
    m.Units(1).Longitude = -73.0f;
    m.Units(2).Latitude = 45.5f;
    m.Units(2).Longitude = -72.0f;
    m.Units(3).Latitude = 45.2f;   // longitude 0: left out although its latitude is set
    m.Units(4).Longitude = 10.0f;  // latitude 0: left out
    MapRecord info;
    ASSERT_TRUE(CentreMapOnUnits(m, info, 1024, 768));
    EXPECT_FLOAT_EQ(info.lat, 45.25f);
    EXPECT_FLOAT_EQ(info.lon, -72.5f);
    EXPECT_NEAR(info.heightKm, 63.4, 0.05);

    // A single placed unit: a map of no height at that unit.
    NetworkModel one;
    one.allocate(1, 10, 10);
    one.Units(7).Latitude = 10.5f;
    one.Units(7).Longitude = -20.25f;
    one.Units(7).Enabled = 0;  // disabled units count as well
    ASSERT_TRUE(CentreMapOnUnits(one, info, 1024, 768));
    EXPECT_EQ(info.heightKm, 0.0f);
    EXPECT_EQ(info.lat, 10.5f);
    EXPECT_EQ(info.lon, -20.25f);

    // Units half a world apart: no taller than the map window's largest map, whose file reads again.
    NetworkModel far;
    far.allocate(1, 10, 10);
    far.Units(1).Latitude = -60;
    far.Units(1).Longitude = -170;
    far.Units(2).Latitude = 70;
    far.Units(2).Longitude = 350;
    ASSERT_TRUE(CentreMapOnUnits(far, info, 1024, 768));
    // The latitudes alone lie 130 degrees apart, which at 120 km a degree would be 15600 km. The
    // test asks for equality, so the height has to stop exactly at the limit instead of merely
    // staying below it.
    EXPECT_EQ(info.heightKm, MaxMapHeightKm);
    EXPECT_TRUE(MapRecordInRange(info));
}

TEST_F(NetworksFileTest, TheMapHeightTakesTheScreenAspectOnlyForTheEastWestSpan) {
    // 120 km a degree of latitude; a degree of longitude is cos(latitude) of it, seen on a screen
    // of 3 : 4.
    struct Case {
        float lat1, lon1, lat2, lon2;
        double km;
    };
    const double rad = std::acos(-1.0) / 180.0;
    // In the second case half a degree of longitude comes to about 31.5 km, so the 120 km of
    // latitude decides. In the third, 2 degrees of longitude give about 126.7 km against 60 km of
    // latitude. The last has 0.75 degree of latitude, 90 km, against some 44 km. A factor of 0.75
    // applied to the latitude span too would break the first, second and fourth cases.
    for (const Case c : {Case{45.0f, -73.0f, 46.0f, -73.0f, 120.0},
                         Case{45.0f, -73.0f, 46.0f, -72.5f, 120.0},
                         Case{45.0f, 10.0f, 45.5f, 12.0f, 120.0 * 2 * std::cos(45.25 * rad) * 0.75},
                         Case{-10.0f, 20.0f, -9.25f, 20.5f, 90.0}}) {
        SCOPED_TRACE(testing::Message() << c.lat1 << " " << c.lon1 << " to " << c.lat2 << " " << c.lon2);
        NetworkModel m;
        m.allocate(1, 10, 10);
        m.Units(1).Latitude = c.lat1;
        m.Units(1).Longitude = c.lon1;
        m.Units(2).Latitude = c.lat2;
        m.Units(2).Longitude = c.lon2;
        MapRecord info;
        ASSERT_TRUE(CentreMapOnUnits(m, info, 1024, 768));
        // The tolerance is a thousandth of the expected height, 0.12 km for 120, since the
        // coordinates are floats and their differences carry rounding.
        EXPECT_NEAR(info.heightKm, c.km, 1e-3 * c.km);
    }
}

// A false result must leave the record untouched, so callers can go on using the area they had.
// The values set beforehand would show a write to any of the three fields.
TEST_F(NetworksFileTest, NothingPlacedKeepsThePreviousMapArea) {
    NetworkModel m;
    m.allocate(1, 10, 10);
    m.Units(2).Latitude = 33;  // only one coordinate: not placed for the centring
    MapRecord info;
    info.lon = 11;
    info.lat = 22;
    info.heightKm = 33;
    EXPECT_FALSE(CentreMapOnUnits(m, info, 1024, 768));
    EXPECT_EQ(info.lon, 11.0f);
    EXPECT_EQ(info.lat, 22.0f);
    EXPECT_EQ(info.heightKm, 33.0f);
}

// The expected sizes are whole numbers because the divisions truncate: hidden bars give 14400 / 15
// = 960 and 11000 / 15 = 733. For the tiny window the same sums would give 160 by 66, so the lower
// limits of 400 and 200 apply. With both bars shown the result is 940 by 633, with the toolbar
// alone 913 by 693.
TEST_F(NetworksFileTest, MapPixelSizes) {
    struct Case {
        MainFrameMetrics m;
        int width, height;
    };
    MainFrameMetrics hidden;
    hidden.windowWidth = 15000;
    hidden.windowHeight = 12000;
    MainFrameMetrics tiny = hidden;
    tiny.windowWidth = 3000;
    tiny.windowHeight = 2000;
    MainFrameMetrics bars = hidden;
    bars.toolbarVisible = true;
    bars.toolbarWidth = 14000;
    bars.toolbarHeight = 600;
    bars.statusVisible = true;
    bars.statusWidth = 14400;
    bars.statusTop = 11000;
    bars.statusHeight = 400;
    MainFrameMetrics toolOnly = bars;
    toolOnly.statusVisible = false;
    const Case cases[] = {
        // Hidden bars: (width - 600) / 15 and (height - 1000) / 15.
        {hidden, (15000 - 600) / 15, (12000 - 1000) / 15},
        {tiny, 400, 200},
        // The status bar's width wins over the toolbar's; the height runs to the status bar.
        {bars, (14400 - 300) / 15, (11000 - 400 - 600 - 500) / 15},
        {toolOnly, (14000 - 300) / 15, (12000 - 500 - 600 - 500) / 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapPixelWidth(c.m), c.width);
        EXPECT_EQ(MapPixelHeight(c.m), c.height);
    }
}

// Everything checked as a default is first given another value, so the checks prove a reset and
// not just the starting state. ThresholdUnit is the exception: it keeps its 2 while MaxRange in
// the same record goes back to 100.
TEST_F(NetworksFileTest, DefaultProject) {
    int extra = 0;
    // The added step runs as part of making the project, and the count of 1 at the end shows it
    // ran once. It captures a local by reference, so it must be cleared before another test makes
    // a project; TearDown does that.
    AddNewProjectStep([&] { ++extra; });
    AllocNetworks(2, 10, 10);
    CoverageRecord.ThresholdUnit = 2;
    CoverageRecord.MaxRange = 5;
    LinkStyle = {1, 2, 3};
    InterferenceMode = 1;
    CurrentNet = 4;
    NetChanged = true;
    NewNetworks(false);
    EXPECT_EQ(MapGrid.width(), 514);
    EXPECT_EQ(MapGrid.height(), 514);
    EXPECT_EQ(NetModel.nNets(), 25);
    EXPECT_EQ(NetModel.nUnits(), 50);
    EXPECT_EQ(NetModel.nSystems(), 25);
    EXPECT_EQ(CurrentNetFile, QString("default.net"));
    EXPECT_EQ(CurrentMapFile, QString("default.map"));
    EXPECT_EQ(MapInfo.lon, -73.0f);
    EXPECT_EQ(MapInfo.lat, 45.0f);
    EXPECT_EQ(MapInfo.heightKm, 200.0f);
    EXPECT_EQ(MapInfo.Mapmode, 5);
    EXPECT_EQ(MapInfo.con, 30.0f);
    EXPECT_EQ(MapInfo.bri, 70.0f);
    EXPECT_EQ(MapInfo.light, 335.0f);
    EXPECT_EQ(CoverageRecord.MaxRange, 100.0f);
    EXPECT_EQ(CoverageRecord.ThresholdUnit, 2);
    EXPECT_EQ(LinkStyle, DefaultLinkStyle);
    EXPECT_EQ(InterferenceMode, 0);
    EXPECT_EQ(CurrentNet, 1);
    EXPECT_EQ(CurrentUnit, 1);
    EXPECT_FALSE(NetChanged);
    EXPECT_EQ(CoverageDrawSize, 5);
    EXPECT_EQ(extra, 1);
}

// With true, a new project gets the next number and leaves the tables alone: net1.net in the first
// round, net2.net in the second. The networks file name is a full path in the start folder, but
// the map name is stored bare.
TEST_F(NetworksFileTest, NewProjectsAreNumberedInTheStartFolder) {
    QDir().mkpath(ws.file("start"));
    QDir().mkpath(ws.file("elsewhere"));
    QDir::setCurrent(ws.file("start"));
    NewNetworks(false);  // start-up fixes the folder for new projects
    const QString start = QDir::currentPath();
    AllocNetworks(3, 10, 10);  // what the new-networks window does
    Units(2).Latitude = 4;
    for (int k = 1; k <= 2; ++k) {
        // Leaving the start folder before each round shows that the folder remembered from
        // NewNetworks(false) is used, not the current one, and that the call makes it current
        // again.
        QDir::setCurrent(ws.file("elsewhere"));
        NewNetworks(true);
        EXPECT_EQ(CurrentNetFile, QDir(start).filePath(QStringLiteral("net%1.net").arg(k)));
        EXPECT_EQ(CurrentMapFile, QStringLiteral("net%1.map").arg(k));
        EXPECT_EQ(MruList[0], CurrentNetFile);
        EXPECT_EQ(QDir::currentPath(), start);
    }
    // The tables the window allocated are kept.
    EXPECT_EQ(NetModel.nNets(), 3);
    EXPECT_EQ(Units(2).Latitude, 4.0f);
    EXPECT_GE(MapGrid.width(), 401);
    EXPECT_GE(MapGrid.height(), 201);
}

// The file name is given in quotes and with an upper-case extension, and both must be accepted.
// The globals are set away from their starting values first: after the open CurrentUnit is back at
// 1 and NetChanged is cleared, while CurrentNet keeps its 3.
TEST_F(NetworksFileTest, OpenReadsTheFileAndRebuildsAroundIt) {
    const QString path = write("Projects/Sample.NET", Fx(SampleBody));
    CurrentUnit = 5;
    CurrentNet = 3;
    NetChanged = true;
    EXPECT_TRUE(OpenNetworks("\"" + path + "\""));
    EXPECT_EQ(CurrentNetFile, path);  // quotes dropped, case kept
    EXPECT_EQ(ReadSetting("LastProject", QString()), path);
    EXPECT_EQ(MruList[0], path);
    EXPECT_FALSE(NetChanged);
    EXPECT_EQ(CurrentUnit, 1);
    EXPECT_EQ(CurrentNet, 3);
    ASSERT_EQ(NetModel.nUnits(), 12);
    EXPECT_EQ(Units(12), SampleUnit(12));
    EXPECT_EQ(Nets(3), SampleNet(3));
    EXPECT_EQ(CoverageRecord, SampleCoverage());
    EXPECT_EQ(LinkStyle, SampleLinkStyle);
    EXPECT_EQ(InterferenceMode, SampleInterference);
    EXPECT_EQ(CurrentMapFile, SampleMapName());
    // The sample units span 0.11 degree of longitude and 0.055 of latitude from unit 1.
    EXPECT_NEAR(MapInfo.lon, (SampleUnit(1).Longitude + SampleUnit(12).Longitude) / 2, 1e-4);
    EXPECT_NEAR(MapInfo.lat, (SampleUnit(1).Latitude + SampleUnit(12).Latitude) / 2, 1e-4);
    EXPECT_GT(MapInfo.heightKm, 0.0f);
    EXPECT_EQ(MapGrid.width(), 800);
    EXPECT_EQ(MapGrid.height(), 600);
    // One redraw with mode 0 is expected for a whole open; a second would show up as an extra
    // entry.
    EXPECT_EQ(drawn, QList<int16_t>{0});
    EXPECT_TRUE(opened.isEmpty());  // the listed pictures do not exist here
    EXPECT_EQ(QDir::currentPath(), QFileInfo(path).absolutePath());
    EXPECT_TRUE(answers.shown().isEmpty());
}

// The relative names in the file are resolved against the folder of the networks file. The missing
// gone.bmp is passed over without stopping the list, and the order of the others is kept.
TEST_F(NetworksFileTest, ListedPicturesOpenWithTheirFullPaths) {
    write("proj/pics/A.bmp", "x");
    write("proj/B.bmp", "x");
    const QString path = write("proj/rel.net", Fx(RelativePictureBody));
    ASSERT_TRUE(OpenNetworks(path));
    const QString folder = QFileInfo(path).absolutePath();
    EXPECT_EQ(opened, (QStringList{folder + "/pics/A.bmp", folder + "/B.bmp"}));
    for (const QString& p : opened) EXPECT_TRUE(QDir::isAbsolutePath(p));
}

// This layout leaves the coverage record alone, so the 77 set beforehand has to survive the open.
// SetUp already allocates 50 units, so it is the longitude of unit 3 that shows the file was read.
TEST_F(NetworksFileTest, OldestLayoutKeepsTheCoverageSettings) {
    CoverageRecord.MaxRange = 77;
    const QString path = write("old.net", Fx(OldestBody));
    ASSERT_TRUE(OpenNetworks(path));
    EXPECT_EQ(CoverageRecord.MaxRange, 77.0f);
    EXPECT_EQ(NetModel.nUnits(), 50);
    EXPECT_EQ(Units(3).Longitude, SampleUnit(3).Longitude);
    EXPECT_EQ(MemberSystem(25, 50), 1);
}

// A file that fails to read must change nothing: not the tables, the project name, the LastProject
// setting or the unsaved-changes flag. The single message names the file. The edit to unit 4 makes
// the tables differ from a fresh allocation, so a reset would be noticed too.
TEST_F(NetworksFileTest, DamagedFileLeavesTheNetworksAsTheyWere) {
    Units(4).Latitude = 12;
    NetChanged = true;
    const QString before = CurrentNetFile = ws.file("mine.net");
    WriteSetting("LastProject", before);
    const NetworkModel tables = NetModel;
    const QString path = write("bad.net", Fx(DamagedBody));
    EXPECT_FALSE(OpenNetworks(path));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("damaged")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains(path));
    EXPECT_TRUE(NetModel == tables);
    EXPECT_EQ(CurrentNetFile, before);
    EXPECT_EQ(ReadSetting("LastProject", QString()), before);
    EXPECT_TRUE(NetChanged);
    EXPECT_TRUE(drawn.isEmpty());
}

// A missing file and an existing file without the .net extension are treated alike: the result is
// false and no message appears, yet the project takes the new name and NetChanged is cleared. The
// tables, the recent list and LastProject stay as the last successful open left them.
TEST_F(NetworksFileTest, MissingOrOtherFilesOnlyRenameTheProject) {
    const QString last = write("last.net", Fx(NoPictureBody));
    ASSERT_TRUE(OpenNetworks(last));
    // The open above has drawn once; without clearing the list the final check for no drawing
    // would fail.
    drawn.clear();
    Units(4).Latitude = 12;
    const NetworkModel tables = NetModel;
    write("notes.txt", "hello");
    const std::vector<QString> recent(MruList.begin(), MruList.end());
    for (const QString& name : {ws.file("Missing.net"), ws.file("notes.txt")}) {
        // Set again in each round, because the call under test clears it.
        NetChanged = true;
        EXPECT_FALSE(OpenNetworks(name));
        EXPECT_EQ(CurrentNetFile, name);
        // The last project really read stays the one the next start opens.
        EXPECT_EQ(ReadSetting("LastProject", QString()), last);
        EXPECT_EQ(std::vector<QString>(MruList.begin(), MruList.end()), recent);
        EXPECT_FALSE(NetChanged);
        EXPECT_TRUE(NetModel == tables);
    }
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(drawn.isEmpty());
}

// This file carries no tables to load, so the open succeeds with those in memory and centres the
// map on them: longitudes 10 and 12 give 11, and both latitudes are 20. The link style still
// returns to its default.
TEST_F(NetworksFileTest, MapFileMarkerRecentresOnTheCurrentUnits) {
    Units(1).Longitude = 10;
    Units(1).Latitude = 20;
    Units(2).Longitude = 12;
    Units(2).Latitude = 20;
    LinkStyle = {1, 2, 3};
    const NetworkModel tables = NetModel;
    const QString path = write("map.net", Fx(MapMarkerBody));
    EXPECT_TRUE(OpenNetworks(path));
    EXPECT_TRUE(NetModel == tables);
    EXPECT_EQ(MapInfo.lon, 11.0f);
    EXPECT_EQ(MapInfo.lat, 20.0f);
    EXPECT_EQ(LinkStyle, DefaultLinkStyle);
    EXPECT_EQ(drawn, QList<int16_t>{0});
}

// Saving what was just opened must reproduce the file byte for byte, so an encoder change that the
// reader would tolerate still fails here. The save also makes its own path the current project,
// the LastProject setting and the first recent entry.
TEST_F(NetworksFileTest, OpenSaveOpenKeepsBytesAndTables) {
    const QByteArray original = Fx(NoPictureBody);
    const QString path = write("a.net", original);
    ASSERT_TRUE(OpenNetworks(path));
    const NetworkModel tables = NetModel;
    const CoverageSettings coverage = CoverageRecord;
    const QString saved = ws.file("Copy Of A.NET");
    NetChanged = true;
    ASSERT_TRUE(SaveNetworks(saved));
    EXPECT_EQ(contents(saved), original);
    EXPECT_FALSE(NetChanged);
    EXPECT_EQ(CurrentNetFile, saved);
    EXPECT_EQ(ReadSetting("LastProject", QString()), saved);
    EXPECT_EQ(MruList[0], saved);
    EXPECT_EQ(view.lastStatus(), QString("Copy Of A.NET has been saved"));
    // Shrinks the tables so that the second open has to rebuild them from the saved file;
    // otherwise the comparison would pass on what was still in memory.
    AllocNetworks(1, 10, 10);
    ASSERT_TRUE(OpenNetworks(saved));
    EXPECT_TRUE(NetModel == tables);
    EXPECT_EQ(CoverageRecord, coverage);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(NetworksFileTest, SaveListsTheOpenPictures) {
    // Spaces around a path are trimmed when it is saved, but the space and the capitals inside it
    // are kept. The content is read back into a separate NetworksContent, so the check does not
    // lean on the globals that were saved.
    NetworkServicesInUse().pictureFiles = [] { return QStringList{" /Maps/Topo One.BMP ", "/maps/two.jpg"}; };
    CurrentMapFile = "Area.map";
    const QString path = ws.file("p.net");
    ASSERT_TRUE(SaveNetworks(path));
    NetworksContent c;
    QString message;
    ASSERT_TRUE(ReadNetworksFile(contents(path), c, message)) << message.toStdString();
    EXPECT_EQ(c.pictures, (QStringList{"/Maps/Topo One.BMP", "/maps/two.jpg"}));
    EXPECT_EQ(c.mapFile, QString("Area.map"));
    EXPECT_EQ(c.model.nUnits(), 50);
}

// The project name, the LastProject setting and the unsaved-changes flag move on only after a
// successful write. The number of messages tells the two failures apart: a refused name gives one,
// a failed write two, and the last is the same in both.
TEST_F(NetworksFileTest, FailedSavesAreReportedAndChangeNothing) {
    const QString old = write("keep.net", "old contents");
    CurrentNetFile = old;
    WriteSetting("LastProject", old);
    NetChanged = true;
    struct Case {
        QString path;
        int messages;
    };
    const Case cases[] = {
        {ws.file("keep.txt"), 1},              // not a networks name: nothing written
        {ws.file("no/such/folder/x.net"), 2},  // the write fails: its reason, then the failure
    };
    for (const Case& c : cases) {
        answers.clear();
        EXPECT_FALSE(SaveNetworks(c.path));
        ASSERT_EQ(answers.shown().size(), c.messages);
        EXPECT_EQ(answers.last(), "Unable to save " + c.path);
        EXPECT_FALSE(QFileInfo::exists(c.path));
        EXPECT_TRUE(NetChanged);
        EXPECT_EQ(CurrentNetFile, old);
        EXPECT_EQ(ReadSetting("LastProject", QString()), old);
    }
    EXPECT_EQ(contents(old), QByteArray("old contents"));
    // A save over a name taken by a folder fails too, and the folder stays.
    QDir().mkpath(ws.file("taken.net/inside"));
    answers.clear();
    EXPECT_FALSE(SaveNetworks(ws.file("taken.net")));
    EXPECT_EQ(answers.last(), "Unable to save " + ws.file("taken.net"));
    EXPECT_TRUE(QFileInfo(ws.file("taken.net/inside")).isDir());
}

// Units 2 and 3 are copies of unit 1 that differ only in Locked, so the lock value alone decides
// their result: 255 keeps the elevation of 5, while 1 still takes the 321 of the map.
TEST_F(NetworksFileTest, UnitElevationsFollowTheMap) {
    MapGrid.allocate(20, 20);
    // With the same elevation in every cell the result does not depend on which cell a unit falls
    // in.
    for (int16_t& c : MapGrid.cells()) c = 321;
    MapInfo.lon = 11;
    MapInfo.lat = 57;
    MapInfo.heightKm = 10;
    // The corners are worked out from the centre and height set just above, so this comes after
    // those and before any unit is looked up on the map.
    ASSERT_TRUE(ComputeMapCorners(MapInfo));
    AllocNetworks(1, 10, 10);
    Units(1).Longitude = 11;  // on the map, unlocked
    Units(1).Latitude = 57;
    Units(1).Elevation = 5;
    Units(2) = Units(1);
    Units(2).Locked = 255;  // locked: keeps its elevation
    Units(3) = Units(1);
    Units(3).Locked = 1;      // locked for placing only: still follows the map
    Units(4).Longitude = 40;  // off the map
    Units(4).Latitude = 10;
    Units(4).Elevation = 9;
    AdjustUnitElevations();
    EXPECT_EQ(Units(1).Elevation, 321.0f);
    EXPECT_EQ(Units(2).Elevation, 5.0f);
    EXPECT_EQ(Units(3).Elevation, 321.0f);
    EXPECT_EQ(Units(4).Elevation, 9.0f);
}

}  // namespace
