// "CoverageData.txt": the header and cell lines, the signal plot's reading (range, classes, decimal
// commas, a broken line), and a combined coverage exported and painted again with the same classes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <set>

#include "CombinedCoverage.h"
#include "CombinedSettings.h"
#include "CoverageDataFile.h"
#include "CoverageWorld.h"
#include "PicTransform.h"
#include "SignalScale.h"
#include "TestFiles.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// The first corner is north-west and the numbering goes clockwise, so each edge value is stored in
// two corners.
PicData Picture(float west, float east, float north, float south) {
    PicData p;
    p.Pictype = PicMap;
    p.lon1 = p.lon4 = west;
    p.lon2 = p.lon3 = east;
    p.lat1 = p.lat2 = north;
    p.lat3 = p.lat4 = south;
    return p;
}

// Class i gets the grey 20 * i + 10, from 10 to 230. The twelve greys differ from each other and
// from the white background, so a pixel tells its class, and equal channels make the byte order
// irrelevant. The single colour does depend on it: red is in the low byte.
SignalPlotStyle Style(bool rainbow, int size) {
    SignalPlotStyle s;
    s.rainbow = rainbow;
    s.size = size;
    s.color = 0x0000FF;  // red
    for (size_t i = 0; i < 12; ++i) s.signalColors[i] = static_cast<uint32_t>(0x010101u * (20 * i + 10));
    return s;
}

// Paints `text` on a white 100 x 100 picture of 1 degree by 1 degree (west 10, north 50).
SignalPlotOutcome Paint(const QByteArray& text, const SignalPlotStyle& style, QImage& canvas) {
    // One pixel is 0.01 degree, which lets the tests place cells by hand: 49.85 north, 10.15 east
    // is pixel (15, 15).
    const PicData pic = Picture(10, 11, 50, 49);
    canvas = QImage(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PaintSignalPlot(
        buffer, bytes.size(), style,
        [&](float lon, float lat, float& x, float& y) { return LonLatToPixel(pic, 100, 100, lon, lat, x, y); }, canvas,
        {});
}

// Read in pieces of a few bytes, a file paints the same as read whole; a line without end, or a
// long blank tail, is read in bounded memory.
TEST(CoverageDataFile, ReadInPiecesAndInBoundedMemory) {
    const QByteArray head = "Range\t40.0dB\r\nMobile unit\t2\tCar\r\nLatitude\tLongitude\tRx(dB)\tBest unit\r\n";
    QByteArray cells;
    // right(5) keeps five decimals even when the sum passes 99999, so all thirty points stay
    // within the one-degree picture. The values run from -5.5 to 24.5 and reach several classes.
    for (int i = 0; i < 30; ++i)
        cells += " 49." + QByteArray::number(10000 + i * 2711).right(5) + "\t 010." +
                 QByteArray::number(10000 + i * 3331).right(5) + "\t " + QByteArray::number(i % 50 - 5) + ".5\t1\r\n";
    // The same cells with the three kinds of line end, then with blank lines at the end, and last
    // with a cell line broken off after 200 bytes and followed by more cells.
    const QByteArray files[] = {head + cells, QByteArray(head + cells).replace("\r\n", "\r"),
                                QByteArray(head + cells).replace("\r\n", "\n"), head + cells + "\r\n \r\n\r\n",
                                head + cells.left(200) + "\r\n" + cells};
    const PicData pic = Picture(10, 11, 50, 49);
    for (const QByteArray& file : files) {
        for (const bool rainbow : {true, false}) {
            QImage whole;
            const SignalPlotOutcome expected = Paint(file, Style(rainbow, 3), whole);
            ASSERT_TRUE(expected.hasRange);
            // Steps this small split numbers and the \r\n pair between two reads, where a reader
            // could take one line end for two.
            for (const qint64 step : {1, 2, 5}) {
                SCOPED_TRACE(std::to_string(step) + (rainbow ? " rainbow" : ""));
                QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
                canvas.fill(Qt::white);
                // The result of reading the whole buffer serves as the reference, down to the
                // number of the bad line and each pixel.
                TrickleFile device(file, step);
                const SignalPlotOutcome out = PaintSignalPlot(
                    device, file.size(), Style(rainbow, 3),
                    [&](float lon, float lat, float& x, float& y) { return LonLatToPixel(pic, 100, 100, lon, lat, x, y); },
                    canvas, {});
                EXPECT_EQ(out.cells, expected.cells);
                EXPECT_EQ(out.painted, expected.painted);
                EXPECT_EQ(out.cutShort, expected.cutShort);
                EXPECT_EQ(out.badLine, expected.badLine);
                EXPECT_EQ(canvas, whole);
            }
        }
    }

    // 48 MB without a line end after the first cells, and 48 MB of blank lines after them.
    if (!ResetPeakMemory()) GTEST_SKIP() << "the peak memory cannot be measured here";
    // Both tails are 4096 bytes, repeated 12000 times. The digits form one endless line and count
    // as cut short; blank lines after the last cell are a normal end.
    const struct {
        QByteArray tail;
        bool cutShort;
    } tails[] = {{QByteArray(4096, '7'), true}, {QByteArray("\r\n").repeated(2048), false}};
    for (const auto& t : tails) {
        SCOPED_TRACE(t.cutShort);
        GeneratedFile file(head + cells, t.tail, 12000);
        ASSERT_TRUE(ResetPeakMemory());
        // The peak is reset for each case before this reading, so the growth measured belongs to
        // this file alone.
        const qint64 before = PeakMemory();
        QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        int reports = 0;
        const SignalPlotOutcome out = PaintSignalPlot(
            file, file.size(), Style(true, 3),
            [&](float lon, float lat, float& x, float& y) { return LonLatToPixel(pic, 100, 100, lon, lat, x, y); },
            canvas, [&](int) { return ++reports > 0; });
        const qint64 grown = PeakMemory() - before;
        EXPECT_EQ(out.cells, 30);
        EXPECT_EQ(out.cutShort, t.cutShort);
        // Three header lines and thirty cells make 33, so the endless line is number 34.
        if (t.cutShort) EXPECT_EQ(out.badLine, 34);
        EXPECT_LE(file.largestRead, 1024 * 1024);
        // The limit is far below the file's size, so a reader that gathered the tail in memory
        // would fail here.
        EXPECT_LT(grown, 16 * 1024 * 1024) << "the reading grew the process by " << grown << " bytes";
    }
}

// The range is the distance from F to T in dB, (1500 - 1100) / 10 = 40.0, and names lose their
// padding at both ends.
TEST(CoverageDataFile, HeaderAndCellLines) {
    CoverageDataExport d;
    d.F = 1500;
    d.T = 1100;
    d.mobile = 3;
    d.mobileName = "Car                 ";
    d.fixedUnits = {{1, "Hill                "}, {4, " Tower"}};
    EXPECT_EQ(CoverageDataHeader(d).toStdString(),
              "Range\t40.0dB\r\nMobile unit\t3\tCar\r\nFixed unit\t1\tHill\r\nFixed unit\t4\tTower\r\n"
              "Latitude\tLongitude\tRx(dB)\tBest unit\r\n");
    // The written value has the opposite sign of the cell's: -125 tenths becomes 012.5 dB above
    // From, and 5 becomes -000.5. A blank stands in for the plus sign, so columns keep their
    // width.
    struct Case {
        double lat, lon;
        int32_t v;
        const char* line;
    } cases[] = {{45.512341, -73.412341, -125, " 45.51234\t-073.41234\t 012.5\t1\r\n"},
                 {-33.12345, -70.12345, 0, "-33.12345\t-070.12345\t 000.0\t1\r\n"},
                 {5.5, 120.25, 5, " 05.50000\t 120.25000\t-000.5\t1\r\n"}};
    for (const Case& c : cases) EXPECT_EQ(CoverageDataLine(c.lat, c.lon, c.v, 1).toStdString(), c.line);
}

TEST(CoverageDataFile, PlotClassesAndRange) {
    // Cells at the centres of pixels (15, 15) ... with the ranges and values of the examples.
    const QByteArray head = "RANGE\t40.0dB\r\nMobile unit\t3\tCar\r\nFixed unit\t1\tHill\r\nLatitude\tLongitude\tRx(dB)\tBest unit\r\n";
    // With a range of 40 dB a class is 4 dB wide: 12.5 / 4 + 1 = 4.125 gives class 4, and 40.0
    // reaches 11. The header's first word is in capitals to show that case does not matter.
    const QByteArray cells = " 49.85000\t 010.15000\t 012.5\t1\r\n"    // class 4
                             " 49.85000\t 010.35000\t 000.0\t1\r\n"    // class 1
                             " 49.85000\t 010.55000\t 040.0\t1\r\n"    // class 11
                             " 49.85000\t 010.75000\t-000.5\t1\r\n"    // class 0
                             " 49.85000\t 012.75000\t 010.0\t1\r\n";  // off the picture
    QImage img;
    SignalPlotOutcome out = Paint(head + cells, Style(true, 5), img);
    EXPECT_TRUE(out.hasRange);
    EXPECT_EQ(out.range, 40.0);
    // The cell east of the picture is counted as read but not as painted. The one below From is
    // painted, in the colour of class 0.
    EXPECT_EQ(out.cells, 5);
    EXPECT_EQ(out.painted, 4);
    const auto grey = [](int cls) { return qRed(static_cast<QRgb>(0xFF000000u | (0x010101u * (20 * cls + 10)))); };
    // The box's corner is the point less half the size: pixel 14.85 - 2 -> 13.
    EXPECT_EQ(qRed(img.pixel(15, 15)), grey(4));
    EXPECT_EQ(qRed(img.pixel(35, 15)), grey(1));
    EXPECT_EQ(qRed(img.pixel(55, 15)), grey(11));
    EXPECT_EQ(qRed(img.pixel(75, 15)), grey(0));

    // One colour: From <= v < To only; the same file with decimal commas reads the same.
    QImage one, comma;
    Paint(head + cells, Style(false, 5), one);
    QByteArray commas = head + cells;
    // The replacement also reaches the range in the header, so that number is read with a comma
    // too.
    commas.replace('.', ',');
    Paint(commas, Style(false, 5), comma);
    EXPECT_EQ(one, comma);
    EXPECT_EQ(one.pixelColor(15, 15), QColor(255, 0, 0));
    EXPECT_EQ(one.pixelColor(35, 15), QColor(255, 0, 0));
    // 40.0 equals To and -0.5 lies under From, so both stay white, whereas the rainbow painted
    // them as classes 11 and 0.
    EXPECT_EQ(one.pixelColor(55, 15), QColor(Qt::white));
    EXPECT_EQ(one.pixelColor(75, 15), QColor(Qt::white));

    // An empty line ends the reading; a range of 0 or a first line without "range" paints nothing.
    QByteArray broken = head + cells;
    // The blank line goes in right after the first cell line. Since cells follow it, the reading
    // counts as cut short, unlike blank lines at the end of a file.
    broken.insert(head.size() + cells.indexOf("\r\n") + 2, "\r\n");
    out = Paint(broken, Style(true, 5), img);
    EXPECT_TRUE(out.cutShort);
    EXPECT_EQ(out.painted, 1);
    // In turn: a range of zero, a first line of another kind, an empty file, and a range without a
    // number.
    for (const QByteArray& bad : {QByteArray("Range\t0.0dB\r\n") + cells, QByteArray("Latitude\r\n") + cells,
                                  QByteArray(), QByteArray("Range\r\n") + cells}) {
        out = Paint(bad, Style(true, 5), img);
        EXPECT_FALSE(out.hasRange);
        EXPECT_EQ(out.painted, 0);
    }
}

// A round trip: the engine paints a coverage, its cells are written as text, and the plot reader
// paints that text on an equal background. Position, rounding and class limits must survive the
// five decimals and the tenths of a dB.
TEST(CoverageDataFile, ExportedCoverageReloadsWithTheSameClasses) {
    StartCoverageWorld();
    ResetCombinedSettings();
    CombinedMobile = 2;
    CombinedNet = 1;
    CombinedSignalUnit = SignalDbm;
    CombinedRange[1] = {-100.0f, -70.0f};
    CoverageDrawSize = 7;
    LegendKind = 1;
    UnitFlags(1) = UnitSelectedFlag;
    const PicData pic = Picture(MapBounds.lon1, MapBounds.lon2, MapBounds.lat1, MapBounds.lat3);
    const CombinedSetupResult made = MakeCombinedSetup(pic, kCells, kCells, {}, 1.0);
    ASSERT_TRUE(made.setup);
    CombinedSetup s = *made.setup;
    // The engine gets the same greys as Style, so equal pixels mean equal classes.
    for (size_t i = 0; i < 12; ++i) s.signalColors[i] = static_cast<uint32_t>(0x010101u * (20 * i + 10));
    QImage base(kCells, kCells, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    QImage engine;
    const CombinedOutcome out = RunCombinedCoverage(s, base, engine, {}, 0);
    ASSERT_TRUE(out.finalPass);
    lib32::Unload();

    CoverageDataExport d;
    d.F = out.F;
    d.T = out.T;
    d.mobile = 2;
    d.mobileName = Units(2).Name;
    d.fixedUnits = {{1, Units(1).Name}};
    d.grid = s.walk.grid;
    d.picture = pic;
    d.pictureWidth = d.pictureHeight = kCells;
    // The export holds pointers to the outcome's arrays, so out has to outlive d.
    d.BestValue = &out.BestValue;
    d.BestUnit = &out.BestUnit;
    QByteArray file = CoverageDataHeader(d);
    for (int y = 0; y < d.grid.rows(); ++y) file += CoverageDataRow(d, y);

    QImage plot = base;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    // The size repeats CoverageDrawSize; with another value the boxes would not cover the same
    // pixels.
    SignalPlotStyle style = Style(true, 7);
    const SignalPlotOutcome read = PaintSignalPlot(
        buffer, file.size(), style,
        [&](float lon, float lat, float& x, float& y) { return LonLatToPixel(pic, kCells, kCells, lon, lat, x, y); },
        plot, {});
    // -100 to -70 is 30 dB, written to the header and read back from it.
    EXPECT_EQ(read.range, 30.0);
    int compared = 0;
    std::set<QRgb> classes;
    for (int y = 0; y <= s.walk.grid.ny; ++y) {
        for (int x = 0; x <= s.walk.grid.nx; ++x) {
            if (out.BestValue[static_cast<size_t>(y * s.walk.grid.columns() + x)] >= CellNoProfile) continue;
            const QRect box = s.walk.grid.box(x, y);
            // Opposite corners as well as the centre are tested, so a box shifted by a single
            // pixel is noticed wherever the neighbouring cell has another class.
            for (const QPoint p : {box.topLeft(), box.center(), box.bottomRight()}) {
                // Boxes at the rim may reach past the picture, where there is no pixel to read.
                if (!engine.rect().contains(p)) continue;
                EXPECT_EQ(engine.pixel(p), plot.pixel(p)) << "cell " << x << ", " << y;
                classes.insert(engine.pixel(p));
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 2000);
    EXPECT_GE(classes.size(), 5u);  // several classes, not one flat colour
}

}  // namespace
