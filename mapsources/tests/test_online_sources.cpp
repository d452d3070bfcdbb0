// The online sources against a server on loopback: the exact request line of every source (under a
// comma locale), the pictures merged from GIF and JPEG answers, error pages and refusals, the tile and
// sheet caches with their save modes, damaged cache files, and secrets kept out of every text shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <clocale>

#include "AppSettings.h"
#include "Download.h"
#include "Geodesy.h"
#include "LoopbackHttp.h"
#include "MapData.h"
#include "MapImages.h"
#include "MapRequests.h"
#include "OnlineSources.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PictureOpen.h"
#include "PictureWarp.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "Utilities.h"
#include "frmPic.h"

using namespace orv;
using testkit::LoopbackHttp;

namespace {

const QRgb kGrey = qRgb(128, 128, 128);

bool Near(QRgb a, QRgb b, int tolerance = 6) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

LoopbackHttp::Answer Page(int status, const QByteArray& body) {
    LoopbackHttp::Answer a;
    a.status = status;
    a.body = body;
    return a;
}

class OnlineSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(http.listening());
        ASSERT_TRUE(temp.isValid());
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ResetMapData();
        ResetPictureOpen();
        ResetTaskState();
        EllipsoidA = 6378137.0;
        EllipsoidB = 6356752.314245;
        MergeContrast = MergeBrightness = 1;
        TempFolder = temp.path() + '/';
        const QString base = http.url(QString());
        // Escapes of reserved characters only: an escaped letter would go out as the letter (the same URL).
        MapServices = {base, base, "3hz92KWX%2A%2Cm%3Fq41d", "62907", base, base, base, base};
        ToporamaPath.clear();
        ToporamaSave = 0;
        ToporamaGrid = 0;
        TerraserverPath.clear();
        TerraserverSave = 0;
        SetKeepDrawingQuestion([this](PictureSurface* box, const QString& what) {
            asked << what;
            box->commit();
            return true;
        });
        SetTaskView(&view);
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetKeepDrawingQuestion(nullptr);
        SetTaskView(nullptr);
        ResetMapServiceSettings();
        TempFolder.clear();
        ResetTaskState();
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_NUMERIC, "C");
    }
    frmPic* Target(int w, int h, float lonW, float lonE, float latS, float latN) {
        frmPic* p = NewPictureWindow();
        p->Picture1->setKept(maptest::Solid(w, h, kGrey));
        p->Pictype = PicMap;
        GeoCorners{lonW, latN, lonE, latN, lonE, latS, lonW, latS}.applyTo(*p);
        ActivatePictureWindow(p);
        return p;
    }
    void CommaLocale() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
    // Paths of the requests, in order.
    QStringList Requested() const {
        QStringList paths;
        for (const QString& line : http.requestLines()) paths << line.section(' ', 1, 1);
        return paths;
    }
    // Nothing the run made is left in the temporary folder.
    void ExpectTempFolderEmpty() {
        EXPECT_TRUE(QDir(temp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    }
    QStringList FilesUnder(const QString& folder) {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    LoopbackHttp http;
    QTemporaryDir temp;
    QTemporaryDir cache;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
    QStringList asked;
};

TEST_F(OnlineSourcesTest, SatelliteMosaicAsksForTheBoundingBoxAndWarpsTheAnswer) {
    CommaLocale();
    const QString path = "/wms.cgi?request=GetMap&width=640&height=480&layers=modis,global_mosaic&styles=&srs=EPSG:4326"
                         "&format=image/jpeg&bbox=-75.00000,45.00000,-73.00000,46.00000";
    // The answer: west half red, east half blue.
    QImage answer = maptest::Solid(640, 480, qRgb(220, 0, 0));
    for (int y = 0; y < 480; ++y)
        for (int x = 320; x < 640; ++x) answer.setPixel(x, y, qRgb(0, 0, 220));
    const QByteArray jpeg = maptest::JpegOf(answer);
    ASSERT_FALSE(jpeg.isEmpty());
    http.serve(path, jpeg);
    frmPic* p = Target(640, 480, -75, -73, 45, 46);
    GetSatelliteMap(0, p);
    EXPECT_EQ(http.requestLines(), QStringList{"GET " + path + " HTTP/1.1"});
    const QImage img = p->Picture1->kept();
    EXPECT_TRUE(Near(img.pixel(100, 240), qRgb(220, 0, 0)));
    EXPECT_TRUE(Near(img.pixel(540, 240), qRgb(0, 0, 220)));
    EXPECT_EQ(asked, QStringList{"LANDSAT"});
    EXPECT_EQ(view.lastStatus(), "Completed.");
    ExpectTempFolderEmpty();
}

TEST_F(OnlineSourcesTest, AnErrorPageOrARefusalMergesNothingAndIsNotReportedAsDone) {
    frmPic* p = Target(300, 300, 10, 11, 45, 46);
    http.setFallback([](const QString&) {
        LoopbackHttp::Answer a = Page(200, "<html><body>Service error</body></html>");
        a.contentType = "text/html";
        return a;
    });
    GetSatelliteMap(0, p);
    // The answer is named, not the connection, which worked.
    EXPECT_EQ(answers.last(), "Unabled to get Map picture\nThe server sent text/html (39 bytes), not a picture: "
                              "\"Service error\".");
    EXPECT_EQ(p->Picture1->currentImage(), maptest::Solid(300, 300, kGrey));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_NE(view.lastStatus(), "Completed.");
    EXPECT_EQ(TaskState, 0);
    ExpectTempFolderEmpty();

    // A street map answered with an error page ends without a merge, with the warning; so does a refusal.
    answers.clear();
    GetStreetMap(0, p, 1);
    EXPECT_EQ(answers.last(), "Unabled to get Map picture\nThe server sent text/html (39 bytes), not a picture: "
                              "\"Service error\".");
    EXPECT_EQ(p->Picture1->currentImage(), maptest::Solid(300, 300, kGrey));
    http.setFallback(nullptr);
    answers.clear();
    GetUsaStreetMap(0, p);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("Unabled to get Map picture\nThe server answered 404"))
        << answers.last().toStdString();
    EXPECT_EQ(p->Picture1->currentImage(), maptest::Solid(300, 300, kGrey));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_NE(view.lastStatus(), "Completed.");
    ExpectTempFolderEmpty();
}

// A street-map service may answer PNG or JPEG data as well as GIF: each is merged.
TEST_F(OnlineSourcesTest, StreetMapsAnsweredInAnyPictureFormatAreMerged) {
    struct Case {
        const char* format;
        QByteArray (*encode)(const QImage&);
    };
    const Case cases[] = {{"PNG", maptest::PngOf}, {"JPEG", maptest::JpegOf}, {"GIF", maptest::GifOf}};
    for (const Case& c : cases) {
        for (int source : {1, 7}) {
            SCOPED_TRACE(std::string(c.format) + (source == 1 ? " MapQuest" : " Tiger"));
            const QByteArray body = c.encode(maptest::Solid(64, 48, qRgb(0, 0, 200)));
            http.setFallback([body](const QString&) { return Page(200, body); });
            asked.clear();
            answers.clear();
            frmPic* p = Target(200, 150, -75.25f, -74.75f, 44.5f, 45.5f);
            if (source == 1)
                GetStreetMapBox(0, p);
            else
                GetUsaStreetMap(0, p);
            EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
            EXPECT_EQ(asked.size(), 1);
            EXPECT_TRUE(Near(p->Picture1->kept().pixel(100, 75), qRgb(0, 0, 200)));
            EXPECT_EQ(view.lastStatus(), "Completed.");
            ExpectTempFolderEmpty();
        }
    }
}

// An answer within the download cap whose picture would cost far more to decode than its bytes (a
// frame beyond the pixel limit on a 1 x 1 screen; a progressive JPEG whose coefficients pass the
// memory budget; the same named by the request as GIF) is sized from its headers and refused with
// the reader's reason: nothing is decoded, nothing merged, no keep question, never "Completed.".
TEST_F(OnlineSourcesTest, AnswersThatWouldCostTooMuchToDecodeAreRefused) {
    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    struct Case {
        const char* kind;
        const char* says;
    } cases[] = {{"gif-frame", "first frame is 30000 x 30000 pixels"},
                 {"jpeg-prog", "too large to decode (20000 x 20000 pixels"}};
    QTemporaryDir writes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString bomb = writes.path() + "/bomb";
        QProcess writer;
        writer.start(python, {ORV_SOURCE_DIR "/testsupport/picture_bombs.py", c.kind, bomb});
        ASSERT_TRUE(writer.waitForFinished(120000) && writer.exitCode() == 0);
        QFile f(bomb);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray body = f.readAll();
        ASSERT_LT(body.size(), 1000);
        http.setFallback([body](const QString&) { return Page(200, body); });
        asked.clear();
        answers.clear();
        frmPic* p = Target(200, 150, -75.25f, -74.75f, 44.5f, 45.5f);
        GetStreetMapBox(0, p);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains(QLatin1String(c.says))) << answers.last().toStdString();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(p->Picture1->kept().pixel(100, 75), kGrey);
        EXPECT_NE(view.lastStatus(), "Completed.");
        ExpectTempFolderEmpty();
    }
}

TEST_F(OnlineSourcesTest, StreetMapByAltitudeRequestsTheCentreAndReprojectsBlockByBlock) {
    CommaLocale();
    // 0.9 degrees of longitude over 400 pixels, 0.5 of latitude over 300: the answer is wider.
    frmPic* p = Target(400, 300, -75.45f, -74.55f, 44.75f, 45.25f);
    const StreetMapProjection plan = PlanStreetMap(*p, 400, 300, 1);
    const QString path = QStringLiteral("/pub/agent.dll?qscr=mrdt&CenP=45.000000,-75.000000&Lang=USA&Alti=%1"
                                        "&Size=420,320&Offs=0,0")
                             .arg(plan.Altitude);
    // The answer is yellow; its picture covers more than the target, so all of it turns yellow.
    http.serve(path, maptest::GifOf(maptest::Solid(420, 320, qRgb(255, 255, 0))));
    GetStreetMap(0, p, 1);
    EXPECT_EQ(http.requestLines(), QStringList{"GET " + path + " HTTP/1.1"});
    const QImage img = p->Picture1->kept();
    for (const QPoint pt : {QPoint(0, 0), QPoint(200, 150), QPoint(399, 299)})
        EXPECT_EQ(img.pixel(pt), qRgb(255, 255, 0)) << pt.x() << "," << pt.y();
    EXPECT_EQ(asked, QStringList{"MapPoint"});
    ExpectTempFolderEmpty();
}

TEST_F(OnlineSourcesTest, StreetMapsByExtentCarryTheTokenButNoTextShowsIt) {
    CommaLocale();
    frmPic* p = Target(640, 480, -75.25f, -74.75f, 44.5f, 45.5f);
    http.setFallback([](const QString&) { return Page(200, maptest::GifOf(maptest::Solid(64, 48, qRgb(0, 200, 0)))); });
    GetStreetMapBox(0, p);
    ASSERT_EQ(http.requestLines().size(), 1);
    const QString line = http.requestLines()[0];
    EXPECT_TRUE(line.startsWith("GET /mq/mqserver.dll?e=0&GetMapDirect.1=Session:3,MapState:,,45.0000,-75.0000,"));
    EXPECT_TRUE(line.endsWith(",Authentication.2:3hz92KWX%2A%2Cm%3Fq41d,62907,,, HTTP/1.1")) << line.toStdString();
    EXPECT_EQ(asked, QStringList{"MapQuest"});
    EXPECT_TRUE(Near(p->Picture1->kept().pixel(320, 240), qRgb(0, 200, 0)));
    http.setFallback(nullptr);  // now refused: the failure shows no address either
    GetStreetMapBox(0, p);
    for (const QString& text : view.status + answers.shown()) {
        EXPECT_FALSE(text.contains("3hz92KWX")) << text.toStdString();
        EXPECT_FALSE(text.contains("62907")) << text.toStdString();
        EXPECT_FALSE(text.contains("mqserver")) << text.toStdString();
    }

    http.clearRequests();
    asked.clear();
    http.setFallback([](const QString&) { return Page(200, maptest::GifOf(maptest::Solid(64, 48, qRgb(0, 0, 200)))); });
    GetUsaStreetMap(0, p);
    EXPECT_EQ(http.requestLines(),
              QStringList{"GET /cgi-bin/mapper/map.gif?&lat=45.00000&lon=-75.00000&ht=1.00000&wid=0.50000&tlevel=-"
                          "&tvar=-&tmeth=i&mlat=&mlon=&msym=bigdot&mlabel=&murl=&conf=mapnew.con&iht=480&iwd=640 HTTP/1.1"});
    EXPECT_EQ(asked, QStringList{"Tiger"});
    EXPECT_TRUE(Near(p->Picture1->kept().pixel(320, 240), qRgb(0, 0, 200)));
    ExpectTempFolderEmpty();
}

TEST_F(OnlineSourcesTest, TopographicSheetsGoOnPastARefusalAndCacheOnlyPictures) {
    ASSERT_TRUE(cache.isValid());
    ToporamaPath = cache.path() + '/';
    ToporamaSave = 1;
    ToporamaGrid = 1;
    http.serve("/images/b50k/03/031g02.gif", maptest::GifOf(maptest::Solid(100, 100, qRgb(0, 0, 255))));
    http.set("/images/b50k/03/031g01.gif", LoopbackHttp::NotFound());
    http.set("/images/b50k/03/031g07.gif", Page(200, "<html>No sheet</html>"));
    http.serve("/images/b50k/03/031g08.gif", maptest::GifOf(maptest::Solid(100, 100, qRgb(0, 255, 0))));
    frmPic* p = Target(160, 120, -74.9f, -74.1f, 45.1f, 45.4f);
    GetTopoTiles(0, 1, p);
    // South-west first, row by row.
    EXPECT_EQ(Requested(), (QStringList{"/images/b50k/03/031g02.gif", "/images/b50k/03/031g01.gif",
                                        "/images/b50k/03/031g07.gif", "/images/b50k/03/031g08.gif"}));
    EXPECT_EQ(asked, QStringList{"Toporama"});
    const QImage img = p->Picture1->kept();
    // 031g02 covers 45 to 45.25 N, 75 to 74.5 W: the picture's lower left; 031g08 its upper right.
    EXPECT_EQ(img.pixel(20, 110 - 20), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(140, 20), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(140, 100), kGrey);  // 031g01 was refused
    EXPECT_EQ(FilesUnder(cache.path()),
              (QStringList{"images/b50k/03/031g02.gif", "images/b50k/03/031g08.gif"}));
    ExpectTempFolderEmpty();

    // Again: the cached sheets are taken from the cache; a damaged cached one is passed over.
    QFile damaged(cache.path() + "/images/b50k/03/031g08.gif");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("GIF89a broken");
    damaged.close();
    http.clearRequests();
    asked.clear();
    frmPic* q = Target(160, 120, -74.9f, -74.1f, 45.1f, 45.4f);
    GetTopoTiles(0, 1, q);
    EXPECT_EQ(Requested(), (QStringList{"/images/b50k/03/031g01.gif", "/images/b50k/03/031g07.gif"}));
    EXPECT_EQ(asked, QStringList{"Toporama"});
    EXPECT_EQ(q->Picture1->kept().pixel(20, 90), qRgb(0, 0, 255));
    EXPECT_EQ(q->Picture1->kept().pixel(140, 20), kGrey);

    // Local files only: nothing is asked of the server.
    http.clearRequests();
    ToporamaSave = 2;
    GetTopoTiles(0, 1, q);
    EXPECT_TRUE(http.requestLines().isEmpty());
}

TEST_F(OnlineSourcesTest, AerialTilesLeaveOutRefusedTilesAndTheCacheAnswersASecondRun) {
    ASSERT_TRUE(cache.isValid());
    TerraserverPath = cache.path();
    TerraserverSave = 1;
    // Tiles of even column are served as JPEG, the others refused.
    http.setFallback([](const QString& path) {
        const QRegularExpressionMatch m = QRegularExpression("X=(-?\\d+)").match(path);
        if (m.hasMatch() && m.captured(1).toLongLong() % 2 == 0)
            return Page(200, maptest::JpegOf(maptest::Solid(200, 200, qRgb(250, 250, 250))));
        return LoopbackHttp::NotFound();
    });
    frmPic* p = Target(200, 200, -75.01f, -74.99f, 44.99f, 45.01f);
    GetAerialTiles(0, p, 12);
    const QStringList lines = http.requestLines();
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines)
        EXPECT_TRUE(QRegularExpression("^GET /tile\\.ashx\\?T=1&S=12&X=\\d+&Y=\\d+&Z=18 HTTP/1\\.1$").match(line).hasMatch())
            << line.toStdString();
    EXPECT_TRUE(view.status.filter(QRegularExpression("^TerraServerUSA Tile 1 of \\d+$")).size() == 1);
    EXPECT_EQ(asked, QStringList{"TerraServerUSA"});
    int even = 0;
    for (const QString& line : lines)
        if (QRegularExpression("X=(\\d+)").match(line).captured(1).toLongLong() % 2 == 0) ++even;
    EXPECT_GT(even, 0);
    EXPECT_LT(even, lines.size());
    EXPECT_EQ(FilesUnder(cache.path()).size(), even);  // only the tiles that loaded are kept
    // Both white (served) and grey (refused) columns show.
    const QImage img = p->Picture1->kept();
    bool white = false, grey = false;
    for (int x = 0; x < 200; x += 5) {
        white |= Near(img.pixel(x, 100), qRgb(250, 250, 250));
        grey |= img.pixel(x, 100) == kGrey;
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(grey);
    ExpectTempFolderEmpty();

    // A second run asks only for the tiles that are not cached; a damaged cached tile is passed over.
    const QString first = cache.path() + '/' + FilesUnder(cache.path()).first();
    QFile damaged(first);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    http.clearRequests();
    asked.clear();
    GetAerialTiles(0, Target(200, 200, -75.01f, -74.99f, 44.99f, 45.01f), 12);
    EXPECT_EQ(http.requestLines().size(), lines.size() - even);
    EXPECT_EQ(asked, QStringList{"TerraServerUSA"});

    // South of the equator the rows are negative and go out with their sign.
    http.clearRequests();
    TerraserverPath.clear();
    GetAerialTiles(0, Target(100, 100, -81.01f, -80.99f, -0.02f, -0.01f), 12);
    ASSERT_FALSE(http.requestLines().isEmpty());
    for (const QString& line : http.requestLines()) EXPECT_TRUE(line.contains("&Y=-")) << line.toStdString();
}

// The tiled sources where they cannot work: refused with the reason, before any request where that
// can be known, and never with the keep question over an unchanged picture.
TEST_F(OnlineSourcesTest, TiledSourcesThatGetNothingSayWhy) {
    struct Case {
        const char* name;
        bool toporama;
        bool server;
        float lonW, lonE, latS, latN;
        const char* says;
        bool requests;
    };
    const Case cases[] = {
        {"Toporama outside Canada", true, true, 10, 11, 45, 46, "Toporama sheets cover Canada only", false},
        {"Toporama without a server", true, false, -74.9f, -74.1f, 45.1f, 45.4f, "No Toporama server is set", false},
        {"Toporama sheets all refused", true, true, -74.9f, -74.1f, 45.1f, 45.4f,
         "No Toporama sheet could be had for this picture (4 sheets needed)", true},
        {"Terraserver without a server", false, false, -75.01f, -74.99f, 44.99f, 45.01f,
         "No TerraServerUSA server is set", false},
        {"Terraserver tiles all refused", false, true, -75.01f, -74.99f, 44.99f, 45.01f,
         "No TerraServerUSA tile could be had", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = http.url(QString());
        MapServices.toporama = c.server ? base : QString();
        MapServices.terraserver = c.server ? base : QString();
        http.clearRequests();
        answers.clear();
        asked.clear();
        view.status.clear();
        frmPic* p = Target(160, 120, c.lonW, c.lonE, c.latS, c.latN);
        if (c.toporama) {
            EXPECT_EQ(ToporamaCanRun(), c.server);
            GetTopoTiles(0, 1, p);
        } else {
            EXPECT_EQ(TerraserverCanRun(), c.server);
            GetAerialTiles(0, p, 12);
        }
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().startsWith(QString::fromLatin1(c.says))) << answers.last().toStdString();
        EXPECT_EQ(http.requestLines().isEmpty(), !c.requests);
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_FALSE(view.status.contains("Completed."));
        EXPECT_EQ(p->Picture1->currentImage(), maptest::Solid(160, 120, kGrey));
        EXPECT_EQ(TaskState, 0);
        ExpectTempFolderEmpty();
    }
    // A local folder of sheets or tiles lets them run without a server.
    ASSERT_TRUE(cache.isValid());
    MapServices.toporama.clear();
    MapServices.terraserver.clear();
    ToporamaPath = cache.path();
    TerraserverPath = cache.path();
    EXPECT_TRUE(ToporamaCanRun());
    EXPECT_TRUE(TerraserverCanRun());
}

// Tiles finer than the picture can show are not asked for: 1 m tiles over a 15 km picture of 600
// pixels would be thousands; the resolution is made coarser until a tile spans more than 50 pixels.
TEST_F(OnlineSourcesTest, AerialTilesAreAskedAtTheResolutionThePictureShows) {
    http.setFallback([](const QString&) {
        return Page(200, maptest::JpegOf(maptest::Solid(200, 200, qRgb(250, 250, 250))));
    });
    // 15 km north to south (0.135 degrees), 600 x 600 pixels at 45 N.
    frmPic* p = Target(600, 600, -75.095f, -74.905f, 44.9325f, 45.0675f);
    GetAerialTiles(0, p, 10);  // "Aerial photo B and W", "1m"
    const QStringList lines = http.requestLines();
    ASSERT_FALSE(lines.isEmpty());
    // 25 m a pixel: 8 m tiles (1600 m, 64 pixels) are the finest that span more than 50 pixels.
    for (const QString& line : lines) EXPECT_TRUE(line.contains("T=1&S=13&")) << line.toStdString();
    EXPECT_LE(lines.size(), (600 / 50 + 3) * (600 / 50 + 3));
    EXPECT_EQ(asked, QStringList{"TerraServerUSA"});
    EXPECT_TRUE(Near(p->Picture1->kept().pixel(300, 300), qRgb(250, 250, 250)));

    // A picture too large for even the coarsest tiles is refused before any request.
    http.clearRequests();
    answers.clear();
    asked.clear();
    GetAerialTiles(0, Target(600, 600, -100, -80, 30, 45), 10);
    EXPECT_TRUE(http.requestLines().isEmpty());
    ASSERT_EQ(answers.shown().size(), 1) << view.status.join(" | ").toStdString();
    EXPECT_TRUE(answers.last().contains("too many to ask for")) << answers.last().toStdString();
    EXPECT_TRUE(asked.isEmpty());
}

// The progress bar follows the tiles the status counts, whether the warps report their rows (large
// tiles) or not (small tiles): it never goes back and reaches its end with the last tile.
TEST_F(OnlineSourcesTest, AerialTilesMoveTheBarAsTheStatusCountsThem) {
    http.setFallback([](const QString&) {
        return Page(200, maptest::JpegOf(maptest::Solid(200, 200, qRgb(250, 250, 250))));
    });
    struct Case {
        const char* name;
        int pixels;
        float span;  // degrees of latitude
    };
    // 2 km at 8 m tiles (1.6 km): a tile spans about 160 of 200 pixels, the warps report their rows;
    // 3 km at 1 m in 600 pixels: tiles of about 40 to 80 pixels, the warps run detached.
    const Case cases[] = {{"large tiles", 200, 0.018f}, {"small tiles", 600, 0.027f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> percents;
        QStringList counted;
        view.onPercent = [&](int p) {
            if (p > 0) percents << p;
        };
        view.onStatus = [&](const QString& text) {
            if (text.startsWith("TerraServerUSA Tile ")) counted << text;
        };
        frmPic* p = Target(c.pixels, c.pixels, -75.0f - c.span / 2, -75.0f + c.span / 2, 45.0f - c.span / 2,
                           45.0f + c.span / 2);
        asked.clear();
        GetAerialTiles(0, p, c.pixels == 200 ? 13 : 10);
        view.onPercent = nullptr;
        view.onStatus = nullptr;
        ASSERT_EQ(asked, QStringList{"TerraServerUSA"});
        ASSERT_GT(counted.size(), 3);
        ASSERT_FALSE(percents.isEmpty());
        for (qsizetype i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]) << i;
        EXPECT_EQ(percents.last(), 100);
        EXPECT_GE(QSet<int>(percents.begin(), percents.end()).size(), 3);
    }
}

// The Toporama bar follows the sheets as the aerial tiles' bar follows the tiles: it never goes back
// while the sheets' warps run, and reaches its end with the last sheet.
TEST_F(OnlineSourcesTest, TopographicSheetsMoveTheBarAcrossTheWholeRun) {
    http.setFallback([](const QString&) { return Page(200, maptest::GifOf(maptest::Solid(100, 100, qRgb(0, 0, 255)))); });
    QList<int> percents;
    view.onPercent = [&](int p) {
        if (p > 0) percents << p;
    };
    // Four sheets over a picture tall enough for each warp to report its rows.
    frmPic* p = Target(320, 480, -74.9f, -74.1f, 45.1f, 45.4f);
    GetTopoTiles(0, 1, p);
    view.onPercent = nullptr;
    ASSERT_EQ(http.requestLines().size(), 4);
    ASSERT_EQ(asked, QStringList{"Toporama"});
    ASSERT_FALSE(percents.isEmpty());
    for (qsizetype i = 1; i < percents.size(); ++i) EXPECT_GE(percents[i], percents[i - 1]) << i;
    EXPECT_EQ(percents.last(), 100);
    // The first sheet's warp stays within the first quarter of the bar, and the bar moves on with
    // every sheet.
    EXPECT_LE(percents.first(), 25);
    EXPECT_GE(QSet<int>(percents.begin(), percents.end()).size(), 4);
}

// A server that answers every sheet or tile without any data: said once, the run ends at the first
// such answer, nothing is left on disk and no keep question is asked.
TEST_F(OnlineSourcesTest, ATiledServerAnsweringNothingIsSaidOnce) {
    http.setFallback([](const QString&) { return Page(200, QByteArray()); });
    for (const bool toporama : {true, false}) {
        SCOPED_TRACE(toporama ? "Toporama" : "TerraServerUSA");
        http.clearRequests();
        answers.clear();
        asked.clear();
        view.status.clear();
        frmPic* p = toporama ? Target(160, 120, -74.9f, -74.1f, 45.1f, 45.4f)
                             : Target(100, 100, -75.01f, -74.99f, 44.99f, 45.01f);
        if (toporama)
            GetTopoTiles(0, 1, p);
        else
            GetAerialTiles(0, p, 12);
        EXPECT_EQ(http.requestLines().size(), 1);
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().startsWith("The server answered ")) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains("without any data")) << answers.last().toStdString();
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_FALSE(view.status.contains("Completed."));
        EXPECT_EQ(TaskState, 0);
        ExpectTempFolderEmpty();
    }
}

TEST_F(OnlineSourcesTest, NoConnectionEndsATiledRunWithOneWarning) {
    MapServices.terraserver = "http://127.0.0.1:1";  // nothing listens there
    frmPic* p = Target(100, 100, -75.01f, -74.99f, 44.99f, 45.01f);
    GetAerialTiles(0, p, 12);
    EXPECT_EQ(answers.shown(), QStringList{"Unabled to get Map picture\nPlease verify your internet connexion"});
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_NE(view.lastStatus(), "Completed.");
    EXPECT_EQ(TaskState, 0);
}

}  // namespace
