// Cells written straight into the picture's pixels against the painter: the same pixels for single
// cells of every shape the sweeps make (and random ones), and whole polar and visual sweeps painted
// the same as by the painter alone, cell by cell, with the painter's state set for each cell (the
// way the sweeps painted before).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>

#include "CellFill.h"
#include "ColorScale.h"
#include "CoverageWorld.h"
#include "VisualCoverage.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// Radians per degree. The last digits differ slightly from pi/180 rounded to a double, and the
// corners computed with it are rounded to whole pixels, so changing it could move a corner that
// falls almost exactly halfway between two pixels.
constexpr double kDegree = 0.017453292519943278;

// Unpacks a colour stored as 0x00BBGGRR into an opaque QColor: 0x0030C0F0 becomes red 240, green
// 192, blue 48.
QColor ColorOf(uint32_t c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Stricter than comparing pixel values, since the fourth byte of each 32-bit pixel counts too.
// Size, format and byte count are checked first, so memcmp cannot read past the shorter image.
bool SameBytes(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.format() == b.format() && a.sizeInBytes() == b.sizeInBytes() &&
           std::memcmp(a.constBits(), b.constBits(), static_cast<size_t>(a.sizeInBytes())) == 0;
}

// Used only for failure messages. It walks a's dimensions, so b must be at least as large. It
// compares converted pixel values, so it can report fewer differences than SameBytes sees.
int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The four corners of a wedge cell of the sweeps: radius s +- 0.5 along azimuth a +- half.
struct Quad {
    // In outline order: inner left, outer left, outer right, inner right. Swapping two neighbours
    // would make the outline cross itself.
    QPoint p[4];
};

// Draws a random cell around a centre moved by 0 to 8 pixels each way. The radius limit keeps it
// inside a picture of side 2 * centre: for centre 80, s is at most 68, so the outer edge reaches
// at most 88 + 68.5 = 156.5 of 160.
Quad WedgeCell(std::mt19937& rng, int centre) {
    std::uniform_real_distribution<double> u(0, 1);
    const double cx = centre + std::floor(u(rng) * 9), cy = centre + std::floor(u(rng) * 9);
    // A quarter of them straight north, east, south or west, where cells come out upright.
    const double a = u(rng) < 0.25 ? 90.0 * std::floor(u(rng) * 4) : u(rng) * 360;
    // Half of the cells get the width of a 1 degree step; the others span from 0.04 to just over 8
    // degrees in all, from slivers to broad wedges.
    const double half = u(rng) < 0.5 ? 0.5 : 0.02 + u(rng) * 4;
    const double s = 1 + std::floor(u(rng) * (centre - 12));
    const auto corner = [&](double r, double az) {
        // Azimuth 0 is north and screen rows grow downwards, so 90 degrees are taken off: azimuth
        // 0 gives cos 0 and sin -1, a point straight above the centre. In the default rounding
        // mode nearbyint sends halves to the even number, 0.5 to 0 and 1.5 to 2.
        const double t = (az - 90.0) * kDegree;
        return QPoint(static_cast<int>(std::nearbyint(r * std::cos(t) + cx)),
                      static_cast<int>(std::nearbyint(r * std::sin(t) + cy)));
    };
    return {{corner(s - 0.5, a - half), corner(s + 0.5, a - half), corner(s + 0.5, a + half),
             corner(s - 0.5, a + half)}};
}

// Fills each cell twice from the same background, once with QPainter and once with CellFill.
// CellFill may decline a cell by returning false, which is only counted, but a cell it takes must
// match byte for byte.
TEST(CellFill, FillsTheSamePixelsAsThePainterForEveryCellItTakes) {
    struct Case {
        QImage::Format format;
        bool centred;  // the visual sweep's outline through pixel centres, else the polar one
        bool copy;
    };
    const Case cases[] = {{QImage::Format_ARGB32_Premultiplied, true, false},
                          {QImage::Format_ARGB32_Premultiplied, true, true},
                          {QImage::Format_ARGB32_Premultiplied, false, false},
                          {QImage::Format_RGB32, false, true},
                          {QImage::Format_RGB32, true, false}};
    constexpr int kSide = 160;
    // Chosen with the background so that masking and copying give different pixels: (200, 150,
    // 100) ANDed with (240, 192, 48) is (192, 128, 32), which is neither the background nor the
    // colour.
    const uint32_t colour = 0x0030C0F0;  // 0x00BBGGRR
    // The fixed seed makes a failing cell number reproducible with the same standard library. The
    // generator runs on through the cases, so each one gets different cells.
    std::mt19937 rng(12345);
    // Pixels run from 0 to 159, so corners can lie up to three pixels outside on each side.
    std::uniform_int_distribution<int> anywhere(-3, kSide + 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "format " << c.format << " centred " << c.centred << " copy " << c.copy);
        int taken = 0, left = 0;
        // A third of the cells, 1000, have arbitrary corners and may cross themselves; the other
        // 2000 are wedges. The bound on `taken` below therefore cannot be met by wedges alone.
        for (int i = 0; i < 3000; ++i) {
            Quad q;
            if (i % 3 == 0) {
                for (QPoint& p : q.p)
                    p = QPoint(anywhere(rng), anywhere(rng));  // any four corners, also off the picture
            } else {
                q = WedgeCell(rng, kSide / 2);
            }
            QImage painted(kSide, kSide, c.format);
            painted.fill(QColor(200, 150, 100));
            QImage direct = painted.copy();
            {
                // The inner block destroys the painter, and so finishes its drawing, before the
                // pixels are compared.
                QPainter p(&painted);
                p.setRenderHint(QPainter::Antialiasing, false);
                // Source replaces the pixel; the raster operation ANDs the colour with what is
                // already there.
                p.setCompositionMode(c.copy ? QPainter::CompositionMode_Source
                                            : QPainter::RasterOp_SourceAndDestination);
                // A pen would also draw the outline and widen the cell beyond its fill.
                p.setPen(Qt::NoPen);
                p.setBrush(ColorOf(colour));
                if (c.centred) {
                    // Whole coordinates are pixel corners for QPainter, so half a pixel is added
                    // to run the outline through centres: (30, 31) becomes (30.5, 31.5).
                    const QPointF h(0.5, 0.5);
                    p.drawPolygon(QPolygonF({q.p[0] + h, q.p[1] + h, q.p[2] + h, q.p[3] + h}));
                } else {
                    p.drawPolygon(QPolygon({q.p[0], q.p[1], q.p[2], q.p[3]}));
                }
            }
            CellFill fill(direct, c.copy, colour);
            // fillCorners is given a colour with every call because the polar sweep chooses one
            // per cell; fillCentred relies on the one passed to the constructor.
            const bool done = c.centred ? fill.fillCentred(q.p[0], q.p[1], q.p[2], q.p[3])
                                        : fill.fillCorners(q.p[0], q.p[1], q.p[2], q.p[3], colour);
            if (!done) {
                ++left;
                continue;
            }
            ++taken;
            ASSERT_TRUE(SameBytes(painted, direct))
                << "cell " << i << ": (" << q.p[0].x() << "," << q.p[0].y() << ") (" << q.p[1].x() << ","
                << q.p[1].y() << ") (" << q.p[2].x() << "," << q.p[2].y() << ") (" << q.p[3].x() << ","
                << q.p[3].y() << "), " << Differing(painted, direct) << " pixels differ";
        }
        // Most cells are taken; the painter keeps the ones at the picture's edge and the upright ones.
        EXPECT_GT(taken, 2000);
        // Some cells must also be declined, which shows that the random shapes reached the ones
        // left to the painter.
        EXPECT_GT(left, 50);
    }
}

// The cell lies well inside the 50 by 50 picture and is an ordinary quadrilateral, so the format
// is what makes the fill decline. Declining must also leave the pixels unchanged.
TEST(CellFill, PicturesOfOtherFormatsAreLeftToThePainter) {
    QImage img(50, 50, QImage::Format_RGB888);
    img.fill(Qt::white);
    const QImage before = img.copy();
    CellFill fill(img, false, 0x0000FFFF);
    EXPECT_FALSE(fill.fillCentred({10, 10}, {20, 12}, {22, 30}, {9, 25}));
    EXPECT_EQ(img, before);
}

TEST(CellFill, UprightRectanglesThroughPixelCentresAreTakenAndMatchThePainter) {
    // Through the pixels' centres the painter's rectangles cover the pixels the spans give: the
    // visual sweep's cells along the axes and its cells of one pixel or none near the observer.
    constexpr int kSide = 64;
    for (bool copy : {false, true})
        for (int order = 0; order < 2; ++order)
            for (int w = -12; w <= 12; ++w)
                for (int h = -12; h <= 12; ++h) {
                    // With offsets of up to 12 either way the rectangles cover columns 18 to 42
                    // and rows 19 to 43, clear of the edges of the 64 pixel picture.
                    const QPoint p0(30, 31);
                    // The second corner is reached sideways in one order and up or down in the
                    // other. Together with negative widths and heights this covers both directions
                    // round the outline from every starting corner.
                    const QPoint p1 = order == 0 ? p0 + QPoint(w, 0) : p0 + QPoint(0, h);
                    const QPoint p2 = p0 + QPoint(w, h);
                    const QPoint p3 = order == 0 ? p0 + QPoint(0, h) : p0 + QPoint(w, 0);
                    QImage painted(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
                    painted.fill(QColor(200, 150, 100));
                    QImage direct = painted.copy();
                    {
                        QPainter p(&painted);
                        p.setRenderHint(QPainter::Antialiasing, false);
                        p.setCompositionMode(copy ? QPainter::CompositionMode_Source
                                                  : QPainter::RasterOp_SourceAndDestination);
                        p.setPen(Qt::NoPen);
                        // The same colour as 0x00FFFF00 below, whose bytes are blue, green, red:
                        // blue 255, green 255, red 0.
                        p.setBrush(QColor(0, 255, 255));
                        const QPointF c(0.5, 0.5);
                        p.drawPolygon(QPolygonF({p0 + c, p1 + c, p2 + c, p3 + c}));
                    }
                    CellFill fill(direct, copy, 0x00FFFF00);
                    // Declining is not allowed here, even at width or height 0, where the outline
                    // collapses to a line or a point. The cell must be taken and give whatever the
                    // painter gives.
                    ASSERT_TRUE(fill.fillCentred(p0, p1, p2, p3)) << w << " x " << h;
                    ASSERT_TRUE(SameBytes(painted, direct))
                        << w << " x " << h << " order " << order << ", " << Differing(painted, direct)
                        << " pixels differ";
                }
}

TEST(CellFill, CellsFilledBandByBandMakeTheWholeCell) {
    // Threads that share a picture out in bands of rows each fill only their own rows; together
    // they fill every pixel the whole cell fills, and nothing else.
    constexpr int kSide = 120;
    // Each pair of neighbours is a half-open band, from 0 up to kSide without gap or overlap. Rows
    // 17, 59 and 60 are bands of their own, to try the one-row case.
    const int cuts[] = {0, 17, 18, 40, 59, 60, 61, 90, kSide};
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> anywhere(1, kSide - 2);
    for (int i = 0; i < 2000; ++i) {
        Quad q;
        if (i % 2 == 0) {
            for (QPoint& p : q.p) p = QPoint(anywhere(rng), anywhere(rng));
        } else {
            q = WedgeCell(rng, kSide / 2);
        }
        for (bool centred : {true, false}) {
            QImage whole(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
            whole.fill(QColor(200, 150, 100));
            QImage banded = whole.copy();
            // The masked mode hides a pixel filled twice, since ANDing the same colour again
            // changes nothing. The row check inside the band loop is what catches a band writing
            // outside its rows.
            CellFill all(whole, false, 0x00FFFF00);
            const bool taken = centred ? all.fillCentred(q.p[0], q.p[1], q.p[2], q.p[3])
                                       : all.fillCorners(q.p[0], q.p[1], q.p[2], q.p[3], 0x00FFFF00);
            for (size_t b = 0; b + 1 < std::size(cuts); ++b) {
                const QImage before = banded.copy();
                CellFill band(banded, false, 0x00FFFF00);
                // The end row is exclusive: limits of 18 and 40 allow rows 18 to 39.
                band.limitRows(cuts[b], cuts[b + 1]);
                const bool bandTaken = centred ? band.fillCentred(q.p[0], q.p[1], q.p[2], q.p[3])
                                               : band.fillCorners(q.p[0], q.p[1], q.p[2], q.p[3], 0x00FFFF00);
                // Taking a cell must not depend on the band, even one the cell never touches.
                // Otherwise one thread could fill its part while another left the same cell to the
                // painter.
                ASSERT_EQ(bandTaken, taken);
                for (int y = 0; y < kSide; ++y)
                    if (y < cuts[b] || y >= cuts[b + 1])
                        ASSERT_EQ(std::memcmp(before.constScanLine(y), banded.constScanLine(y), kSide * 4), 0)
                            << "cell " << i << " band " << b << " wrote row " << y;
            }
            if (taken) ASSERT_TRUE(SameBytes(whole, banded)) << "cell " << i << ", " << Differing(whole, banded);
        }
    }
}

// The visual sweep as it was painted before: every cell through the painter, its state set anew for
// each fill and each border.
QImage VisualByPainter(const VisualSetup& s, QImage canvas) {
    // The canvas comes in by value, so painting detaches it and the caller's picture stays as the
    // untouched background for the sweeps under test.
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Visibility of the previous radial at each range, indexed by k from 1, which is why there is
    // one element more than steps.
    std::vector<uint8_t> beside(static_cast<size_t>(s.steps) + 1, 0);
    // Borders replace pixels even when fills mask. This changes the painter's mode, pen and brush,
    // so every fill has to set its own again.
    const auto line = [&](QPoint from, QPoint to) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(QPen(ColorOf(s.contourColor), 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(from, to);
    };
    for (int r = 0; r <= s.N; ++r) {
        const std::vector<uint8_t> flags = ComputeVisualRadial(s, r);
        const double a = s.azimuths[static_cast<size_t>(r)];
        const double left = (a - s.halfStep - 90.0) * kDegree, right = (a + s.halfStep - 90.0) * kDegree;
        const auto corner = [&](double radius, double ang) {
            return QPoint(static_cast<int>(std::nearbyint(radius * std::cos(ang) + s.x0)),
                          static_cast<int>(std::nearbyint(radius * std::sin(ang) + s.y0)));
        };
        // Flag of the previous cell on this radial. It starts at 0, so a visible cell beyond
        // firstVisible with nothing visible before it gets a border on its inner side.
        uint8_t along = 0;
        for (int k = 1; k <= static_cast<int>(flags.size()); ++k) {
            const uint8_t f = flags[static_cast<size_t>(k) - 1];
            const bool fill = f != 0 && s.fillArea;
            // `across` marks a change of visibility along the radial, `side` a change against the
            // neighbouring radial. The first radial has no neighbour yet, so it gets no side
            // border.
            const bool across = s.contourLine && f != along && k > s.firstVisible;
            const bool side = s.contourLine && f != beside[static_cast<size_t>(k)] && r > 0;
            if (fill || across || side) {
                const QPoint p0 = corner(k - 0.5, left), p1 = corner(k + 0.5, left);
                if (fill) {
                    const QPoint p2 = corner(k + 0.5, right), p3 = corner(k - 0.5, right);
                    painter.setCompositionMode(s.copyMode ? QPainter::CompositionMode_Source
                                                          : QPainter::RasterOp_SourceAndDestination);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(ColorOf(s.fillColor));
                    const QPointF h(0.5, 0.5);
                    painter.drawPolygon(QPolygonF({p0 + h, p1 + h, p2 + h, p3 + h}));
                }
                // Borders come after the cell's own fill and so lie on top of it, but fills of
                // later cells may still run over them. The order of cells is thus part of the
                // expected picture.
                if (across) line(p0, corner(k - 0.5, right));
                if (side) line(p0, p1);
            }
            // Both memories are updated only after the comparisons above; doing it earlier would
            // compare the cell with itself and no border would appear.
            if (s.contourLine) beside[static_cast<size_t>(k)] = along = f;
        }
    }
    // The painter is still in scope at the return, so it must release the image before the image
    // is handed back.
    painter.end();
    return canvas;
}

TEST(CellFill, TheVisualSweepPaintsThePictureThePainterPaintedCellByCell) {
    struct Case {
        float x0, y0, step, minRange;
        bool contour, copy, fill;
    };
    // Observer in the middle and near an edge (cells cut by the picture's edge), steps of 1 degree
    // (upright cells north, east, south and west), uneven and fine steps, with and without borders.
    // Fine steps (many wedges to a pixel near the observer, about one cell apart at the far edge),
    // with and without borders, masked and copied.
    const Case cases[] = {
        {120, 120, 1, 0.01f, false, false, true},      {120, 120, 1, 0.01f, true, false, true},
        {117.3f, 125.6f, 0.7f, 1, true, true, true},   {6, 230, 0.25f, 0.5f, true, false, true},
        {200, 40, 3, 0.01f, true, false, false},       {120, 5, 1.5f, 0.01f, false, true, true},
        {120.4f, 119.6f, 0.3f, 0.01f, true, false, true}, {60.5f, 180, 0.3f, 0.3f, true, true, true},
        {120, 120, 0.3f, 0.01f, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " step " << c.step);
        StartCoverageWorld();
        ResetVisualSettings();
        CoverageRecord.SensorHeight = 10;
        CoverageRecord.TargetHeight = 2;
        CoverageRecord.MaxRange = 1000;
        CoverageRecord.VisualFillColor = 0x0000FFFF;
        CoverageRecord.ContourColor = 0x000000FF;
        CoverageRecord.AzimuthStep = c.step;
        CoverageRecord.MinRange = c.minRange;
        CoverageRecord.ContourLine = c.contour ? -1 : 0;
        CoverageRecord.FillArea = c.fill ? -1 : 0;
        // HillAt takes its row counted from the opposite edge, hence 240 minus y. Fractions are
        // cut off first: the observer at 117.3, 125.6 gets the height at column 117, row 115.
        const auto s =
            MakeVisualSetup(c.x0, c.y0, HillAt(static_cast<int>(c.x0), 240 - static_cast<int>(c.y0)), c.copy);
        ASSERT_TRUE(s);
        const QImage before = GreyCanvas();
        const QImage expected = VisualByPainter(*s, before);
        // Without this, a setup that shows nothing would let two untouched pictures pass as equal.
        ASSERT_NE(expected, before);
        // With AVX2 where the processor has it, and the plain path any processor takes.
        for (bool avx2 : {true, false}) {
            VisualUsesAvx2 = avx2;
            // The picture must not depend on how many threads share it. Each run starts from its
            // own copy of the background, since a second masked sweep over the first could hide
            // missing cells.
            for (int threads : {1, 2, 4, 8}) {
                QImage canvas = before.copy();
                RunVisualSweep(*s, canvas, {}, threads);
                EXPECT_TRUE(SameBytes(canvas, expected)) << threads << " threads, AVX2 " << avx2 << ", "
                                                         << Differing(canvas, expected) << " pixels differ";
            }
        }
        // The switch is global and must be put back for later tests. The comparison above uses
        // EXPECT, so a mismatch does not leave the test before this line.
        VisualUsesAvx2 = true;
    }
}

// The polar sweep as it was painted before, every cell and line through the painter.
QImage PolarByPainter(const PolarSetup& s, QImage canvas, int radials) {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // `edge` holds, for each k, whether the previous radial was above the contour level; `first`
    // keeps the same for radial 0, needed to close the circle.
    std::vector<uint8_t> edge(static_cast<size_t>(s.points) + 1, 0), first = edge;
    struct Side {
        int k;
        QPoint v0, v1;
    };
    std::vector<Side> firstLeft;
    const auto line = [&](QPoint from, QPoint to) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(QPen(ColorOf(s.contourColor), 1, Qt::SolidLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(from, to);
    };
    const auto dir = [](double len, double a) {
        return QPointF(len * std::cos((a - 90.0) * kDegree), len * std::sin((a - 90.0) * kDegree));
    };
    const auto rounded = [](double x, double y) {
        return QPoint(static_cast<int>(std::nearbyint(x)), static_cast<int>(std::nearbyint(y)));
    };
    // The setup is const, so the radials are computed with a working copy of its link state.
    LinkContext link = s.link;
    for (int r = 0; r < radials; ++r) {
        const PolarRadial radial = ComputePolarRadial(s, r, link);
        const double a = s.azimuths[static_cast<size_t>(r)];
        // One step along the left and right edges of the wedge. Corners are multiples of these
        // vectors, r0 or r1 times, and are rounded only after the centre is added.
        const QPointF dL = dir(s.step, a - s.azimuthStep / 2.0), dR = dir(s.step, a + s.azimuthStep / 2.0);
        // A failed radial counts as having no cells: nothing is painted and its whole `edge` row
        // is cleared below.
        const int count = radial.ok ? radial.count : 0;
        int prev = 0;
        // The minimum range as a cell number, capped at count - 1 and never below 1. Cells need k
        // > kMin, so the first is never painted, while a minimum beyond the end still leaves the
        // last: with 10 cells kMin is at most 9 and cell 10 is painted.
        const double kMin =
            std::max(1.0, std::min(static_cast<double>(count - 1),
                                   static_cast<double>(s.minRangeKm) / s.step / s.heightKm * s.H));
        for (int k = 1; k <= count; ++k) {
            const float level = radial.level[static_cast<size_t>(k - 1)];
            // A level equal to the contour level is not above it. With contours off this stays 0
            // everywhere, so none of the border tests below can fire.
            const int above = s.contourLine && level > s.terms[4] ? 1 : 0;
            if (k > kMin) {
                const double r0 = k - 0.5, r1 = k + 0.5;
                const QPoint v0 = rounded(s.x0 + r0 * dL.x(), s.y0 + r0 * dL.y());
                const QPoint v1 = rounded(s.x0 + r1 * dL.x(), s.y0 + r1 * dL.y());
                const QPoint v2 = rounded(s.x0 + r1 * dR.x(), s.y0 + r1 * dR.y());
                const QPoint v3 = rounded(s.x0 + r0 * dR.x(), s.y0 + r0 * dR.y());
                if (s.fillArea) {
                    // The level decides both the colour and whether the cell is painted at all; an
                    // unpainted cell can still carry a contour line.
                    const CellPaint paint = PolarCellPaint(s, level);
                    if (paint.painted) {
                        painter.setCompositionMode(s.copyMode ? QPainter::CompositionMode_Source
                                                              : QPainter::RasterOp_SourceAndDestination);
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(ColorOf(paint.color));
                        painter.drawPolygon(QPolygon({v0, v1, v2, v3}));
                    }
                }
                if (above != prev) line(v0, v3);
                if (above != edge[static_cast<size_t>(k)] && r > 0) line(v0, v1);
                if (r == 0) firstLeft.push_back({k, v0, v1});
            }
            // Recorded also for cells inside the minimum range, so the first painted cell is
            // compared with the real level before it and gets no border merely because painting
            // starts there.
            edge[static_cast<size_t>(k)] = static_cast<uint8_t>(above);
            prev = above;
        }
        // Radials differ in length. Cells past this one's end count as not above, or the next
        // radial would be compared with values left from an earlier one.
        for (int k = count + 1; k <= s.points; ++k) edge[static_cast<size_t>(k)] = 0;
        if (r == 0) first = edge;
    }
    // On a full circle the last radial borders the first, whose left sides could not be judged
    // when it was drawn. They are drawn last, where the two differ, and only for cells beyond the
    // first radial's minimum range.
    if (s.closesCircle && radials > 0)
        for (const Side& side : firstLeft)
            if (first[static_cast<size_t>(side.k)] != edge[static_cast<size_t>(side.k)])
                line(side.v0, side.v1);
    painter.end();
    return canvas;
}

TEST(CellFill, ThePolarSweepPaintsThePictureThePainterPaintedCellByCell) {
    struct Case {
        float azimuthMin, azimuthMax, step;
        bool rainbow, contour, copy;
    };
    const Case cases[] = {{0, 360, 1, true, true, false},
                          {10, 350, 0.7f, false, true, true},
                          {0, 360, 2.5f, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.azimuthMin << ".." << c.azimuthMax << " step " << c.step);
        StartCoverageWorld();
        CoverageRecord.AzimuthMin = c.azimuthMin;
        CoverageRecord.AzimuthMax = c.azimuthMax;
        CoverageRecord.AzimuthStep = c.step;
        CoverageRecord.FillColor = c.rainbow ? 0 : Rgb(255, 255, 0);
        CoverageRecord.ContourLine = c.contour ? -1 : 0;
        CoverageLow = -110;
        CoverageHigh = -50;
        const QPointF centre = CentrePixel();
        const PolarSetupResult made =
            MakePolarSetup(static_cast<float>(centre.x()), static_cast<float>(centre.y()), c.copy);
        ASSERT_TRUE(made.setup) << made.message.toStdString();
        const PolarSetup& s = *made.setup;
        const QImage before = GreyCanvas();
        // A closed circle is painted with one radial fewer; the border between its last radial and
        // its first is the one PolarByPainter adds at its end.
        const int radials = s.N + 1 - (s.closesCircle ? 1 : 0);
        const QImage expected = PolarByPainter(s, before, radials);
        ASSERT_NE(expected, before);
        // Every thread count must give the painter's bytes, including the contour lines where two
        // threads' shares of the picture meet.
        for (int threads : {1, 2, 4, 8}) {
            QImage canvas = before.copy();
            RunPolarSweep(s, canvas, {}, threads);
            EXPECT_TRUE(SameBytes(canvas, expected))
                << threads << " threads, " << Differing(canvas, expected) << " pixels differ";
        }
        lib32::Unload();
    }
}

}  // namespace
