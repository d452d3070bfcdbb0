// Map picture tiles on a worker pool.
//
// Tiles are taken in the picture's order from one atomic counter and drawn into a ring of slots,
// twice as many as drawing threads; the calling thread commits the slots in order and frees each
// for the tile that many places further on. So at most one ring of tiles waits, whatever the size
// of the map, and the picture fills from the north-west as it always did. The calling thread is one
// of the drawing threads: when the tile it must commit next is not ready it draws a tile itself
// instead of waiting, so that `threads` threads draw in all and one thread starts none. On every
// core a small map starts fewer workers: a thread costs about what a few tiles do.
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

// Tiles per drawing thread below which another thread does not pay: a tile takes about a tenth of
// a millisecond, while a thread with its slots costs the process a millisecond or more of work (its
// start, its stack, its slots' pages) and waits for a core on a busy machine.
constexpr int kTilesPerThread = 48;

int MapTileThreads(int threads, int tiles) {
    // Every core (0) means as many as pay; a count asked for is used as it is.
    if (threads <= 0) threads = std::min(WorkerThreads(0), tiles / kTilesPerThread);
    return std::clamp(threads, 1, std::max(tiles, 1));
}

int MapTileCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return ((width + kMapTile - 1) / kMapTile) * ((height + kMapTile - 1) / kMapTile);
}

namespace {

struct Slot {
    QImage image;
    OrvMapRecord record{};
    std::atomic<int> tile{-1};  // the tile the slot holds, once drawn
};

// Tile pictures kept between drawings: a fresh one costs its pages' first touch and, when it is
// freed, the flush of every core's address cache, which on many threads weighs more than a tile.
class TileShelf {
public:
    QImage take() {
        std::lock_guard lock(mutex_);
        if (kept_.empty()) return QImage(kMapTile, kMapTile, QImage::Format_RGB32);
        QImage image = std::move(kept_.back());
        kept_.pop_back();
        return image;
    }
    void give(QImage&& image) {
        std::lock_guard lock(mutex_);
        if (kept_.size() < kKept && !image.isNull()) kept_.push_back(std::move(image));
    }

private:
    static constexpr size_t kKept = 64;  // 16 MB at most
    std::mutex mutex_;
    std::vector<QImage> kept_;
};

TileShelf& Shelf() {
    static TileShelf shelf;
    return shelf;
}

}  // namespace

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

bool DrawMapTiles(const MapTileJob& job, FastdrawFunction draw, int threads, const MapTileCommit& commit,
                  const std::function<bool()>& keepGoing) {
    const int width = job.grid.upper[0] - job.grid.lower[0] + 1;
    const int height = job.grid.upper[1] - job.grid.lower[1] + 1;
    const int across = (width + kMapTile - 1) / kMapTile;
    const int total = MapTileCount(width, height);
    if (total == 0 || draw == nullptr) return total == 0;
    threads = MapTileThreads(threads, total);

    const int ringSize = 2 * threads;
    std::vector<Slot> ring(static_cast<size_t>(ringSize));
    for (Slot& slot : ring) slot.image = Shelf().take();
    std::atomic<int> next{0};       // the next tile a thread takes
    std::atomic<int> committed{0};  // tiles committed so far
    std::atomic<bool> stop{false};
    std::atomic<int> sleepers{0};
    std::atomic<int> awaited{-1};  // the tile the calling thread sleeps for
    std::mutex mutex;              // only for sleeping and waking
    std::condition_variable slotFree, tileDrawn;

    const auto drawTile = [&](int tile) {
        Slot& slot = ring[static_cast<size_t>(tile % ringSize)];
        const int x = (tile % across) * kMapTile, y = (tile / across) * kMapTile;
        // Black wherever the drawing leaves a pixel: beyond the grid, or all of it without one.
        slot.image.fill(Qt::black);
        OrvSurface surface{kMapTile, kMapTile, static_cast<int32_t>(slot.image.bytesPerLine() / 4),
                           reinterpret_cast<uint32_t*>(slot.image.bits())};
        OrvMapRecord record = job.record;
        draw(&record, &job.grid, &surface, static_cast<int16_t>(x), static_cast<int16_t>(y),
             static_cast<int16_t>(x + kMapTile - 1), static_cast<int16_t>(y + kMapTile - 1),
             job.thresholds.data(), job.red.data(), job.green.data(), job.blue.data(), job.interpolate,
             job.contour);
        slot.record = record;
        slot.tile.store(tile);
        if (awaited.load() == tile) {
            std::lock_guard lock(mutex);
            tileDrawn.notify_all();
        }
    };
    // Takes the next tile when its slot is free; -1 when there is none to take now.
    const auto take = [&]() -> int {
        int tile = next.load();
        while (tile < total && tile < committed.load() + ringSize)
            if (next.compare_exchange_weak(tile, tile + 1)) return tile;
        return -1;
    };

    const auto worker = [&] {
        for (;;) {
            if (stop.load()) return;
            const int tile = take();
            if (tile >= 0) {
                drawTile(tile);
                continue;
            }
            if (next.load() >= total) return;
            std::unique_lock lock(mutex);
            sleepers.fetch_add(1);
            slotFree.wait(lock, [&] {
                const int n = next.load();
                return stop.load() || n >= total || n < committed.load() + ringSize;
            });
            sleepers.fetch_sub(1);
        }
    };
    std::vector<std::unique_ptr<WorkerThread>> pool;
    pool.reserve(static_cast<size_t>(threads - 1));
    for (int i = 1; i < threads; ++i) pool.push_back(std::make_unique<WorkerThread>(worker));

    bool going = true;
    for (int tile = 0; tile < total && going; ++tile) {
        Slot& slot = ring[static_cast<size_t>(tile % ringSize)];
        while (slot.tile.load() != tile && going) {
            // Not drawn yet: draw one, or wait for the thread drawing this one.
            const int mine = take();
            if (mine >= 0) {
                drawTile(mine);
                continue;
            }
            std::unique_lock lock(mutex);
            awaited.store(tile);
            const bool drawn = tileDrawn.wait_for(lock, std::chrono::milliseconds(20),
                                                  [&] { return slot.tile.load() == tile; });
            awaited.store(-1);
            if (drawn) break;
            lock.unlock();
            going = keepGoing();
        }
        if (!going) break;
        commit((tile % across) * kMapTile, (tile / across) * kMapTile, slot.image, slot.record);
        committed.store(tile + 1);
        if (sleepers.load() > 0) {
            std::lock_guard lock(mutex);
            slotFree.notify_all();
        }
        going = keepGoing();
    }
    {
        std::lock_guard lock(mutex);
        stop.store(true);
    }
    slotFree.notify_all();
    for (auto& t : pool) t->join();
    for (Slot& slot : ring) Shelf().give(std::move(slot.image));
    return committed.load() == total;
}

}  // namespace orv
