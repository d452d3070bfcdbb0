// Map picture tiles on a worker pool.
//
// The workers draw bands of whole rows of the tiles, 16 picture rows each, taken from the north in
// order from one atomic counter, straight into the picture: each band has its own pixels. A flag
// per band tells the calling thread that it is done; once a row of tiles is whole, the calling
// thread hands its tiles over in order, so the picture fills from the north-west as it always did.
// The calling thread is one of the drawing threads: when the band it waits for is not ready it draws
// a band itself instead of waiting, so that `threads` threads draw in all and one thread starts
// none. No worker ever waits: there is no copy, no buffer to give back and nothing to wait for but
// the counter. On every core a small map starts fewer workers: a thread costs about what a few
// tiles do.
//
// Should the drawing stop, the workers finish the band they draw, and every tile drawn past the last
// one handed over is set back to the picture's pixels before the drawing.
#include "MapTiles.h"

#include <QPainter>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "WorkerThreads.h"

namespace orv {

// Tiles per drawing thread below which another thread does not pay: four tiles (a quarter of a
// million cells) take about a quarter of a millisecond on one thread, and a thread costs 50 to
// 100 microseconds before it draws (its start and its cold caches). Measured: a map of 512 x 512
// cells (4 tiles) gains little from a second thread, one of 1024 x 1024 (16 tiles) is drawn
// fastest by three or four.
constexpr int kTilesPerThread = 4;

int MapTileThreads(int threads, int tiles) {
    // Every core (0) means as many as pay; a count asked for is used as it is.
    if (threads <= 0) threads = std::min(WorkerThreads(0), tiles / kTilesPerThread);
    return std::clamp(threads, 1, std::max(tiles, 1));
}

int MapTileCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return ((width + kMapTile - 1) / kMapTile) * ((height + kMapTile - 1) / kMapTile);
}

void PutMapTile(QImage& picture, int x, int y, const QImage& tile) {
    const QImage::Format f = picture.format();
    const bool plain =
        tile.format() == QImage::Format_RGB32 && picture.devicePixelRatio() == 1.0 &&
        tile.devicePixelRatio() == 1.0 &&
        (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied);
    if (!plain) {
        QPainter p(&picture);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x, y, tile);
        return;
    }
    // Opaque 0xffRRGGBB pixels are the same words in each of these formats.
    const QRect area = QRect(x, y, tile.width(), tile.height()) & picture.rect();
    if (area.isEmpty()) return;
    const size_t bytes = static_cast<size_t>(area.width()) * 4;
    for (int row = area.top(); row <= area.bottom(); ++row)
        std::memcpy(picture.scanLine(row) + static_cast<size_t>(area.left()) * 4,
                    tile.constScanLine(row - y) + static_cast<size_t>(area.left() - x) * 4, bytes);
}

namespace {

constexpr uint32_t kBlack = 0xFF000000u;  // opaque black in each of the 32-bit formats

// Picture rows drawn in one call: whole rows of the grid, so that each call writes long runs of the
// picture and reads long runs of the grid (tiles of 256 x 256 cells drawn side by side on several
// threads gain half as much from the threads: each of a tile's rows is a short run of 1 KB in a
// long picture row), and a divisor of the tile's height, so that each row of tiles is whole bands.
constexpr int kBandRows = 16;
static_assert(kMapTile % kBandRows == 0, "a row of tiles is whole bands");
constexpr int kBandsPerTileRow = kMapTile / kBandRows;

// Pictures the workers draw into where the tiles belong: one 32-bit word a pixel, in which an opaque
// 0xffRRGGBB pixel of the library is the same word.
bool DrawnInPlace(const QImage& picture) {
    const QImage::Format f = picture.format();
    return picture.devicePixelRatio() == 1.0 &&
           (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied);
}

// The size of the part of a window of the grid that the drawing paints: the library clamps the
// window to the grid and puts the window's first cell at the first pixel.
QSize PaintedPart(const OrvGrid& grid, int x, int y, int width, int height) {
    const int lbx = grid.lower[0], ubx = grid.upper[0];
    const int lastRow = grid.upper[1] - grid.lower[1];
    const int x0 = std::clamp(x, lbx, ubx), x1 = std::clamp(x + width - 1, lbx, ubx);
    const int y0 = std::clamp(y, 0, lastRow), y1 = std::clamp(y + height - 1, 0, lastRow);
    return {x1 - x0 + 1, y1 - y0 + 1};
}

// Sets the pixels of a picture's area, `stride` pixels from row to row, to one value.
void FillArea(uint32_t* first, qsizetype stride, int width, int height, uint32_t value) {
    for (int row = 0; row < height; ++row) std::fill_n(first + row * stride, width, value);
}

// The drawing on one thread for a picture of another kind: each tile drawn into a tile picture and
// put in.
bool DrawTilesOneByOne(const MapTileJob& job, FastdrawFunction draw, QImage& picture, const MapTileDone& done,
                       const std::function<bool()>& keepGoing) {
    const int width = job.grid.upper[0] - job.grid.lower[0] + 1;
    const int across = (width + kMapTile - 1) / kMapTile;
    const int total = MapTileCount(width, job.grid.upper[1] - job.grid.lower[1] + 1);
    QImage tile(kMapTile, kMapTile, QImage::Format_RGB32);
    for (int t = 0; t < total; ++t) {
        const int x = (t % across) * kMapTile, y = (t / across) * kMapTile;
        // Black wherever the drawing leaves a pixel: beyond the grid.
        tile.fill(Qt::black);
        OrvSurface surface{kMapTile, kMapTile, static_cast<int32_t>(tile.bytesPerLine() / 4),
                           reinterpret_cast<uint32_t*>(tile.bits())};
        OrvMapRecord record = job.record;
        draw(&record, &job.grid, &surface, static_cast<int16_t>(x), static_cast<int16_t>(y),
             static_cast<int16_t>(x + kMapTile - 1), static_cast<int16_t>(y + kMapTile - 1),
             job.thresholds.data(), job.red.data(), job.green.data(), job.blue.data(), job.interpolate,
             job.contour);
        PutMapTile(picture, x, y, tile);
        done(x, y, record);
        if (!keepGoing()) return t + 1 == total;
    }
    return true;
}

}  // namespace

bool DrawMapTiles(const MapTileJob& job, FastdrawFunction draw, int threads, QImage& picture, uint32_t blank,
                  const MapTileDone& done, const std::function<bool()>& keepGoing) {
    const int width = job.grid.upper[0] - job.grid.lower[0] + 1;
    const int height = job.grid.upper[1] - job.grid.lower[1] + 1;
    const int across = (width + kMapTile - 1) / kMapTile, down = (height + kMapTile - 1) / kMapTile;
    const int total = MapTileCount(width, height);
    if (total == 0 || draw == nullptr) return total == 0;
    if (!DrawnInPlace(picture)) return DrawTilesOneByOne(job, draw, picture, done, keepGoing);
    const int bands = (height + kBandRows - 1) / kBandRows;
    threads = std::min(MapTileThreads(threads, total), bands);

    // Taken here, on the calling thread, so that the picture has its own pixels before any worker
    // writes them.
    uint32_t* const pixels = reinterpret_cast<uint32_t*>(picture.bits());
    // Holds the pixels while the workers draw, should the caller's image be replaced meanwhile.
    const QImage held = picture;
    const qsizetype stride = picture.bytesPerLine() / 4;
    // The part of the picture the tiles cover.
    const QRect reach = QRect(0, 0, across * kMapTile, down * kMapTile) & picture.rect();

    std::vector<OrvMapRecord> records(static_cast<size_t>(bands));
    const std::unique_ptr<std::atomic<bool>[]> drawn(new std::atomic<bool>[static_cast<size_t>(bands)]());
    std::atomic<int> next{0};  // the next band a thread takes (may run past the last)
    std::atomic<bool> stop{false};
    std::atomic<int> awaited{-1};  // the band the calling thread sleeps for
    std::mutex mutex;              // only for sleeping and waking
    std::condition_variable bandDrawn;

    // A band: the tiles' rows y .. y + kBandRows - 1, as far as the tiles reach to the east.
    const auto drawBand = [&](int band) {
        const int y = band * kBandRows;
        OrvSurface surface{0, 0, 0, nullptr};
        if (y < reach.height() && reach.width() > 0) {
            const int rows = std::min(kBandRows, reach.height() - y);
            surface = OrvSurface{reach.width(), rows, static_cast<int32_t>(stride), pixels + y * stride};
            // Black beyond the part the drawing paints (nothing in a picture of the grid's size),
            // and after the last band down to the tiles' southern edge.
            const QSize painted = PaintedPart(job.grid, 0, y, across * kMapTile, kBandRows);
            const int w = std::clamp(painted.width(), 0, reach.width());
            const int h = std::clamp(painted.height(), 0, rows);
            FillArea(surface.pixels + w, stride, reach.width() - w, h, kBlack);
            const int blackTo = band == bands - 1 ? reach.height() : y + rows;
            FillArea(surface.pixels + h * stride, stride, reach.width(), blackTo - y - h, kBlack);
        }
        OrvMapRecord record = job.record;
        draw(&record, &job.grid, &surface, 0, static_cast<int16_t>(y), static_cast<int16_t>(across * kMapTile - 1),
             static_cast<int16_t>(y + kBandRows - 1), job.thresholds.data(), job.red.data(), job.green.data(),
             job.blue.data(), job.interpolate, job.contour);
        records[static_cast<size_t>(band)] = record;
        drawn[band].store(true);
        if (awaited.load() == band) {
            std::lock_guard lock(mutex);
            bandDrawn.notify_all();
        }
    };
    // The next band to draw; `bands` when every band is taken.
    const auto take = [&] { return next.load() < bands ? std::min(next.fetch_add(1), bands) : bands; };

    const auto worker = [&] {
        while (!stop.load()) {
            const int band = take();
            if (band == bands) return;
            drawBand(band);
        }
    };
    std::vector<std::unique_ptr<WorkerThread>> pool;
    pool.reserve(static_cast<size_t>(threads - 1));
    for (int i = 1; i < threads; ++i) pool.push_back(std::make_unique<WorkerThread>(worker));

    // Waits until a band is drawn, drawing others meanwhile; false when the drawing is to stop.
    const auto await = [&](int band) {
        while (!drawn[band].load()) {
            const int mine = take();
            if (mine < bands) {
                drawBand(mine);
                continue;
            }
            std::unique_lock lock(mutex);
            awaited.store(band);
            const bool ready =
                bandDrawn.wait_for(lock, std::chrono::milliseconds(20), [&] { return drawn[band].load(); });
            awaited.store(-1);
            if (ready) break;
            lock.unlock();
            if (!keepGoing()) return false;
        }
        return true;
    };

    bool going = true;
    int handed = 0;
    for (int row = 0; row < down && going; ++row) {
        // A row of tiles is whole once its bands are drawn; its tiles then go over one by one.
        const int first = row * kBandsPerTileRow, last = std::min(bands, first + kBandsPerTileRow) - 1;
        for (int band = first; band <= last && going; ++band) going = await(band);
        for (int column = 0; column < across && going; ++column) {
            done(column * kMapTile, row * kMapTile, records[static_cast<size_t>(last)]);
            ++handed;
            going = keepGoing();
        }
    }
    stop.store(true);
    for (auto& t : pool) t->join();
    // Tiles drawn, whole or in part, past the last one handed over leave the picture as it was.
    const int taken = std::min(next.load(), bands);
    for (int tile = handed; tile < total; ++tile) {
        const int x = (tile % across) * kMapTile, y = (tile / across) * kMapTile;
        if (y / kBandRows >= taken) break;
        const QRect area = QRect(x, y, kMapTile, kMapTile) & reach;
        if (!area.isEmpty())
            FillArea(pixels + area.top() * stride + area.left(), stride, area.width(), area.height(), blank);
    }
    return handed == total;
}

}  // namespace orv
