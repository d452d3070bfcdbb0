// Opening and saving the current map: round trips byte for byte, finding the file, converting old
// maps, refusing damaged files without losing the current map, and saves that fail safely.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <limits>
#include <vector>

#include "MapFile.h"
#include "MapFileCodec.h"
#include "Paths.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"

using namespace orv;

namespace {

// Tests how the current map, held in the globals MapGrid, MapInfo, MapBounds, CurrentMapFile and
// MapChanged, travels through SaveMap and OpenMap. Helpers build map files byte by byte in two
// layouts, and the fixture sets the globals, captures messages and status texts, and compares
// snapshots taken before and after a call. A test usually fills the globals, writes or saves a
// file, replaces the globals with something different, and then opens the file, so that a match
// can only come from the file. Refused opens and failed saves must leave the globals as they were.
template <typename T>
QByteArray Le(T v) {
    // The buffer gets its full size first because memcpy writes into it without growing it.
    QByteArray b(sizeof(T), '\0');
    // The bytes are copied in the machine's own order, so on a little-endian host Le<int16_t>(1)
    // gives 01 00.
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}

// A file that cannot be opened gives an empty array, the same result as an empty file, so callers
// compare the result with content they know is not empty.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The parent folder is created first, so a test can write to old/old.map without preparing the
// folder. Opening write-only truncates an existing file, so nothing of a previous case's longer
// file remains.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every field's bits in order, so that two records compare bit for bit (not-a-number included).
std::vector<uint8_t> Bits(const MapRecord& r) {
    std::vector<uint8_t> out;
    // Each field is appended separately, so padding between the members of the struct never takes
    // part in a comparison.
    auto add = [&](const auto& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof(v));
    };
    add(r.lon), add(r.lat), add(r.heightKm), add(r.Mapmode), add(r.con), add(r.bri), add(r.minx), add(r.maxx);
    add(r.light), add(r.c1), add(r.adjust), add(r.hmin), add(r.hmax), add(r.hmoy), add(r.reserved),
        add(r.legacyTag);
    return out;
}
// Gives 34 bytes: eight floats of four bytes, then the city flag with its low byte first, so a
// city of 1 ends in 01 00.
std::vector<uint8_t> Bits(const MapCorners& c) {
    std::vector<uint8_t> out;
    for (float v : {c.lon1, c.lon2, c.lon3, c.lon4, c.lat1, c.lat2, c.lat3, c.lat4}) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + 4);
    }
    out.push_back(static_cast<uint8_t>(c.city & 0xFF));
    out.push_back(static_cast<uint8_t>(c.city >> 8));
    return out;
}

struct Shown {
    QString text;
    MsgIcon icon;
};

// An old-layout file: record (lon west positive), unused bytes, three texts, 513 x 513 floats.
QByteArray OldMapFile(float lonWest, float lat, float heightKm, const QByteArray& thirdText,
                      const std::function<float(int, int)>& elevation) {
    // These fields add up to 50 bytes: three floats (12), a 16-bit integer (14), five floats (34),
    // two single bytes (36), three floats (48) and two more bytes. The last byte, '?', is a
    // placeholder that conversion must replace with the first letter of the third text.
    QByteArray f = Le(lonWest) + Le(lat) + Le(heightKm) + Le<int16_t>(1) + Le(40.0f) + Le(60.0f) + Le(0.0f) +
                   Le(100.0f) + Le(300.0f) + QByteArray(1, 0x01) + QByteArray(1, 0x00) + Le(0.0f) +
                   Le(100.0f) + Le(50.0f) + QByteArray(1, 0x00) + QByteArray(1, '?');
    f += QByteArray(20, '\0');
    // Each text is a 16-bit length followed by its characters, so "Old map" takes 2 + 7 = 9 bytes.
    // The grid therefore has no fixed offset, and a reader has to walk through the three lengths
    // to find it.
    for (const QByteArray& t : {QByteArray("Old map"), QByteArray("scanned"), thirdText})
        f += Le<uint16_t>(static_cast<uint16_t>(t.size())) + t;
    QByteArray floats(OldMapGridBytes, '\0');
    for (int y = 0; y < OldMapSide; ++y)
        for (int x = 0; x < OldMapSide; ++x) {
            const float v = elevation(x, y);
            // Cells are stored row by row with x running fastest. With 513 cells to a side, cell
            // (1, 0) lies at byte 4 and cell (0, 1) at byte 2052.
            std::memcpy(floats.data() + 4 * (y * OldMapSide + x), &v, 4);
        }
    return f + floats;
}

// Gives each test reset globals and records what the map code tells the user. Messages land in
// `shown` and are answered with Ok, and task texts and progress go to `view`.
class MapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapData();
        ResetTaskState();
        SetTaskView(&view);
        SetMsgAnswerer([this](const QString& text, MsgButtons, MsgIcon icon) {
            shown.push_back({text, icon});
            return MsgResult::Ok;
        });
        SetMapFileServices({});
    }
    void TearDown() override {
        // The answerer captures this fixture and the task view is one of its members, so both are
        // unhooked before the fixture is destroyed.
        SetMsgAnswerer(nullptr);
        SetTaskView(nullptr);
        SetMapFileServices({});
        SetProgramFolder(QString());
        ResetTaskState();
        ResetMapData();
    }

    // A small current map with a value in every field.
    void MakeCurrentMap(int width, int height, int seed) {
        // The grid must have its size before the loop, which runs over the cells that allocate
        // created.
        MapGrid.allocate(width, height);
        for (size_t i = 0; i < MapGrid.cells().size(); ++i)
            MapGrid.cells()[i] = static_cast<int16_t>((i * 7919 + seed * 104729) % 65536 - 32768);
        // The seed moves only the longitude here, but it also shifts the cells, so maps made with
        // different seeds differ in both record and grid. The values are otherwise fixed, and
        // reserved and legacyTag are nonzero so that a save which dropped them would show.
        MapInfo = MapRecord{11.25f + seed, 57.5f, 33.3f, 3,  30,  70,     -1,   200,
                            335,           0x0A,  0x04,  -1, 200, 88.25f, 0xEE, 'k'};
        MapBounds = MapCorners{11.0f, 11.5f, 11.5f, 11.0f, 57.7f, 57.7f, 57.3f, 57.3f, 1};
    }

    // A copy of everything an open or save may alter. The records are kept as bits, so one holding
    // a not-a-number still compares equal to itself.
    struct Snapshot {
        std::vector<int16_t> cells;
        int width, height;
        std::vector<uint8_t> info, bounds;
        QString file;
        bool changed;
    };
    static Snapshot Snap() {
        // The values are given in the order the members are declared, so a member added to
        // Snapshot needs its value at the same place here.
        return {MapGrid.cells(), MapGrid.width(), MapGrid.height(), Bits(MapInfo),
                Bits(MapBounds), CurrentMapFile,  MapChanged};
    }
    static void ExpectUnchanged(const Snapshot& s) {
        EXPECT_EQ(MapGrid.width(), s.width);
        EXPECT_EQ(MapGrid.height(), s.height);
        EXPECT_TRUE(MapGrid.cells() == s.cells);
        EXPECT_EQ(Bits(MapInfo), s.info);
        EXPECT_EQ(Bits(MapBounds), s.bounds);
        EXPECT_EQ(CurrentMapFile, s.file);
        EXPECT_EQ(MapChanged, s.changed);
    }

    testkit::TempWorkspace ws;
    testkit::RecordingTaskView view;
    std::vector<Shown> shown;
};

}  // namespace

// Saves a map, overwrites the globals with another, reopens the first and saves it again.
// Comparing the two files also covers bytes that the field comparisons would not reach.
TEST_F(MapFileTest, SavedMapReopensBitForBitAndSavesToTheSameBytes) {
    MakeCurrentMap(37, 23, 1);
    // A not-a-number is never equal to itself, so this value survives the check only because the
    // records are compared by their bits.
    MapInfo.hmoy = std::numeric_limits<float>::quiet_NaN();
    MapChanged = true;
    const Snapshot saved = Snap();
    const QString first = ws.file("maps/first.map");
    QDir().mkpath(ws.file("maps"));
    ASSERT_TRUE(SaveMap(first));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(CurrentMapFile, first);
    EXPECT_FALSE(MapChanged);
    EXPECT_EQ(view.status.last(), "first.map has been saved");
    // The file is a 96-byte header plus two bytes a cell: 96 + 2 * 37 * 23 = 1798.
    EXPECT_EQ(QFileInfo(first).size(), 96 + 2 * 37 * 23);

    // A 5 x 5 map from another seed replaces the saved one, so the checks below cannot pass on
    // values left over from before the save.
    MakeCurrentMap(5, 5, 2);
    MapChanged = true;
    ASSERT_TRUE(OpenMap(first));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(MapGrid.width(), 37);
    EXPECT_EQ(MapGrid.height(), 23);
    EXPECT_TRUE(MapGrid.cells() == saved.cells);
    EXPECT_EQ(Bits(MapInfo), saved.info);
    EXPECT_EQ(Bits(MapBounds), saved.bounds);
    EXPECT_EQ(CurrentMapFile, first);
    EXPECT_FALSE(MapChanged);
    EXPECT_EQ(view.status.last(), "Completed.");

    const QString second = ws.file("maps/second.map");
    ASSERT_TRUE(SaveMap(second));
    EXPECT_EQ(ReadAll(second), ReadAll(first));
}

TEST_F(MapFileTest, SavingOverALargerFileLeavesExactlyTheNewLength) {
    const QString path = ws.file("over.map");
    // The old file is far longer than the new one of 96 + 240 = 336 bytes, so a save that wrote
    // over it without cutting it would leave old bytes at the end.
    ASSERT_TRUE(WriteAll(path, QByteArray(300000, '\x5A')));
    MakeCurrentMap(10, 12, 3);
    ASSERT_TRUE(SaveMap(path));
    EXPECT_EQ(QFileInfo(path).size(), 96 + 2 * 10 * 12);
    EXPECT_EQ(ReadAll(path), EncodeMapFile(MapGrid, MapInfo, MapBounds));
}

// Provokes a write error part-way and then a missing folder. In both cases SaveMap must return
// false, show one critical message and leave CurrentMapFile alone; the first case also checks the
// old file's bytes and the changed flag.
TEST_F(MapFileTest, FailedSaveKeepsTheOldFileAndReportsIt) {
    const QString path = ws.file("keep.map");
    const QByteArray old = QByteArray(1000, '\x33');
    ASSERT_TRUE(WriteAll(path, old));
    MakeCurrentMap(100, 100, 4);  // 20,096 bytes
    CurrentMapFile = "/somewhere/else.map";
    MapChanged = true;
    view.status.clear();

    // Files may grow to 4 KB only: the write fails part-way.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails with an error that SaveMap can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool result = SaveMap(path);
    // The limit and the signal handler are restored before any check, since a failing ASSERT
    // leaves the test at once and the limit would then apply to the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(result);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].text.isEmpty());
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(ReadAll(path), old);
    // The folder holds nothing but the old file, so a partly written temporary file must not be
    // left behind either.
    EXPECT_EQ(QDir(ws.path()).entryList(QDir::Files), QStringList({"keep.map"}));
    EXPECT_EQ(CurrentMapFile, "/somewhere/else.map");
    EXPECT_TRUE(MapChanged);
    EXPECT_TRUE(view.status.isEmpty());

    shown.clear();
    EXPECT_FALSE(SaveMap(ws.file("no/such/folder/x.map")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(CurrentMapFile, "/somewhere/else.map");
}

// Opens one saved file under differently written names. Surrounding quotes, a trailing blank,
// other letter case and backslashes are tolerated, while a name that does not end in the map
// extension is turned down without a message.
TEST_F(MapFileTest, NamesAreCleanedAndMatchedWithoutRegardToCase) {
    MakeCurrentMap(4, 3, 5);
    const QString real = ws.file("maps/alps.map");
    QDir().mkpath(ws.file("maps"));
    ASSERT_TRUE(SaveMap(real));
    const QString dir = ws.path();
    struct Case {
        const char* name;
        QString path;
        bool opens;
    };
    const Case cases[] = {
        {"quoted, other case, blank inside the quotes", "\"" + dir + "/Maps/Alps.MAP \"", true},
        {"backslashes", QString(dir + "/maps/alps.map").replace('/', '\\'), true},
        {"as it is", real, true},
        {"longer extension", dir + "/maps/alps.mapx", false},
        {"picture", dir + "/maps/alps.bmp", false},
        {"too short", "ap", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 2 x 2 map is unlike the 4 x 3 map in the file, so the width shows whether the open
        // really loaded it.
        MakeCurrentMap(2, 2, 6);
        CurrentMapFile = "previous.map";
        MapChanged = true;
        view.status.clear();
        const Snapshot before = Snap();
        EXPECT_EQ(OpenMap(c.path), c.opens);
        EXPECT_TRUE(shown.empty());
        if (c.opens) {
            EXPECT_EQ(CurrentMapFile, real);  // the file's own name, its case kept
            EXPECT_EQ(MapGrid.width(), 4);
            EXPECT_FALSE(MapChanged);
        } else {
            ExpectUnchanged(before);
            EXPECT_TRUE(view.status.isEmpty());  // no task, no text
        }
    }
}

// The four saved maps tell by their width which file was opened: 6 beside the networks file, 3 in
// the program folder, and for both.map 9 or 3 depending on the folder searched first.
TEST_F(MapFileTest, BareNamesAreLookedForBesideTheNetworksFileThenInTheProgramFolder) {
    QDir().mkpath(ws.file("net"));
    QDir().mkpath(ws.file("prog"));
    MakeCurrentMap(6, 2, 7);
    ASSERT_TRUE(SaveMap(ws.file("net/Beside.map")));
    MakeCurrentMap(3, 8, 8);
    ASSERT_TRUE(SaveMap(ws.file("prog/program.map")));
    ASSERT_TRUE(SaveMap(ws.file("prog/both.map")));
    MakeCurrentMap(9, 9, 9);
    ASSERT_TRUE(SaveMap(ws.file("net/both.map")));
    SetProgramFolder(ws.file("prog"));
    MapFileServices services;
    const QString netFile = ws.file("net/project.net");
    // The path is captured by value, so the service holds its own copy and does not depend on the
    // local variable.
    services.currentNetFile = [netFile] { return netFile; };
    SetMapFileServices(services);

    struct Case {
        const char* name;
        QString path;
        QString found;
        int width;
    };
    // The first case also differs from the file in letter case. In the last one the folder given
    // does not exist, so the name alone is looked for and found in the program folder.
    const Case cases[] = {
        {"beside the networks file", "beside.map", ws.file("net/Beside.map"), 6},
        {"in the program folder", "program.map", ws.file("prog/program.map"), 3},
        {"networks folder first", "both.map", ws.file("net/both.map"), 9},
        {"folder that does not exist", "/no/such/folder/program.map", ws.file("prog/program.map"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the width to 2, which is none of the expected widths, so a result from the
        // previous case cannot pass for this one.
        MapGrid.allocate(2, 2);
        ASSERT_TRUE(OpenMap(c.path));
        // Canonical paths remove links and redundant parts, so two spellings of the same file
        // compare equal.
        EXPECT_EQ(QFileInfo(CurrentMapFile).canonicalFilePath(), QFileInfo(c.found).canonicalFilePath());
        EXPECT_EQ(MapGrid.width(), c.width);
    }
}

TEST_F(MapFileTest, MapFoundNowhereChangesNothing) {
    // Runs with the flag both ways, because a flag wrongly set and a flag wrongly cleared would
    // each go unnoticed in one of them.
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        MakeCurrentMap(3, 3, 10);
        CurrentMapFile = "current.map";
        MapChanged = changed;
        const Snapshot before = Snap();
        EXPECT_FALSE(OpenMap(ws.file("missing/nowhere.map")));
        EXPECT_TRUE(shown.empty());
        ExpectUnchanged(before);
    }
}

TEST_F(MapFileTest, DamagedFilesAreRefusedAndTheCurrentMapStays) {
    // Builds the 96-byte header: 12 bytes of marker and sizes, then 84 zero bytes for the record
    // and the corners.
    auto header = [](int32_t w, int32_t h) { return Le(5000.0f) + Le(w) + Le(h) + QByteArray(84, '\0'); };
    const QByteArray texts =
        QByteArray(20, '\0') + Le<uint16_t>(1) + "a" + Le<uint16_t>(1) + "b" + Le<uint16_t>(1) + "c";
    // Has the length of a full 50-byte old record: three floats and 38 zero bytes.
    auto oldRecord = [](float lon, float lat) {
        return Le(lon) + Le(lat) + Le(10.0f) + QByteArray(38, '\0');
    };
    // A whole current-layout file of 3 x 2 cells whose float at `offset` holds `value`.
    auto currentWith = [](int offset, float value) {
        QByteArray f =
            Le(5000.0f) + Le<int32_t>(3) + Le<int32_t>(2) + QByteArray(84, '\0') + QByteArray(12, '\1');
        // The offsets used below follow from the layout: the record starts at byte 12 with
        // longitude, latitude at 16 and height at 20. The corners start at 62 with four
        // longitudes, followed by four latitudes from 78, so 62 + 4 is the second longitude and 78
        // + 8 the third latitude.
        std::memcpy(f.data() + offset, &value, 4);
        return f;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const QString wrong = "Wrong map format";
    const QString failure = "Failure in loading \r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;  // the path is appended to "Failure in loading"
        MsgIcon icon;
    };
    // A 10 x 10 map needs 200 bytes of cells, so 150 is too few and 201 one too many, and both are
    // loading failures with a critical icon. Sizes or values out of range are a wrong format with
    // a warning, even when the length fits, as with 1 x 100 cells and 200 bytes.
    const Case cases[] = {
        {"current layout cut short", header(10, 10) + QByteArray(150, '\1'), failure, MsgIcon::Critical},
        {"current layout too long", header(10, 10) + QByteArray(201, '\1'), failure, MsgIcon::Critical},
        {"header cut short", header(10, 10).left(40), failure, MsgIcon::Critical},
        {"one column", header(1, 100) + QByteArray(200, '\1'), wrong, MsgIcon::Warning},
        {"huge sizes", header(2000000000, 2000000000), wrong, MsgIcon::Warning},
        {"negative size", header(-5, 10), wrong, MsgIcon::Warning},
        {"text file", QByteArray("ORVESA is not this file.\r\nJust some text.\r\n"), wrong, MsgIcon::Warning},
        {"empty file", QByteArray(), wrong, MsgIcon::Warning},
        // Records beyond the map window's ranges would overflow the model; corners beyond any map,
        // the side files' writer.
        {"current layout 4.9e10 km tall", currentWith(20, 4.9e10f), wrong, MsgIcon::Warning},
        {"current layout height not a number", currentWith(20, nan), wrong, MsgIcon::Warning},
        {"current layout centred at 89.5 N", currentWith(16, 89.5f), wrong, MsgIcon::Warning},
        {"current layout centred at -3.3e19 E", currentWith(12, -3.3e19f), wrong, MsgIcon::Warning},
        {"current layout corner at 3e14 E", currentWith(62 + 4, 3e14f), wrong, MsgIcon::Warning},
        {"current layout corner at 200 S", currentWith(78 + 8, -200.0f), wrong, MsgIcon::Warning},
        {"old layout with lon out of range", oldRecord(250, 45) + texts + QByteArray(OldMapGridBytes, 0),
         wrong, MsgIcon::Warning},
        {"old layout at the pole", oldRecord(10, 90) + texts + QByteArray(OldMapGridBytes, 0), wrong,
         MsgIcon::Warning},
        {"old layout cut short", oldRecord(10, 45) + texts + QByteArray(OldMapGridBytes / 2, 0), failure,
         MsgIcon::Critical},
        {"old layout text beyond the end",
         oldRecord(10, 45) + QByteArray(20, '\0') + Le<uint16_t>(60000) + "x", failure, MsgIcon::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = ws.file("bad.map");
        ASSERT_TRUE(WriteAll(path, c.bytes));
        MakeCurrentMap(3, 2, 11);
        CurrentMapFile = "good.map";
        MapChanged = false;
        const Snapshot before = Snap();
        shown.clear();
        view.status.clear();
        EXPECT_FALSE(OpenMap(path));
        ExpectUnchanged(before);
        ASSERT_EQ(shown.size(), 1u);
        // Only the loading failure names the file; the wrong-format message is compared as it
        // stands.
        const QString expected = c.message == failure ? failure + path : c.message;
        EXPECT_EQ(shown[0].text, expected);
        EXPECT_EQ(shown[0].icon, c.icon);
        // This has to be an ASSERT, because last() below must not be called on an empty list.
        ASSERT_FALSE(view.status.isEmpty());
        EXPECT_NE(view.status.last(), "Completed.");  // a failure is not reported as done
        // The task must be over after a refusal too, or the program would look busy from then on.
        EXPECT_EQ(TaskState, 0);
    }
}

// Writes an old-layout file for each case and follows its conversion: the longitude's sign, the
// rounding of the heights, the computed corners and the picture beside the map.
TEST_F(MapFileTest, OldLayoutIsConvertedWithItsCornersAndPicture) {
    struct Case {
        const char* name;
        float storedLon;
        float lon;
        const char* picture;  // nullptr: none beside the map
    };
    // The stored longitude changes sign. For -180 this gives 180, which is brought back to -180,
    // the same meridian. The second picture has its name in capitals and must still be found for
    // old.map.
    const Case cases[] = {
        {"west positive becomes east positive", 73.5f, -73.5f, "old.bmp"},
        {"near the date line", -179.5f, 179.5f, "OLD.BMP"},
        {"180 east is 180 west", -180.0f, -180.0f, nullptr},
    };
    auto elevation = [](int x, int y) {
        // Three cells lie exactly on a half and show that halves go to the even neighbour: 12.5
        // becomes 12, 13.5 becomes 14 and -0.5 becomes 0. Rounding halves up would give 13 for the
        // first, and cutting off the fraction would give 13 for the second.
        if (x == 1 && y == 0) return 12.5f;
        if (x == 0 && y == 1) return 13.5f;
        if (x == 512 && y == 512) return -0.5f;
        return static_cast<float>(x - y) + 0.375f;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder of the previous case, whose picture would otherwise be found again,
        // above all by the last case, which expects none.
        QDir(ws.file("old")).removeRecursively();
        const QString path = ws.file("old/old.map");
        ASSERT_TRUE(WriteAll(path, OldMapFile(c.storedLon, 46.5f, 80.0f, "Legacy", elevation)));
        if (c.picture) ASSERT_TRUE(WriteAll(ws.file(QString("old/") + c.picture), "BM"));
        QString pictureOpened;
        MapCorners pictureCorners;
        MapFileServices services;
        services.openMapPicture = [&](const QString& p, const MapCorners& corners) {
            pictureOpened = p;
            pictureCorners = corners;
        };
        int colourUpdates = 0, historyEntries = 0;
        services.updateElevationColors = [&] { ++colourUpdates; };
        services.recordInHistory = [&](const QString&) { ++historyEntries; };
        SetMapFileServices(services);
        MakeCurrentMap(3, 3, 12);
        // The old layout has no corners and no city flag, so the flag set here must come through
        // the conversion from the map that was current before.
        MapBounds.city = 1;
        MapChanged = true;
        view.status.clear();

        ASSERT_TRUE(OpenMap(path));
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(view.status.first(), "Opening map file...");
        EXPECT_TRUE(view.status.contains("Converting to new map format..."));
        EXPECT_EQ(view.status.last(), "Completed.");
        EXPECT_FALSE(MapChanged);
        EXPECT_EQ(CurrentMapFile, path);
        EXPECT_EQ(colourUpdates, 1);
        // A converted map is not entered in the history, unlike one in the current layout.
        EXPECT_EQ(historyEntries, 0);

        EXPECT_EQ(MapInfo.lon, c.lon);
        EXPECT_EQ(MapInfo.lat, 46.5f);
        EXPECT_EQ(MapInfo.heightKm, 80.0f);
        EXPECT_EQ(MapInfo.legacyTag, 'L');
        ASSERT_EQ(MapGrid.width(), 513);
        ASSERT_EQ(MapGrid.height(), 513);
        EXPECT_EQ(MapGrid.at(1, 0), 12);
        EXPECT_EQ(MapGrid.at(0, 1), 14);
        EXPECT_EQ(MapGrid.at(512, 512), 0);
        // Off the halves the nearest integer is taken: 400 - 17 + 0.375 = 383.375 gives 383, and
        // 17 - 400 + 0.375 = -382.625 gives -383. The two signs also show that x and y are not
        // swapped.
        EXPECT_EQ(MapGrid.at(400, 17), 383);
        EXPECT_EQ(MapGrid.at(17, 400), -383);

        // Corners from the converted centre over a 513 x 513 grid; the city flag is kept.
        EXPECT_NEAR((MapBounds.lon1 + MapBounds.lon3) / 2, c.lon, 1e-4);
        EXPECT_NEAR((MapBounds.lat1 + MapBounds.lat3) / 2, 46.5, 1e-4);
        // The height of 80 km is turned into degrees on a sphere of radius 6367 km, about 0.72
        // degrees from the top edge to the bottom.
        EXPECT_NEAR(MapBounds.lat1 - MapBounds.lat3, 80.0 / 6367.0 * 180.0 / 3.14159265358979, 1e-4);
        EXPECT_EQ(MapBounds.city, 1);

        if (c.picture) {
            EXPECT_EQ(pictureOpened, ws.file(QString("old/") + c.picture));
            // The picture receives the newly computed corners, not those of the map that was
            // current before.
            EXPECT_EQ(Bits(pictureCorners), Bits(MapBounds));
        } else {
            EXPECT_TRUE(pictureOpened.isEmpty());
        }
    }
}

// A stop during conversion is not a failure: OpenMap still returns true and the partly filled map
// becomes current, but the picture is not opened.
TEST_F(MapFileTest, StoppedConversionKeepsWhatWasConvertedAndOpensNoPicture) {
    const QString path = ws.file("stop.map");
    ASSERT_TRUE(WriteAll(path, OldMapFile(-10, 50, 60, "S", [](int x, int y) { return 1000.0f + x; })));
    ASSERT_TRUE(WriteAll(ws.file("stop.bmp"), "BM"));
    bool pictureOpened = false;
    MapFileServices services;
    services.openMapPicture = [&](const QString&, const MapCorners&) { pictureOpened = true; };
    SetMapFileServices(services);
    // The user presses Stop once the bar has moved past its first step.
    view.onPercent = [](int percent) {
        // Setting TaskState to 0 is the stop signal. It is sent from inside the progress callback,
        // so it arrives while the conversion is running.
        if (percent > 5) TaskState = 0;
    };
    MapChanged = true;

    EXPECT_TRUE(OpenMap(path));
    EXPECT_FALSE(pictureOpened);
    EXPECT_EQ(view.status.last(), "Stopped by user.");
    EXPECT_FALSE(MapChanged);
    ASSERT_EQ(MapGrid.width(), 513);
    int converted = 0;
    while (converted < 513 && MapGrid.at(converted, 0) == 1000 + converted) ++converted;
    // At least one column and fewer than 513 must be done; otherwise the stop came too early or
    // too late to test anything.
    EXPECT_GT(converted, 0);
    EXPECT_LT(converted, 513);
    // Conversion goes column by column, so the columns before the stop hold 1000 + x and the rest
    // are zero. Every 64th row is sampled, nine cells in each column.
    for (int x = 0; x < 513; ++x)
        for (int y = 0; y < 513; y += 64)
            ASSERT_EQ(MapGrid.at(x, y), x < converted ? 1000 + x : 0) << x << "," << y;
}

TEST_F(MapFileTest, CurrentLayoutIsRecordedInTheHistory) {
    MakeCurrentMap(4, 4, 13);
    const QString path = ws.file("hist.map");
    ASSERT_TRUE(SaveMap(path));
    QStringList recorded;
    int colourUpdates = 0;
    MapFileServices services;
    services.recordInHistory = [&](const QString& p) { recorded << p; };
    services.updateElevationColors = [&] { ++colourUpdates; };
    // The services are installed after the save, so the counts below come from OpenMap alone.
    SetMapFileServices(services);
    ASSERT_TRUE(OpenMap(path));
    EXPECT_EQ(recorded, QStringList({path}));
    EXPECT_EQ(colourUpdates, 1);
}
