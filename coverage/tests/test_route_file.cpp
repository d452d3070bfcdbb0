// Route files: the three kinds by their names, the lines each kind takes, the 1024-point limit
// counted on the picture only, the track's missing-altitude mark, and the messages of routes that
// cannot be used.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "RouteFile.h"

using namespace orv;

namespace {

// The picture: 10..13 degrees east, 56..59 degrees north.
bool OnPicture(float lon, float lat) {
    return lon >= 10 && lon <= 13 && lat >= 56 && lat <= 59;
}

RouteReadResult Read(RouteKind kind, const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadRoute(buffer, kind, OnPicture);
}

QByteArray TrackHeader() {
    return "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
           "0,2,255,Track,0,0,2,8421376\r\n0\r\n";
}

QByteArray TrackPoints(int onPicture, int offPicture) {
    QByteArray b = TrackHeader();
    for (int k = 0; onPicture > 0 || offPicture > 0; ++k) {
        // Every third point lies north of the picture until the off-picture points are used up.
        const bool off = offPicture > 0 && (k % 3 == 2 || onPicture == 0);
        (off ? offPicture : onPicture) -= 1;
        b += QByteArray::number(off ? 60.0 : 57.0 + k * 1e-4, 'f', 6) + "," +
             QByteArray::number(11.0 + k * 1e-4, 'f', 6) + ",0,100.0,0,,\r\n";
    }
    return b;
}

const QByteArray kUnitTitle =
    "Unit name\tEnabled\tLatitude\tLongitude\tElevation(m)\tIcon\tForecolor\tTransparent\tBackcolor\r\n";

}  // namespace

TEST(RouteFile, KindByTheLastThreeLettersInAnyCase) {
    const struct {
        const char* path;
        RouteKind kind;
    } cases[] = {{"/data/L1.plt", RouteKind::Plt},
                 {"/data/L1.PlT", RouteKind::Plt},
                 {"labels.DAT", RouteKind::Dat},
                 {"units.txt ", RouteKind::Txt},
                 {"walk.gpx", RouteKind::Other},
                 {"net", RouteKind::Other},
                 {"", RouteKind::Other}};
    for (const auto& c : cases) EXPECT_EQ(RouteKindOf(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST(RouteFile, TrackLinesFromTheSeventhWithThreeToTenFields) {
    QByteArray b = TrackHeader();
    b += "57.5,11.5,1,328.084,40000.0,01-Jan-26,10:00:00\r\n";  // 100 m
    b += "57.6,11.6,0\r\n";                                     // lat, lon, code: altitude 0
    b += "57.7,11.7,0,-777,40000.0,01-Jan-26,10:00:00\r\n";     // the missing-altitude mark
    b += "57.8,11.8\r\n";                                       // two fields: skipped
    b += "57.9,11.9,0,10,0,0,0,0,0,0,0\r\n";                    // eleven fields: skipped
    b += "\"58.0\",\"12.0\",0,\"32.8084\"\r\n";                 // quotes dropped
    b += "58.1,12.1,0,10," + QByteArray(160, 'x') + "\r\n";     // 160 characters: skipped
    b += "58.2 N,12.2 E,0,50 ft\r\n";                           // text after the numbers ignored
    b += "30.0,12.0,0,10\r\n";                                  // off the picture
    b += "58.3,12.3,0,1e6\r\n";                                 // no unit stands that high
    const RouteReadResult r = Read(RouteKind::Plt, b);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const struct {
        float lat, lon;
        std::optional<float> alt;
    } want[] = {{57.5f, 11.5f, 100.0f}, {57.6f, 11.6f, 0.0f},   {57.7f, 11.7f, std::nullopt},
                {58.0f, 12.0f, 10.0f},  {58.2f, 12.2f, 15.24f}, {58.3f, 12.3f, std::nullopt}};
    ASSERT_EQ(r.points.size(), std::size(want));
    for (size_t k = 0; k < std::size(want); ++k) {
        EXPECT_FLOAT_EQ(r.points[k].latitude, want[k].lat) << k;
        EXPECT_FLOAT_EQ(r.points[k].longitude, want[k].lon) << k;
        ASSERT_EQ(r.points[k].altitude.has_value(), want[k].alt.has_value()) << k;
        if (want[k].alt) EXPECT_NEAR(*r.points[k].altitude, *want[k].alt, 1e-3) << k;
    }
}

TEST(RouteFile, HeaderLinesAreNeverPoints) {
    // Six position-like header lines of a track, one of a label file and of a unit list.
    QByteArray track;
    for (int k = 0; k < 6; ++k) track += "57.5,11.5,0,10\r\n";
    EXPECT_TRUE(Read(RouteKind::Plt, track).points.empty());
    EXPECT_EQ(Read(RouteKind::Plt, track + "57.5,11.5,0,10").points.size(), 1u);
    EXPECT_TRUE(Read(RouteKind::Dat, "0,57.5,11.5,Head,0,0\r\n").points.empty());
    EXPECT_TRUE(Read(RouteKind::Txt, "A\t1\t57.5\t11.5\t10\t0\t0\t0\t0\r\n").points.empty());
}

TEST(RouteFile, AThousandAndTwentyFourPointsOnThePictureAndNoMore) {
    const RouteReadResult full = Read(RouteKind::Plt, TrackPoints(1024, 0));
    EXPECT_TRUE(full.ok());
    EXPECT_EQ(full.points.size(), 1024u);
    // Points off the picture do not count.
    const RouteReadResult mixed = Read(RouteKind::Plt, TrackPoints(1024, 300));
    EXPECT_TRUE(mixed.ok());
    EXPECT_EQ(mixed.points.size(), 1024u);
    const RouteReadResult over = Read(RouteKind::Plt, TrackPoints(1025, 0));
    EXPECT_EQ(over.message, QStringLiteral("Too many waypoints (max=1024)"));
    EXPECT_TRUE(over.points.empty());
    // The 1025th point brings the message whatever follows it.
    const RouteReadResult early = Read(RouteKind::Plt, TrackPoints(1025, 0) + "garbage\r\n\x01\x02");
    EXPECT_EQ(early.message, QStringLiteral("Too many waypoints (max=1024)"));
}

TEST(RouteFile, LabelLinesFromTheSecondWithThreeFieldsOrMore) {
    const QByteArray b =
        "Labels\r\n255,57.5,11.5,Hill,1,16777215\r\n0,57.6,11.6\r\n0,57.7\r\n,,\r\n"
        "0,-57.6,-11.6,South west\r\n";
    const RouteReadResult r = Read(RouteKind::Dat, b);
    ASSERT_TRUE(r.ok());
    // ",," reads as 0, 0: off the picture, like the west-positive longitude.
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_FLOAT_EQ(r.points[1].latitude, 57.6f);
    EXPECT_FLOAT_EQ(r.points[1].longitude, 11.6f);
    for (const RoutePoint& p : r.points) EXPECT_FALSE(p.altitude.has_value());
}

TEST(RouteFile, UnitListLinesWithEightFieldsOrMore) {
    QLocale::setDefault(QLocale::c());
    QByteArray b = kUnitTitle;
    b += "Seven\t1\t57.1\t11.1\t10\t0\t0\r\n";  // seven fields: skipped
    b += "Alpha\t1\t57.2\t11.2\t 100\t3\t0\t1\tFFFFFF\r\n";
    b += "Twelve\t0\t57,3\t11,3\t12,5\t0\t0\t0\t0\t1\t2\t3\r\n";  // decimal commas, extra fields
    b += "Far\t1\t20\t11.2\tnot a height\t0\t0\t0\t0\r\n";        // off the picture: altitude unread
    b += "Deep\t1\t57.4\t11.4\t-5000\t0\t0\t0\t0\r\n";            // below any unit
    const RouteReadResult r = Read(RouteKind::Txt, b);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ASSERT_EQ(r.points.size(), 3u);
    EXPECT_FLOAT_EQ(*r.points[0].altitude, 100.0f);
    EXPECT_FLOAT_EQ(r.points[1].latitude, 57.3f);
    EXPECT_FLOAT_EQ(*r.points[1].altitude, 12.5f);
    EXPECT_FALSE(r.points[2].altitude.has_value());
}

TEST(RouteFile, AUnitListLineThatIsNotANumberEndsTheReading) {
    const struct {
        const char* line;
        bool refused;
    } cases[] = {{"A\t1\tnorth\t11.2\t10\t0\t0\t0\t0", true},
                 {"A\t1\t57.2\t\t10\t0\t0\t0\t0", true},
                 {"A\t1\t57.2\t11.2\tten\t0\t0\t0\t0", true},
                 {"A\t1\t57.2\t11.2\t10\t0\t0\t0\t0", false}};
    for (const auto& c : cases) {
        const RouteReadResult r =
            Read(RouteKind::Txt, kUnitTitle + "B\t1\t57.1\t11.1\t5\t0\t0\t0\t0\r\n" + c.line);
        EXPECT_EQ(!r.ok(), c.refused) << c.line;
        if (c.refused) {
            EXPECT_TRUE(r.points.empty());
            EXPECT_TRUE(r.message.contains(QStringLiteral("Line 3"))) << r.message.toStdString();
        }
    }
}

TEST(RouteFile, FilesOfAnotherKindOrMissingAreRefusedWithAMessage) {
    QTemporaryDir dir;
    const QString gpx = dir.filePath(QStringLiteral("walk.gpx"));
    QFile f(gpx);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(TrackPoints(3, 0));
    f.close();
    const RouteReadResult other = ReadRouteFile(gpx, OnPicture);
    EXPECT_EQ(other.message, RouteKindText());
    EXPECT_TRUE(other.points.empty());
    EXPECT_FALSE(ReadRouteFile(dir.filePath(QStringLiteral("none.plt")), OnPicture).ok());
    // The same track under its own name.
    const QString plt = dir.filePath(QStringLiteral("walk.PLT"));
    ASSERT_TRUE(QFile::copy(gpx, plt));
    EXPECT_EQ(ReadRouteFile(plt, OnPicture).points.size(), 3u);
}

// A route file larger than any file of its kind is refused from its size, unread, with a message
// naming it; one of its kind's size at most is read (a track grown to its largest with blank lines).
TEST(RouteFile, FilesLargerThanTheirKindAreRefusedUnread) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        RouteKind kind;
        QByteArray head;
        const char* what;
    } cases[] = {
        {"big.plt", RouteKind::Plt, TrackPoints(3, 0), "a track (line file)"},
        {"big.dat", RouteKind::Dat, "Labels\r\n255,57.5,11.5,Hill\r\n", "a label file"},
        {"big.txt", RouteKind::Txt, kUnitTitle + "A\t1\t57.2\t11.2\t10\t0\t0\t0\t0\r\n", "a unit list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.head);
        ASSERT_TRUE(f.resize(RouteFileLimit(c.kind) + 1));  // sparse: zeros after the head
        f.close();
        const RouteReadResult r = ReadRouteFile(path, OnPicture);
        EXPECT_TRUE(r.points.empty());
        EXPECT_EQ(r.message, QStringLiteral("The route file %1 is %2 bytes long; %3 holds at most %4 bytes, so it is "
                                            "not one.")
                                 .arg(path)
                                 .arg(RouteFileLimit(c.kind) + 1)
                                 .arg(QLatin1String(c.what))
                                 .arg(RouteFileLimit(c.kind)));
    }
    // The largest track there may be: its points and then lines too long to be points, up to the limit.
    const QString full = dir.filePath(QStringLiteral("full.plt"));
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray points = TrackPoints(3, 0);
    QByteArray filler(RouteFileLimit(RouteKind::Plt) - points.size(), 'x');
    for (qsizetype i = 1000; i < filler.size(); i += 1001) filler[i] = '\n';
    f.write(points + filler);
    f.close();
    const RouteReadResult r = ReadRouteFile(full, OnPicture);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.points.size(), 3u);
}

// Lines are read in bounded steps: a track or label line longer than an object line is skipped as
// one of 160 characters or more always was, and the reading goes on; a unit list line longer than a
// unit list's ends the reading at once, before the rest of that line is read.
TEST(RouteFile, LongLinesAreNeverHeldWhole) {
    const QByteArray longLine = "57.5,11.5,0,10," + QByteArray(100000, 'x') + "\r\n";
    const RouteReadResult track = Read(RouteKind::Plt, TrackHeader() + "57.4,11.4,0,10\r\n" + longLine + "57.6,11.6,0,10\r\n");
    ASSERT_TRUE(track.ok()) << track.message.toStdString();
    ASSERT_EQ(track.points.size(), 2u);
    EXPECT_FLOAT_EQ(track.points[1].latitude, 57.6f);
    const RouteReadResult labels = Read(RouteKind::Dat, "Labels\r\n0,57.4,11.4\r\n" + longLine + "0,57.6,11.6\r\n");
    ASSERT_TRUE(labels.ok());
    EXPECT_EQ(labels.points.size(), 2u);

    // A unit list of one line of 10 MB after its title: refused at its first block.
    QByteArray units = kUnitTitle + "A\t1\t57.2\t11.2\t10\t0\t0\t0\t0\r\n" + QByteArray(10 << 20, 'u');
    QBuffer buffer(&units);
    buffer.open(QIODevice::ReadOnly);
    const RouteReadResult list = ReadRoute(buffer, RouteKind::Txt, OnPicture);
    EXPECT_TRUE(list.points.empty());
    EXPECT_EQ(list.message, QStringLiteral("Line 3 of the route file is longer than the 1024 characters of a unit list "
                                           "line: this is not a unit list."));
    EXPECT_LE(buffer.pos(), 64 * 1024);
    // A unit list line of 1024 characters is read.
    const QByteArray start = "A\t1\t57.2\t11.2\t10\t0\t0\t0\t";
    const QByteArray longest = start + QByteArray(1024 - start.size(), '0') + "\r\n";
    EXPECT_EQ(Read(RouteKind::Txt, kUnitTitle + longest).points.size(), 1u);
}
