// The SRTM layer end to end: tiles found in the layer folder (plain, zipped, in sub-folders, any
// case), in the local folder, or fetched from a server on loopback; missing tiles and the answers
// to the question; refused, damaged and stopped downloads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

#include "LoopbackHttp.h"
#include "HgtReader.h"
#include "MapData.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "Task.h"

using namespace orv;
using testkit::LoopbackHttp;

namespace {

// The map covers parts of the four tiles N45E010, N46E010, N45E011, N46E011.
constexpr double kLon = 11.0, kLat = 46.0, kHeightKm = 60;
constexpr int kSize = 40;

// Each tile is flat at its own height, so every cell tells which tile filled it.
int TileHeight(int lat, int lon) {
    return lat * 100 + lon;
}

const QByteArray& TileBytes(int lat, int lon) {
    static std::map<std::pair<int, int>, QByteArray> cache;
    auto& b = cache[{lat, lon}];
    if (b.isEmpty()) b = testkit::MakeHgtTile([h = TileHeight(lat, lon)](int, int) { return h; });
    return b;
}

struct Tile {
    int lat, lon;
    QString name() const { return HgtTileName(lat, lon); }
};
const Tile kTiles[] = {{45, 10}, {46, 10}, {45, 11}, {46, 11}};  // the layer's order

QStringList TempDownloads() {
    return QDir(QDir::tempPath()).entryList({"ovs*.hgt"}, QDir::Files);
}

class SrtmLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(layer.isValid() && local.isValid());
        ASSERT_TRUE(http.listening());
        ResetMapData();
        ResetSrtmSettings();
        ResetTaskState();
        SRTMinternet = 2;  // local files only unless a test says otherwise
        testkit::SetUpMap(kLon, kLat, kHeightKm, kSize, kSize);
        // A private temporary folder, so that what the layer leaves there is ours to see.
        ASSERT_TRUE(temp.isValid());
        savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        ASSERT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(temp.path()).canonicalPath());
    }
    void TearDown() override {
        EXPECT_EQ(TempDownloads(), QStringList()) << "temporary downloads left behind";
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
    }

    QString layerPath(const QString& rel = {}) const { return layer.path() + "/" + rel; }
    void put(const QString& rel, const Tile& t) {
        ASSERT_TRUE(testkit::WriteFile(layerPath(rel), TileBytes(t.lat, t.lon)));
    }
    QString zipTile(const Tile& t) {
        QTemporaryDir src;
        testkit::WriteFile(src.filePath(t.name()), TileBytes(t.lat, t.lon));
        const QString archive = src.filePath(t.name() + ".zip");
        QProcess p;
        p.setWorkingDirectory(src.path());
        p.start("zip", {"-q", "-X", archive, t.name()});
        EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
        QFile f(archive);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        zipped[t.name()] = f.readAll();
        return t.name() + ".zip";
    }
    void serveAll(bool zip) {
        for (const Tile& t : kTiles) {
            if (zip) {
                zipTile(t);
                http.serve("/srtm/" + t.name() + ".zip", zipped[t.name()]);
            } else {
                http.serve("/srtm/" + t.name(), TileBytes(t.lat, t.lon));
            }
        }
    }

    // The tile a cell lies in (longitude, latitude of its south-west corner), or none when the cell
    // lies within a cell of a tile edge (where either tile may have written it).
    std::optional<Tile> tileOf(int x, int y) const {
        const double lon = MapBounds.lon1 + x * (double(MapBounds.lon3) - MapBounds.lon1) / MapGrid.upperX();
        const double lat = MapBounds.lat3 + y * (double(MapBounds.lat1) - MapBounds.lat3) / MapGrid.upperY();
        const double cellLon = (double(MapBounds.lon3) - MapBounds.lon1) / MapGrid.upperX();
        const double cellLat = (double(MapBounds.lat1) - MapBounds.lat3) / MapGrid.upperY();
        if (std::fabs(lon - std::round(lon)) < 1.5 * cellLon ||
            std::fabs(lat - std::round(lat)) < 1.5 * cellLat)
            return std::nullopt;
        return Tile{static_cast<int>(std::floor(lat)), static_cast<int>(std::floor(lon))};
    }
    // Cells that show the tile they lie in, per tile name; cells showing something else in `wrong`.
    std::map<QString, int> filled(int* wrong = nullptr, int* untouched = nullptr) const {
        std::map<QString, int> count;
        int bad = 0, zero = 0;
        for (int y = 0; y <= MapGrid.upperY(); ++y)
            for (int x = 0; x <= MapGrid.upperX(); ++x) {
                const auto t = tileOf(x, y);
                if (!t) continue;
                const int v = MapGrid.at(x, y);
                if (v == TileHeight(t->lat, t->lon))
                    count[t->name()] += 1;
                else if (v == 0)
                    ++zero;
                else
                    ++bad;
            }
        if (wrong) *wrong = bad;
        if (untouched) *untouched = zero;
        return count;
    }
    void expectTilesRead(const QStringList& names) const {
        int wrong = 0;
        const auto count = filled(&wrong);
        EXPECT_EQ(wrong, 0);
        for (const Tile& t : kTiles) {
            const bool want = names.contains(t.name());
            EXPECT_EQ(count.count(t.name()) && count.at(t.name()) > 0, want) << t.name().toStdString();
        }
    }
    QStringList allNames() const {
        QStringList n;
        for (const Tile& t : kTiles) n << t.name();
        return n;
    }

    QTemporaryDir layer, local;
    LoopbackHttp http;
    testkit::ScriptedAnswers answers;
    std::map<QString, QByteArray> zipped;
    QTemporaryDir temp;
    QByteArray savedTemp;
};

}  // namespace

TEST_F(SrtmLayerTest, TilesInAnyFormOfTheLayerFolder) {
    put("n45e010.HGT", kTiles[0]);           // any case
    put("N46/N46E010.hgt", kTiles[1]);       // latitude sub-folder
    const QString zip = zipTile(kTiles[2]);  // an archive beside the tiles
    ASSERT_TRUE(testkit::WriteFile(layerPath(zip), zipped[kTiles[2].name()]));
    put("N46/" + kTiles[3].name().toLower(), kTiles[3]);  // lower-case name in the sub-folder
    const QStringList before = QDir(layer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    LayerReport report;
    EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
    EXPECT_TRUE(report.clean()) << report.problems.join("; ").toStdString();
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(TaskPartTotal, 4);
    EXPECT_EQ(TaskState, 0);  // the layer ended its task
    expectTilesRead(allNames());
    int untouched = 0;
    filled(nullptr, &untouched);
    EXPECT_EQ(untouched, 0);
    // The archive was unpacked elsewhere: the layer folder is as it was.
    EXPECT_EQ(QDir(layer.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(SrtmLayerTest, AnSrtmSubFolderIsSearchedInstead) {
    for (const Tile& t : kTiles) put("Srtm/" + t.name(), t);
    EXPECT_TRUE(ExtractSrtm(layer.path() + "/"));
    EXPECT_TRUE(answers.shown().isEmpty());
    expectTilesRead(allNames());
}

TEST_F(SrtmLayerTest, StoredBackslashFolderIsAccepted) {
    for (const Tile& t : kTiles) put(t.name(), t);
    QString stored = layer.path();
    stored.replace('/', '\\');
    EXPECT_TRUE(ExtractSrtm(stored));
    expectTilesRead(allNames());
}

TEST_F(SrtmLayerTest, MissingTileAnswers) {
    for (const Tile& t : {kTiles[0], kTiles[2], kTiles[3]}) put(t.name(), t);  // N46E010 is missing
    const QString expectedText = "SRTM file not found.\n" + layer.path() + "/" + kTiles[1].name();

    SCOPED_TRACE("Ignore goes on with the next tile");
    answers.push(MsgResult::Ignore);
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), expectedText);
    expectTilesRead({kTiles[0].name(), kTiles[2].name(), kTiles[3].name()});

    SCOPED_TRACE("Abort ends the layer; the tiles after it are not read");
    answers.clear();
    MapGrid.allocate(kSize, kSize);
    answers.push(MsgResult::Abort);
    EXPECT_FALSE(ExtractSrtm(layer.path()));
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(TaskState, 0);
    expectTilesRead({kTiles[0].name()});

    SCOPED_TRACE("Ignore missing files: no question");
    answers.clear();
    MapGrid.allocate(kSize, kSize);
    IGNMIS = true;
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    EXPECT_TRUE(answers.shown().isEmpty());
    expectTilesRead({kTiles[0].name(), kTiles[2].name(), kTiles[3].name()});
}

TEST_F(SrtmLayerTest, RetryFindsATileCopiedInMeanwhile) {
    for (const Tile& t : {kTiles[0], kTiles[2], kTiles[3]}) put(t.name(), t);
    int asked = 0;
    SetMsgAnswerer([&](const QString&, MsgButtons buttons, MsgIcon) {
        EXPECT_EQ(buttons, MsgButtons::AbortRetryIgnore);
        if (++asked == 1) return MsgResult::Retry;  // still missing: asked again
        testkit::WriteFile(layerPath(kTiles[1].name()), TileBytes(kTiles[1].lat, kTiles[1].lon));
        return MsgResult::Retry;
    });
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    SetMsgAnswerer(nullptr);
    EXPECT_EQ(asked, 2);
    expectTilesRead(allNames());
}

TEST_F(SrtmLayerTest, LocalFolderIsUsedAndLocalOnlyNeverDownloads) {
    SRTMlocalPath = local.path();
    SRTMinternetPath = http.url("/srtm");
    serveAll(false);
    for (const Tile& t : {kTiles[0], kTiles[1]})
        ASSERT_TRUE(testkit::WriteFile(local.filePath(t.name()), TileBytes(t.lat, t.lon)));
    IGNMIS = true;
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        SRTMinternet = static_cast<int16_t>(mode);
        MapGrid.allocate(kSize, kSize);
        EXPECT_TRUE(ExtractSrtm(layer.path()));
        expectTilesRead({kTiles[0].name(), kTiles[1].name()});
    }
    for (const Tile& t : kTiles) EXPECT_EQ(http.hits("/srtm/" + t.name()), 0);
}

TEST_F(SrtmLayerTest, PlainDownloadIsReadAndDeleted) {
    SRTMinternet = 0;
    SRTMinternetPath = http.url("/srtm");
    serveAll(false);
    LayerReport report;
    EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
    EXPECT_TRUE(report.clean()) << report.problems.join("; ").toStdString();
    EXPECT_TRUE(answers.shown().isEmpty());
    expectTilesRead(allNames());
    for (const Tile& t : kTiles) EXPECT_EQ(http.hits("/srtm/" + t.name()), 1);
    EXPECT_TRUE(QDir(layer.path()).isEmpty());
}

TEST_F(SrtmLayerTest, ZippedDownloadKeptInTheLocalFolder) {
    SRTMinternet = 1;
    SRTMunzip = 1;
    SRTMlocalPath = local.path();
    SRTMinternetPath = http.url("/srtm/");  // a trailing '/' is not doubled
    serveAll(true);
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    expectTilesRead(allNames());
    QStringList kept = QDir(local.path()).entryList(QDir::Files, QDir::Name);
    QStringList expected = allNames();
    expected.sort();
    EXPECT_EQ(kept, expected);
    for (const Tile& t : kTiles) {
        EXPECT_EQ(QFile(local.filePath(t.name())).size(), HgtBytes3);
        EXPECT_EQ(http.hits("/srtm/" + t.name() + ".zip"), 1);
    }

    // The next build finds them locally and fetches nothing.
    MapGrid.allocate(kSize, kSize);
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    expectTilesRead(allNames());
    for (const Tile& t : kTiles) EXPECT_EQ(http.hits("/srtm/" + t.name() + ".zip"), 1);
}

TEST_F(SrtmLayerTest, PlainDownloadKeptAsACopyInTheLocalFolder) {
    SRTMinternet = 1;
    SRTMlocalPath = local.path();
    SRTMinternetPath = http.url("/srtm");
    serveAll(false);
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    expectTilesRead(allNames());
    for (const Tile& t : kTiles) {
        QFile f(local.filePath(t.name()));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), TileBytes(t.lat, t.lon));
    }
}

TEST_F(SrtmLayerTest, EmptyServerAddressUsesTheBuiltInZippedServer) {
    SRTMinternet = 0;
    SRTMunzip = 0;
    SetBuiltInSrtmServer(http.url("/SRTMEarthThreeArcSecondZips/"));
    for (const Tile& t : kTiles) {
        zipTile(t);
        http.serve("/SRTMEarthThreeArcSecondZips/" + t.name() + ".zip", zipped[t.name()]);
    }
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    SetBuiltInSrtmServer(QString());
    expectTilesRead(allNames());
    EXPECT_EQ(SRTMunzip, 1);
}

TEST_F(SrtmLayerTest, DownloadsThatAreNotTilesAreRefusedAndReported) {
    SRTMinternet = 0;
    SRTMinternetPath = http.url("/srtm");
    IGNMIS = true;
    // A page of 2,000,001 bytes with status 200 (bigger than the old acceptance limit), a tile cut
    // to a wrong size, and two sound tiles.
    http.serve("/srtm/" + kTiles[0].name(), QByteArray(2000001, 'x'));
    http.serve("/srtm/" + kTiles[1].name(), TileBytes(kTiles[1].lat, kTiles[1].lon).left(HgtBytes3 - 2));
    http.serve("/srtm/" + kTiles[2].name(), TileBytes(kTiles[2].lat, kTiles[2].lon));
    http.serve("/srtm/" + kTiles[3].name(), TileBytes(kTiles[3].lat, kTiles[3].lon));
    LayerReport report;
    EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
    expectTilesRead({kTiles[2].name(), kTiles[3].name()});
    ASSERT_EQ(report.problems.size(), 2);
    EXPECT_TRUE(report.problems[0].contains(kTiles[0].name()));
    EXPECT_TRUE(report.problems[1].contains(kTiles[1].name()));
}

TEST_F(SrtmLayerTest, ZippedDownloadWithoutTheTileIsRefused) {
    SRTMinternet = 1;
    SRTMunzip = 1;
    SRTMlocalPath = local.path();
    SRTMinternetPath = http.url("/srtm");
    IGNMIS = true;
    serveAll(true);
    // An archive whose only member is another tile under a hostile name.
    QTemporaryDir src;
    testkit::WriteFile(src.filePath("t.hgt"), TileBytes(1, 1));
    const QString evil = src.filePath("evil.zip");
    ASSERT_TRUE(
        testkit::RunTool("python3",
                         {"-c",
                          "import zipfile,sys\n"
                          "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                          "z.writestr(zipfile.ZipInfo('../../N99E999.hgt'),open(sys.argv[2],'rb').read())\n"
                          "z.close()\n",
                          evil, src.filePath("t.hgt")})
            .has_value());
    QFile f(evil);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    http.serve("/srtm/" + kTiles[0].name() + ".zip", f.readAll());
    LayerReport report;
    EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
    expectTilesRead({kTiles[1].name(), kTiles[2].name(), kTiles[3].name()});
    EXPECT_EQ(report.problems.size(), 1);
    EXPECT_FALSE(QFile::exists(local.filePath(kTiles[0].name())));
    EXPECT_EQ(QDir(local.path()).entryList({"*N99*"}, QDir::Files), QStringList{});
    EXPECT_FALSE(QFile::exists(QDir(local.path()).absoluteFilePath("../../N99E999.hgt")));
}

// A missing tile with no server to ask is not looked for on the internet: no download, no "Getting
// file from internet" on the status line, and the question says why. A server that cannot be
// reached is named in the question, asked under the layer's own status.
TEST_F(SrtmLayerTest, AMissingTileWithoutAServerSaysWhyAndFetchesNothing) {
    testkit::RecordingTaskView view;
    SetTaskView(&view);
    const QString builtIn = BuiltInSrtmServer();
    struct Restore {
        QString builtIn;
        ~Restore() {
            SetBuiltInSrtmServer(builtIn);
            SetTaskView(nullptr);
        }
    } restore{builtIn};
    for (const Tile& t : {kTiles[0], kTiles[2], kTiles[3]}) put(t.name(), t);  // N46E010 is missing
    SRTMinternet = 0;
    SRTMinternetPath.clear();
    SetBuiltInSrtmServer(QString());
    answers.push(MsgResult::Ignore);
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), "SRTM file not found.\n" + layer.path() + "/" + kTiles[1].name() +
                                  "\nNo SRTM server is set in the Internet options, so it was not downloaded.");
    EXPECT_TRUE(view.status.filter("Getting file from internet").isEmpty()) << view.status.join(" | ").toStdString();
    expectTilesRead({kTiles[0].name(), kTiles[2].name(), kTiles[3].name()});

    // A server set but not reachable: named, and the status is the layer's again when it is asked.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/srtm").arg(closed.serverPort());
    closed.close();
    SRTMinternetPath = url;
    view.status.clear();
    answers.clear();
    answers.push(MsgResult::Ignore);
    EXPECT_TRUE(ExtractSrtm(layer.path()));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().endsWith("\nThe SRTM server 127.0.0.1 could not be reached.")) << answers.last().toStdString();
    const qsizetype getting = view.status.lastIndexOf(QRegularExpression("Getting file from internet.*"));
    ASSERT_GE(getting, 0) << view.status.join(" | ").toStdString();
    ASSERT_LT(getting + 1, view.status.size());
    EXPECT_TRUE(view.status[getting + 1].startsWith("Extracting SRTM data... 2/4")) << view.status.join(" | ").toStdString();
}

// A server that answers a tile without any data ends the layer as a broken transfer does: said once,
// noted in the report, no file left, the other tiles not asked for.
TEST_F(SrtmLayerTest, AServerAnsweringNothingEndsTheLayerOnce) {
    SRTMinternet = 0;
    SRTMinternetPath = http.url("/srtm");
    for (const Tile& t : kTiles) http.serve("/srtm/" + t.name(), QByteArray());
    LayerReport report;
    EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
    ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
    EXPECT_TRUE(answers.last().contains("without any data")) << answers.last().toStdString();
    EXPECT_EQ(http.requestLines().size(), 1);
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(report.problems[0].contains(kTiles[0].name())) << report.problems[0].toStdString();
    expectTilesRead({});
}

// A server without a tile (404 for a sea tile) is a tile found nowhere: the missing-file question
// names it, the other tiles are still fetched, and nothing of the refusal is left on disk.
TEST_F(SrtmLayerTest, ATileTheServerLacksIsMissingAndTheOthersAreFetched) {
    SRTMinternet = 0;
    SRTMinternetPath = http.url("/srtm");
    serveAll(false);
    LoopbackHttp::Answer gone;
    gone.status = 404;
    gone.body = "<html>gone</html>";
    const QString lacking = "/srtm/" + kTiles[1].name();
    http.set(lacking, gone);
    const QString expectedText = "SRTM file not found.\n" + layer.path() + "/" + kTiles[1].name();
    const QStringList others = {kTiles[0].name(), kTiles[2].name(), kTiles[3].name()};
    auto hitsOfOthers = [&] {
        QList<int> h;
        for (const QString& name : others) h << http.hits("/srtm/" + name);
        return h;
    };

    {
        SCOPED_TRACE("Ignore goes on with the next tile");
        answers.push(MsgResult::Ignore);
        LayerReport report;
        EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_EQ(answers.last(), expectedText);
        EXPECT_EQ(http.hits(lacking), 1);
        EXPECT_EQ(hitsOfOthers(), QList<int>({1, 1, 1}));
        expectTilesRead(others);
        EXPECT_TRUE(report.clean()) << report.problems.join(" | ").toStdString();
        EXPECT_FALSE(QFile::exists(local.filePath(kTiles[1].name())));
    }
    {
        SCOPED_TRACE("Ignore missing files: no question, the others are fetched");
        answers.clear();
        MapGrid.allocate(kSize, kSize);
        IGNMIS = true;
        EXPECT_TRUE(ExtractSrtm(layer.path()));
        IGNMIS = false;
        EXPECT_TRUE(answers.shown().isEmpty());
        EXPECT_EQ(hitsOfOthers(), QList<int>({2, 2, 2}));
        expectTilesRead(others);
    }
    {
        SCOPED_TRACE("Abort ends the layer as stopped");
        answers.clear();
        MapGrid.allocate(kSize, kSize);
        answers.push(MsgResult::Abort);
        EXPECT_FALSE(ExtractSrtm(layer.path()));
        EXPECT_EQ(TaskState, 0);
        expectTilesRead({kTiles[0].name()});
        EXPECT_EQ(http.hits("/srtm/" + kTiles[2].name()), 2);  // not fetched this time
    }
    {
        SCOPED_TRACE("Retry asks the server again, which has the tile now");
        answers.clear();
        MapGrid.allocate(kSize, kSize);
        int asked = 0;
        SetMsgAnswerer([&](const QString& text, MsgButtons, MsgIcon) {
            ++asked;
            EXPECT_EQ(text, expectedText);
            http.serve(lacking, TileBytes(kTiles[1].lat, kTiles[1].lon));
            return MsgResult::Retry;
        });
        EXPECT_TRUE(ExtractSrtm(layer.path()));
        SetMsgAnswerer(nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(http.hits(lacking), 5);  // refused once more, then fetched
        expectTilesRead(allNames());
    }
}

TEST_F(SrtmLayerTest, BrokenDownloadWarnsAndEndsTheLayer) {
    SRTMinternet = 0;
    SRTMinternetPath = http.url("/srtm");
    serveAll(false);
    LoopbackHttp::Answer cut;
    cut.body = TileBytes(kTiles[0].lat, kTiles[0].lon);
    cut.sendFirst = 100000;
    // Cut once the download has written part of the tile, so the client surely had the head.
    cut.cutWhen = [] {
        for (const QString& name : TempDownloads())
            if (QFileInfo(QDir::temp().filePath(name)).size() > 0) return true;
        return false;
    };
    http.set("/srtm/" + kTiles[0].name(), cut);
    LayerReport report;
    EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("Unabled to get Map picture"));
    expectTilesRead({});
    EXPECT_EQ(report.problems.size(), 1);
}

TEST_F(SrtmLayerTest, StopDuringADownloadStopsTheLayer) {
    SRTMinternet = 0;
    SRTMinternetPath = http.url("/srtm");
    serveAll(false);
    LoopbackHttp::Answer slow;
    slow.body = TileBytes(kTiles[0].lat, kTiles[0].lon);
    slow.sendFirst = 20000;
    slow.dribbleBytes = 2000;
    slow.dribbleEveryMs = 20;
    http.set("/srtm/" + kTiles[0].name(), slow);
    // The Stop command, pressed once the tile is arriving.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (TaskState == 19 && http.hits("/srtm/" + kTiles[0].name()) > 0) TaskState = 0;
    });
    stop.start(20);
    LayerReport report;
    EXPECT_FALSE(ExtractSrtm(layer.path(), &report));
    stop.stop();
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(report.clean());  // the user's stop is no fault
    expectTilesRead({});
    EXPECT_EQ(http.hits("/srtm/" + kTiles[1].name()), 0);
}

TEST_F(SrtmLayerTest, DamagedTileInTheLayerFolderIsReported) {
    for (const Tile& t : kTiles) put(t.name(), t);
    ASSERT_TRUE(testkit::WriteFile(layerPath(kTiles[3].name()), QByteArray(3000000, '\x01')));
    LayerReport report;
    EXPECT_TRUE(ExtractSrtm(layer.path(), &report));
    expectTilesRead({kTiles[0].name(), kTiles[1].name(), kTiles[2].name()});
    ASSERT_EQ(report.problems.size(), 1);
    EXPECT_TRUE(report.problems[0].contains(kTiles[3].name()));
}

TEST(SrtmLayerRange, TilesAcrossTheAntimeridianAndThePole) {
    testkit::ScriptedAnswers answers;
    answers.setFallback(MsgResult::Ignore);
    ResetMapData();
    ResetSrtmSettings();
    ResetTaskState();
    SRTMinternet = 2;
    QTemporaryDir empty;
    // Centred on 180 E: the tiles east of it are named by the wrapped longitude.
    testkit::SetUpMap(180.0, 10.5, 50, 40, 40);
    EXPECT_TRUE(ExtractSrtm(empty.path()));
    QStringList names;
    for (const QString& t : answers.shown()) names << t.section('/', -1);
    EXPECT_EQ(names, (QStringList{"N10E179.hgt", "N10W180.hgt"}));

    // Reaching the pole: no tile row begins at 90.
    answers.clear();
    ResetMapData();
    testkit::SetUpMap(20.5, 89.8, 50, 3, 40);
    EXPECT_TRUE(ExtractSrtm(empty.path()));
    for (const QString& t : answers.shown())
        EXPECT_TRUE(t.endsWith(".hgt") && t.contains("/N89")) << t.toStdString();
    EXPECT_FALSE(answers.shown().isEmpty());
}
