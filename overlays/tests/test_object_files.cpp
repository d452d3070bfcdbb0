// Object files: the readers' rules and failures, line and area files drawn with the copy and the mask
// pen and clipped at the picture's margin, label positions and boxes, the object folders, the menu
// and the objects and city names laid over every map picture.
#include <QBuffer>
#include <QPainter>
#include <QTemporaryFile>
#include <memory>

#include "MapPicture.h"
#include "ObjectDrawing.h"
#include "ObjectFiles.h"
#include "OverlayWorld.h"
#include "PicDraw.h"

using namespace orv;

namespace {

QByteArray Crlf(const QStringList& lines) {
    QByteArray b;
    for (const QString& l : lines) b += l.toLatin1() + "\r\n";
    return b;
}

QStringList PltLines(int width, const QString& colour, const QString& count, const QStringList& points) {
    return QStringList{"OziExplorer Track Point File Version 2.1", "WGS 84", "Altitude is in Feet", "Reserved 3",
                       QStringLiteral("0,%1,%2,test").arg(width).arg(colour), count} +
           points;
}

}  // namespace

TEST(LineFileReader, HeaderStyleAndCountRules) {
    const QStringList pts{"49,11,1,0", "49,12,0,0", "49.5,12,0,0"};
    struct Case {
        const char* what;
        QStringList lines;
        bool drawable, styled, counted;
        size_t points;
    } cases[] = {
        {"plain", PltLines(2, "255", "3", pts), true, true, true, 3},
        {"first line with a comma", QStringList{"Ozi,Explorer"} + PltLines(1, "0", "3", pts).mid(1), false, false, false, 0},
        {"sixth line of two fields", PltLines(1, "0", "3,4", pts), true, true, false, 0},
        {"count below the points", PltLines(1, "0", "2", pts), true, true, true, 2},
        {"count above the points", PltLines(1, "0", "9", pts), true, true, true, 3},
        {"fractional count rounds down", PltLines(1, "0", "1.4", pts), true, true, true, 1},
        {"fractional count rounds up", PltLines(1, "0", "0.99", pts), true, true, true, 1},
        {"point line of two fields ends", PltLines(1, "0", "3", {"49,11,1", "49,12", "49,13,0"}), true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineFileData d = ParseLineFile(Crlf(c.lines), "L1x.plt");
        EXPECT_EQ(d.drawable, c.drawable);
        EXPECT_EQ(d.styled, c.styled);
        EXPECT_EQ(d.counted, c.counted);
        EXPECT_EQ(d.points.size(), c.points);
        EXPECT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    }
    const LineFileData d = ParseLineFile(Crlf(PltLines(3, "16711680", "3", pts)), "L1x.plt");
    EXPECT_EQ(d.penWidth, 3);
    EXPECT_EQ(d.colour, 0xFF0000u);
    EXPECT_TRUE(d.points[0].startsSegment);
    EXPECT_FALSE(d.points[1].startsSegment);
    EXPECT_DOUBLE_EQ(d.points[2].lat, 49.5);
}

TEST(LineFileReader, BadStyleNamesFileAndLine) {
    for (const char* colour : {"red", "16777216", "-1"}) {
        const LineFileData d = ParseLineFile(Crlf(PltLines(1, colour, "3", {"49,11,1"})), "L1bad.plt");
        EXPECT_FALSE(d.styled) << colour;
        EXPECT_TRUE(d.error.startsWith("L1bad.plt, line 5:")) << d.error.toStdString();
    }
    const LineFileData wide = ParseLineFile(Crlf(PltLines(1, "0", "1", {QString(300, ' ') + "49,11,1"})), "L.plt");
    ASSERT_EQ(wide.points.size(), 1u);  // a long line keeps its fields
    EXPECT_DOUBLE_EQ(wide.points[0].lon, 11);
}

TEST(LabelFileReader, HeaderSignPlacesBoxesAndErrors) {
    const LabelFileData withHeader =
        ParseLabelFile(Crlf({"oRVESSA labels", "FF,49,11,Here,2,-1", "FF,49,11,\"Box\",7,00FF00", "FF,49,11,Plain", "short,1,2"}),
                       "labels.dat", false);
    ASSERT_EQ(withHeader.labels.size(), 3u);
    EXPECT_TRUE(withHeader.eastPositive);
    EXPECT_DOUBLE_EQ(withHeader.labels[0].lon, 11);
    EXPECT_EQ(withHeader.labels[0].place, LabelPlace::AboveLeft);
    EXPECT_EQ(withHeader.labels[0].box, LabelBox::None);
    EXPECT_EQ(withHeader.labels[1].place, LabelPlace::BelowRight);  // 7 is no place
    EXPECT_EQ(withHeader.labels[1].box, LabelBox::Colour);
    EXPECT_EQ(withHeader.labels[1].boxColour, 0x00FF00u);
    EXPECT_EQ(withHeader.labels[1].text, "Box");
    EXPECT_EQ(withHeader.labels[2].box, LabelBox::Inverse);

    const LabelFileData headerless = ParseLabelFile(Crlf({"FF,49,11,First", "0,48,-2,Second"}), "old.dat", false);
    EXPECT_FALSE(headerless.eastPositive);
    ASSERT_EQ(headerless.labels.size(), 2u);  // the first line is a label too
    EXPECT_DOUBLE_EQ(headerless.labels[0].lon, -11);
    EXPECT_DOUBLE_EQ(headerless.labels[1].lon, 2);

    const LabelFileData bad = ParseLabelFile(Crlf({"Orvessa Labels", "FF,49,11,ok", "XYZ,49,11,bad", "FF,49,11,late"}), "b.dat", false);
    EXPECT_EQ(bad.labels.size(), 1u);
    EXPECT_EQ(bad.error.left(16), "b.dat, line 3: t");
    EXPECT_FALSE(ParseLabelFile(Crlf({"Orvessa", "1000000,49,11,big"}), "c.dat", false).error.isEmpty());

    const LabelFileData cities = ParseLabelFile(Crlf({"Orvessa", "FF,49,11,Town,1,00FF00"}), "cities.dat", true);
    ASSERT_EQ(cities.labels.size(), 1u);
    EXPECT_EQ(cities.labels[0].box, LabelBox::Inverse);  // never a coloured box
    EXPECT_EQ(cities.labels[0].text, "Town");
}

// Object files are read as they are drawn, a block at a time: the first point, label or step is
// there before more than one block of a ten-megabyte file has been read.
TEST(ObjectFileReaders, ReadInBoundedSteps) {
    const auto tenMegabytes = [](QByteArray head, const QByteArray& line) {
        head.reserve(10 << 20);
        while (head.size() < (10 << 20)) head += line;
        auto file = std::make_unique<QTemporaryFile>();
        EXPECT_TRUE(file->open());
        file->write(head);
        file->seek(0);
        return file;
    };
    const auto plt = tenMegabytes(Crlf(PltLines(1, "255", "1000000", {})), "49.00000,11.00000,0,100\r\n");
    LineFileReader line(*plt, "L1.plt");
    ASSERT_TRUE(line.header().counted);
    LinePoint p;
    ASSERT_TRUE(line.nextPoint(p));
    EXPECT_DOUBLE_EQ(p.lon, 11);
    EXPECT_LE(plt->pos(), TextLineReader::BlockBytes);

    const auto dat = tenMegabytes("Orvessa Labels\r\n", "FF,49,11,Label,0,-1\r\n");
    LabelFileReader labels(*dat, "l.dat", false);
    LabelEntry e;
    ASSERT_TRUE(labels.next(e));
    EXPECT_EQ(e.text, "Label");
    EXPECT_LE(dat->pos(), TextLineReader::BlockBytes);

    const auto txt = tenMegabytes("BEGIN NOTE\r\n", "49,11,A note\r\n");
    TextObjectReader steps(*txt, "t.txt");
    TextObjectStep step;
    ASSERT_TRUE(steps.next(step));
    EXPECT_EQ(step.text, "A note");
    EXPECT_LE(txt->pos(), TextLineReader::BlockBytes);
}

// Blank lines are lines, but the last one is not: as the readers have always taken it, a file's
// last empty line gives no point at 0, 0 in a text-object section.
TEST(ObjectFileReaders, TheLastEmptyLineIsNoLine) {
    const struct {
        QByteArray bytes;
        size_t points;
    } cases[] = {
        {"BEGIN LINE\r\n49,11\r\n49,12\r\n", 2},
        {"BEGIN LINE\r\n49,11\r\n49,12\r\n\r\n", 2},
        {"BEGIN LINE\r\n49,11\r\n49,12\r\n\r\n\r\n", 3},
        {"BEGIN LINE\r\n49,11\r\n\r\n49,12", 3},
        {"BEGIN LINE\n\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const TextObjectData d = ParseTextObjects(c.bytes, "t.txt");
        size_t points = 0;
        for (const TextObjectStep& s : d.steps) points += s.kind == TextObjectStep::Point ? 1 : 0;
        EXPECT_EQ(points, c.points);
        // The whole-text splitting keeps as many lines after the keyword.
        EXPECT_EQ(size_t(ObjectTextLines(c.bytes).size() - 1), c.points);
    }
    // Line numbers count the blank lines.
    const TextObjectData d = ParseTextObjects("BEGIN LINE\r\n\r\n\r\n49,1\r\n" + QByteArray(1100, 'x'), "t.txt");
    EXPECT_TRUE(d.error.startsWith("t.txt, line 5: ")) << d.error.toStdString();
}

// A line longer than any object line ends the reading of the file with its reason; a file of a
// gigabyte without a line end is refused after its first block.
TEST(ObjectFileReaders, ALineLongerThanAnObjectLineEndsTheFile) {
    const QString longLine = "49,12,0," + QString(1100, '9');
    const LineFileData d = ParseLineFile(Crlf(PltLines(1, "0", "3", {"49,11,1", longLine, "49,13,0"})), "L1.plt");
    EXPECT_EQ(d.points.size(), 1u);
    EXPECT_EQ(d.error, "L1.plt, line 8: the line is longer than the 1024 characters of an object file line: it is "
                       "not an object file");
    const LabelFileData l = ParseLabelFile(Crlf({"Orvessa", "FF,49,11,a", "FF,49,11," + QString(1100, 'x')}), "l.dat", false);
    EXPECT_EQ(l.labels.size(), 1u);
    EXPECT_TRUE(l.error.startsWith("l.dat, line 3: the line is longer")) << l.error.toStdString();
    const TextObjectData t = ParseTextObjects(Crlf({"BEGIN LINE", "49,11", QString(2000, ' ')}), "t.txt");
    EXPECT_EQ(t.steps.size(), 2u);
    EXPECT_TRUE(t.error.startsWith("t.txt, line 3: the line is longer")) << t.error.toStdString();

    QTemporaryFile huge;
    ASSERT_TRUE(huge.open());
    ASSERT_TRUE(huge.resize(qint64(1) << 30));  // sparse zeros
    ASSERT_TRUE(huge.seek(0));
    TextObjectReader reader(huge, "huge.txt");
    TextObjectStep step;
    EXPECT_FALSE(reader.next(step));
    EXPECT_TRUE(reader.error().startsWith("huge.txt, line 1: the line is longer")) << reader.error().toStdString();
    EXPECT_EQ(huge.pos(), TextLineReader::BlockBytes);
}

// The object editor holds at most 32767 entries: a larger file is refused from its size, unread,
// one entry more refused with its line, and the largest it holds loads.
TEST(ObjectDocumentLoad, TheEditorsBoundsAreSaid) {
    ASSERT_EQ(MaxObjectDocumentBytes, (6LL + 32767) * 1026);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.resize(MaxObjectDocumentBytes + 1));
    ASSERT_TRUE(file.seek(0));
    QString error;
    EXPECT_FALSE(LoadObjectDocument(file, ObjectKind::Line, "big.plt", error).has_value());
    EXPECT_EQ(file.pos(), 0);
    EXPECT_EQ(error, QStringLiteral("big.plt: the file is %1 bytes long; the object editor holds at most 32767 "
                                    "entries, a file of at most 33625098 bytes. It is not an object file the editor "
                                    "can load.")
                         .arg(MaxObjectDocumentBytes + 1));

    for (int entries : {32767, 32768}) {
        SCOPED_TRACE(entries);
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write(Crlf(PltLines(1, "0", "0", {})));
        for (int k = 0; k < entries; ++k) buffer.write("49.00000,11.00000,0,100\r\n");
        buffer.seek(0);
        const auto doc = LoadObjectDocument(buffer, ObjectKind::Line, "many.plt", error);
        if (entries == 32767) {
            ASSERT_TRUE(doc.has_value()) << error.toStdString();
            EXPECT_EQ(ObjectEntryCount(*doc), 32767);
        } else {
            EXPECT_FALSE(doc.has_value());
            EXPECT_EQ(error, "many.plt, line 32774: the file holds more than the 32767 entries the object editor holds");
        }
    }
}

TEST(ObjectFolders, CellNamesAndOrder) {
    EXPECT_EQ(ObjectCellName(6, 45), "E006/N45");
    EXPECT_EQ(ObjectCellName(-1, -1), "W001/S01");
    EXPECT_EQ(ObjectCellName(180, 0), "W180/N00");
    EXPECT_EQ(ObjectCellName(-181, 5), "E179/N05");
}

class ObjectDrawingTest : public testkit::OverlayWorld {};

TEST_F(ObjectDrawingTest, FoldersSearchCellsWestToEastSouthToNorth) {
    window->lon1 = window->lon4 = 6.2f, window->lon2 = window->lon3 = 7.9f;
    window->lat1 = window->lat2 = 46.4f, window->lat3 = window->lat4 = 45.5f;
    ObjectDrive = user.path() + "/maps/OBJECT/";
    const QStringList f = ObjectFolders(window);
    ASSERT_EQ(f.size(), 7);
    EXPECT_EQ(f[2], user.path() + "/maps/OBJECT/");
    const QString base = user.path() + "/maps/object/";
    EXPECT_EQ(f.mid(3), (QStringList{base + "E006/N45/", base + "E006/N46/", base + "E007/N45/", base + "E007/N46/"}));
}

TEST_F(ObjectDrawingTest, CopyPenReplacesAndMaskPenAnds) {
    // A horizontal line along 49 N from 11 E to 13 E, in blue (0xFF0000 is blue).
    write("object/L1copy.plt", PltLines(1, "16711680", "2", {"49,11,1,0", "49,13,0,0"}));
    write("object/L2mask.plt", PltLines(1, "16711680", "2", {"48.6,11,1,0", "48.6,13,0,0"}));
    TaskState = 1;
    DrawObjects(window, "L1*.plt", false);
    DrawObjects(window, "L2*.plt", false);
    EXPECT_EQ(shown(px(12), py(49)), QColor(0, 0, 255));
    // AND of blue with the ground (0x80, 0xF0, 0x40) keeps the ground's blue only.
    EXPECT_EQ(shown(px(12), py(48.6)), QColor(0, 0, 0x40));
    EXPECT_EQ(shown(px(12), py(49.5)), kGround);
}

TEST_F(ObjectDrawingTest, SegmentsKeepTheirDirectionAndCoveringAreasFill) {
    // From inside (11 E, 49 N) to far outside east along the same parallel-ish slope.
    write("object/L1far.plt", PltLines(1, "255", "2", {"49,11,1,0", "47,51,0,0"}));
    // A square around the whole picture, every vertex outside.
    write("object/F1big.plt", PltLines(1, "65280", "4", {"60,0,1,0", "60,30,0,0", "40,30,0,0", "40,0,0,0"}));
    TaskState = 1;
    DrawObjects(window, "F1*.plt", true);
    EXPECT_EQ(shown(50, 25), QColor(0, 255, 0));
    EXPECT_EQ(shown(0, 0), QColor(0, 255, 0));
    DrawObjects(window, "L1*.plt", false);
    // The straight line from (25, 25) toward (1025, 75) passes (100, 28.75): no bend at the clamp.
    EXPECT_TRUE(shown(100, 29) == QColor(255, 0, 0) || shown(100, 28) == QColor(255, 0, 0));
    EXPECT_EQ(shown(75, 27), QColor(255, 0, 0));
}

TEST_F(ObjectDrawingTest, AreaOutsideThePictureIsNotFilledAndBadFilesAreNamed) {
    write("object/F1out.plt", PltLines(1, "255", "3", {"60,0,1,0", "60,5,0,0", "55,5,0,0"}));
    write("object/F2bad.plt", PltLines(1, "blue", "3", {"49,11,1,0", "49,12,0,0", "48.5,12,0,0"}));
    TaskState = 1;
    ResetObjectErrors();
    DrawObjects(window, "F*.plt", true);
    EXPECT_EQ(window->Picture1->currentImage(), window->Picture1->kept());
    EXPECT_TRUE(LastObjectError().startsWith("F2bad.plt, line 5")) << LastObjectError().toStdString();
}

// An area of more points than one area may have is not held: the drawing of that file ends with
// the reason. A gigabyte line file without line ends is refused after its first block.
TEST_F(ObjectDrawingTest, AnAreaBeyondItsBoundAndAGigabyteFileAreRefused) {
    QStringList points{"49,11,1,0"};
    for (int k = 0; k < MaxAreaPoints; ++k) points << "49,12,0,0";
    write("object/F1huge.plt", PltLines(1, "255", QString::number(MaxAreaPoints + 1), points));
    TaskState = 1;
    ResetObjectErrors();
    DrawObjects(window, "F1*.plt", true);
    EXPECT_EQ(LastObjectError(), "F1huge.plt, line 1048583: an area has more than 1048576 points, more than one "
                                 "area may have");
    EXPECT_EQ(window->Picture1->currentImage(), window->Picture1->kept());

    const QString path = user.path() + "/object/L1zero.plt";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    ResetObjectErrors();
    DrawObjects(window, "L1*.plt", false);
    EXPECT_TRUE(LastObjectError().startsWith("L1zero.plt, line 1: the line is longer")) << LastObjectError().toStdString();
    EXPECT_EQ(window->Picture1->currentImage(), window->Picture1->kept());
}

TEST_F(ObjectDrawingTest, LabelCrossBoxAndPositions) {
    write("object/labels.dat", {"Orvessa Labels", "FF,49,12,AB,0,-1", "FF0000,48.4,11,C,4,FFFFFF", "0,49.3,13,D,2,"});
    TaskState = 1;
    DrawObjects(window, "*.dat", false);
    const int x = px(12), y = py(49);
    EXPECT_EQ(shown(x - 2, y), QColor(255, 0, 0));  // cross arms
    EXPECT_EQ(shown(x, y + 2), QColor(255, 0, 0));
    EXPECT_EQ(shown(x - 3, y), kGround);
    // Centred label: no cross, white box centred on the point.
    const QSize t = TextSize(window->Picture1, DrawingFont(), "C");
    const int cx = px(11), cy = py(48.4);
    EXPECT_EQ(shown(cx - t.width() / 2, cy - t.height() / 2), QColor(255, 255, 255));
    // Above-left label with an empty box field: inverse of black, white, ending at the point.
    const QSize d = TextSize(window->Picture1, DrawingFont(), "D");
    EXPECT_EQ(shown(px(13) - d.width(), py(49.3) - d.height()), QColor(255, 255, 255));
    EXPECT_EQ(shown(px(13) - d.width() - 1, py(49.3) - d.height()), kGround);
}

TEST_F(ObjectDrawingTest, HeaderlessLabelFileCountsLongitudesWest) {
    write("object/old.dat", {"FF,49,-12,W,0,-1"});
    TaskState = 1;
    DrawObjects(window, "*.dat", false);
    EXPECT_EQ(shown(px(12), py(49)), QColor(255, 0, 0));
}

TEST_F(ObjectDrawingTest, MenuAskedOnceAndCityLabelsNeverBoxed) {
    write("cities.dat", {"Orvessa", "FF,49,12,Town,0,00FF00"});
    DrawObjectsCommand(4);
    EXPECT_EQ(keepQuestions, QStringList{"Keep objects in picture ?"});
    EXPECT_EQ(TaskState, 0);
    // The inverse box (cyan of red) shows beside the cross.
    const QSize t = TextSize(window->Picture1, DrawingFont(), "Town");
    EXPECT_EQ(shown(px(12) + 1, py(49) + t.height() - 1), QColor(0, 255, 255));
    window->Pictype = Pic3D;
    DrawObjectsCommand(5);
    EXPECT_EQ(keepQuestions.size(), 1);
}

// Where nothing can be drawn the command says why and asks no keep question over an unchanged
// picture: the World Map, a 3D view, a city list with no city on the picture, no object files.
TEST_F(ObjectDrawingTest, NothingDrawnSaysWhyAndAsksNothing) {
    write("cities.dat", {"Orvessa", "FF,-33.9,151.2,Sydney,0,00FF00"});
    struct Case {
        const char* name;
        int item;
        int kind;
        const char* caption;
        const char* says;
    };
    const Case cases[] = {
        {"cities on the world map", 4, PicMap, "World Map", "not on the World Map"},
        {"objects on a 3D view", 5, Pic3D, "view", "map pictures only"},
        {"no city on the picture", 4, PicMap, "map", "no city of the city list lies on this picture"},
        {"no object file", 3, PicMap, "map", "no object file draws anything"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->Pictype = int16_t(c.kind);
        window->setCaption(QString::fromLatin1(c.caption));
        answers.clear();
        keepQuestions.clear();
        const QImage before = window->Picture1->currentImage();
        DrawObjectsCommand(c.item);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains(QString::fromLatin1(c.says))) << answers.last().toStdString();
        EXPECT_TRUE(keepQuestions.isEmpty());
        EXPECT_EQ(window->Picture1->currentImage(), before);
        EXPECT_NE(rec.lastStatus(), "Completed.");
        EXPECT_EQ(TaskState, 0);
    }
}

TEST_F(ObjectDrawingTest, MapPictureCarriesObjectsAndCities) {
    write("object/L1a.plt", PltLines(1, "255", "2", {"49,11,1,0", "49,13,0,0"}));
    write("cities.dat", {"Orvessa", "FF0000,48.5,12,Town,4,-1"});
    MapBounds.city = 1;
    TaskState = 1;
    DrawMapObjects(window, true);
    window->Picture1->clearLayer();
    EXPECT_EQ(shown(px(12), py(49)), QColor(255, 0, 0));  // committed
    DrawObject = false;
    MapBounds.city = 0;
    QImage ground(101, 51, QImage::Format_RGB32);
    ground.fill(kGround);
    window->Picture1->setKept(ground);
    DrawMapObjects(window, true);
    EXPECT_EQ(shown(px(12), py(49)), kGround);
}
