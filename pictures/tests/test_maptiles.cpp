// Map picture tiles on a worker pool: one worker and many give the same picture, the same as the
// whole grid drawn at once, each tile whole in the picture when it is handed over, in pictures of
// every size and kind; tiles arrive in the picture's order, once each; a stop ends the drawing after
// the tile handed over last and leaves the rest of the picture as it was; a tile put into the
// picture row by row gives the pixels the painter gives.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "MapTiles.h"
#include "OrvLibrary.h"

using namespace orv;

namespace {

struct Map {
    int w, h;
    std::vector<int16_t> cells;
    Map(int width, int height) : w(width), h(height), cells(static_cast<size_t>(width) * height) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double v =
                    900 * std::sin(x * 0.023) * std::cos(y * 0.031) + 700 + (x * 13 + y * 7) % 41;
                cells[static_cast<size_t>(y) * w + x] = static_cast<int16_t>(x % 97 == 5 ? 0 : v);
            }
    }
};

MapTileJob Job(Map& map, int16_t mode, uint8_t contours) {
    MapTileJob job;
    job.grid = OrvGrid{2, {0, 0}, {map.w - 1, map.h - 1}, map.cells.data()};
    job.record.heightKm = 30;
    job.record.Mapmode = mode;
    job.record.con = 40;
    job.record.bri = 60;
    job.record.light = 315;
    job.record.minx = 0;
    job.record.maxx = 1700;
    job.record.c1 = contours;
    for (int i = 0; i < 11; ++i) job.thresholds[i] = static_cast<int16_t>(150 * i);
    for (int i = 0; i < 12; ++i) {
        job.red[i] = static_cast<int16_t>(20 * i);
        job.green[i] = static_cast<int16_t>(255 - 20 * i);
        job.blue[i] = static_cast<int16_t>((90 * i) % 256);
    }
    job.interpolate = -1;
    job.contour = 40;
    return job;
}

class MapTiles : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ASSERT_TRUE(lib32::Load()) << lib32::LastError().toStdString();
        lib32::callback(nullptr);
        lib32::translate(0);
        draw = lib32::fastdrawExport();
        ASSERT_NE(draw, nullptr);
    }

public:
    static inline FastdrawFunction draw = nullptr;
};

// A drawing into a picture of the grid's size (or `size`), and the order in which the tiles came.
struct Assembled {
    QImage picture;
    std::vector<QPoint> order;
    bool whole = false;
    bool inPlace = true;  // each tile was whole in the picture when it was handed over
};

// The picture's pixels before the drawing, by format.
QColor Blank(QImage::Format format) {
    return format == QImage::Format_ARGB32_Premultiplied ? QColor(Qt::transparent) : QColor(Qt::magenta);
}

// The whole grid in one call, black beyond it, as the picture should end.
QImage WholeGrid(const MapTileJob& job, QSize size, QImage::Format format) {
    const int w = job.grid.upper[0] + 1, h = job.grid.upper[1] + 1;
    QImage whole(w, h, QImage::Format_RGB32);
    OrvSurface surface{w, h, static_cast<int32_t>(whole.bytesPerLine() / 4),
                       reinterpret_cast<uint32_t*>(whole.bits())};
    OrvMapRecord rec = job.record;
    MapTiles::draw(&rec, &job.grid, &surface, 0, 0, static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1),
                   job.thresholds.data(), job.red.data(), job.green.data(), job.blue.data(), job.interpolate,
                   job.contour);
    // The tiles reach to the next multiple of 256; beyond them the picture keeps its pixels.
    QImage want(size, format);
    want.fill(Blank(format));
    QPainter p(&want);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, (w + kMapTile - 1) / kMapTile * kMapTile, (h + kMapTile - 1) / kMapTile * kMapTile),
               Qt::black);
    p.drawImage(0, 0, whole);
    return want;
}

Assembled Draw(const MapTileJob& job, int threads, int stopAfter = 0, QSize size = {},
               QImage::Format format = QImage::Format_RGB32) {
    Assembled a;
    if (size.isEmpty()) size = QSize(job.grid.upper[0] + 1, job.grid.upper[1] + 1);
    a.picture = QImage(size, format);
    a.picture.fill(Blank(format));
    const QImage want = WholeGrid(job, size, format);
    a.whole = DrawMapTiles(
        job, MapTiles::draw, threads, a.picture, Blank(format).rgba(),
        [&](int x, int y, const OrvMapRecord&) {
            a.order.emplace_back(x, y);
            const QRect tile = QRect(x, y, kMapTile, kMapTile) & a.picture.rect();
            if (a.picture.copy(tile) != want.copy(tile)) a.inPlace = false;
        },
        [&a, stopAfter] { return stopAfter == 0 || static_cast<int>(a.order.size()) < stopAfter; });
    return a;
}

TEST_F(MapTiles, OneWorkerAndManyGiveTheWholeGridDrawnAtOnce) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{300, 200}, std::pair{257, 257}, std::pair{700, 523}})
        for (int16_t mode : {0, 1, 2, 3, 4, 5})
            for (uint8_t contours : {0, 15}) {
                SCOPED_TRACE(::testing::Message()
                             << w << "x" << h << " mode " << mode << " contours " << int(contours));
                Map map(w, h);
                const MapTileJob job = Job(map, mode, contours);
                const QImage whole = WholeGrid(job, QSize(w, h), QImage::Format_RGB32);
                const Assembled one = Draw(job, 1);
                ASSERT_TRUE(one.whole);
                EXPECT_TRUE(one.inPlace);
                EXPECT_EQ(one.picture, whole);
                for (int threads : {2, 3, 8, 0}) {
                    const Assembled many = Draw(job, threads);
                    ASSERT_TRUE(many.whole);
                    EXPECT_TRUE(many.inPlace) << threads << " workers";
                    EXPECT_EQ(many.picture, whole) << threads << " workers";
                    EXPECT_EQ(many.order, one.order) << threads << " workers";
                }
            }
}

TEST_F(MapTiles, PicturesOfOtherSizesAndKinds) {
    // Pictures larger than the grid (black beyond it as far as the tiles reach, untouched beyond
    // them), smaller (cut), of the program's drawing layer (transparent before the drawing) and of
    // 24 bits a pixel (drawn on the calling thread, each tile put in by the painter).
    Map map(700, 523);
    const MapTileJob job = Job(map, 5, 15);
    const struct {
        QSize size;
        QImage::Format format;
    } cases[] = {{{700, 523}, QImage::Format_ARGB32_Premultiplied},
                 {{800, 600}, QImage::Format_RGB32},
                 {{1000, 900}, QImage::Format_ARGB32},
                 {{650, 300}, QImage::Format_RGB32},
                 {{700, 523}, QImage::Format_RGB888},
                 {{800, 240}, QImage::Format_RGB888}};
    for (const auto& c : cases)
        for (int threads : {1, 4}) {
            SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height() << " format "
                                              << c.format << ", " << threads << " workers");
            const Assembled a = Draw(job, threads, 0, c.size, c.format);
            EXPECT_TRUE(a.whole);
            EXPECT_TRUE(a.inPlace);
            EXPECT_EQ(a.order.size(), 9u);
            EXPECT_EQ(a.picture, WholeGrid(job, c.size, c.format));
        }
}

TEST_F(MapTiles, TilesComeRowByRowFromTheNorthWestOnceEach) {
    Map map(700, 523);
    const Assembled a = Draw(Job(map, 1, 0), 8);
    const std::vector<QPoint> want = {{0, 0},     {256, 0}, {512, 0},   {0, 256},  {256, 256},
                                      {512, 256}, {0, 512}, {256, 512}, {512, 512}};
    EXPECT_EQ(a.order, want);
    EXPECT_EQ(MapTileCount(700, 523), 9);
    EXPECT_EQ(MapTileCount(256, 256), 1);
    EXPECT_EQ(MapTileCount(0, 10), 0);
}

TEST_F(MapTiles, AStopEndsTheDrawingAfterTheLastTileCommitted) {
    Map map(1100, 900);  // 5 x 4 tiles
    const MapTileJob job = Job(map, 0, 15);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const Assembled all = Draw(job, 1, 0, {}, format);
        for (int threads : {1, 4, 8})
            for (int stopAfter : {1, 6, 19}) {
                SCOPED_TRACE(::testing::Message()
                             << "format " << format << ", " << threads << " workers, stop after " << stopAfter);
                const Assembled part = Draw(job, threads, stopAfter, {}, format);
                EXPECT_FALSE(part.whole);
                ASSERT_EQ(static_cast<int>(part.order.size()), stopAfter);
                EXPECT_TRUE(std::equal(part.order.begin(), part.order.end(), all.order.begin()));
                // Tiles handed over are in the picture; the rest was never painted, though the
                // workers may have drawn tiles beyond the stop.
                QImage want(part.picture.size(), format);
                want.fill(Blank(format));
                for (const QPoint& at : part.order) {
                    QPainter p(&want);
                    p.setCompositionMode(QPainter::CompositionMode_Source);
                    p.drawImage(at, all.picture.copy(QRect(at, QSize(kMapTile, kMapTile))));
                }
                EXPECT_EQ(part.picture, want);
                EXPECT_EQ(part.picture.pixel(1099, 899), Blank(format).rgba());
            }
    }
}

TEST_F(MapTiles, ATilePutIntoThePictureGivesThePaintersPixels) {
    Map map(300, 300);
    QImage tile(kMapTile, kMapTile, QImage::Format_RGB32);
    tile.fill(Qt::black);
    OrvSurface surface{kMapTile, kMapTile, static_cast<int32_t>(tile.bytesPerLine() / 4),
                       reinterpret_cast<uint32_t*>(tile.bits())};
    const MapTileJob job = Job(map, 5, 15);
    OrvMapRecord rec = job.record;
    draw(&rec, &job.grid, &surface, 0, 0, kMapTile - 1, kMapTile - 1, job.thresholds.data(), job.red.data(),
         job.green.data(), job.blue.data(), job.interpolate, job.contour);
    // Inside, across each edge and corner, and wholly outside; pictures of 32 and 24 bits.
    const QPoint places[] = {{10, 20}, {-100, 30}, {200, -50}, {250, 260}, {-300, 0}, {0, 0}};
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, QImage::Format_RGB888})
        for (const QPoint& at : places) {
            SCOPED_TRACE(::testing::Message() << "format " << format << " at " << at.x() << "," << at.y());
            QImage painted(400, 350, format);
            painted.fill(QColor(10, 200, 30));
            QImage put = painted.copy();
            {
                QPainter p(&painted);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(at, tile);
            }
            PutMapTile(put, at.x(), at.y(), tile);
            EXPECT_EQ(put, painted);
        }
}

}  // namespace
