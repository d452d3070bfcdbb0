// Map picture tiles on a worker pool.
//
// Workers take tiles in the picture's order and draw each into a slot of a ring of twice as many
// slots as workers; the calling thread commits the slots in order and frees each for the tile that
// many places further on. So at most one ring of tiles waits, whatever the size of the map, and the
// picture fills from the north-west as it always did.
#include "MapTiles.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "WorkerThreads.h"

namespace orv {

int MapTileCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return ((width + kMapTile - 1) / kMapTile) * ((height + kMapTile - 1) / kMapTile);
}

namespace {

struct Slot {
    QImage image{kMapTile, kMapTile, QImage::Format_RGB32};
    OrvMapRecord record{};
    int tile = -1;  // the tile the slot holds, once drawn
};

}  // namespace

bool DrawMapTiles(const MapTileJob& job, FastdrawFunction draw, int threads, const MapTileCommit& commit,
                  const std::function<bool()>& keepGoing) {
    const int width = job.grid.upper[0] - job.grid.lower[0] + 1;
    const int height = job.grid.upper[1] - job.grid.lower[1] + 1;
    const int across = (width + kMapTile - 1) / kMapTile;
    const int total = MapTileCount(width, height);
    if (total == 0 || draw == nullptr) return total == 0;
    threads = WorkerThreads(threads);
    threads = std::min(threads, total);

    const int ringSize = 2 * threads;
    std::vector<Slot> ring(static_cast<size_t>(ringSize));
    std::mutex mutex;
    std::condition_variable slotFree, tileDrawn;
    int next = 0;       // the next tile a worker takes
    int committed = 0;  // tiles committed so far
    bool stop = false;

    const auto worker = [&] {
        for (;;) {
            int tile;
            {
                std::unique_lock lock(mutex);
                slotFree.wait(lock, [&] { return stop || next >= total || next < committed + ringSize; });
                if (stop || next >= total) return;
                tile = next++;
            }
            Slot& slot = ring[static_cast<size_t>(tile % ringSize)];
            slot.image.fill(Qt::black);
            OrvSurface surface{kMapTile, kMapTile, static_cast<int32_t>(slot.image.bytesPerLine() / 4),
                               reinterpret_cast<uint32_t*>(slot.image.bits())};
            OrvMapRecord record = job.record;
            const int x = (tile % across) * kMapTile, y = (tile / across) * kMapTile;
            draw(&record, &job.grid, &surface, static_cast<int16_t>(x), static_cast<int16_t>(y),
                 static_cast<int16_t>(x + kMapTile - 1), static_cast<int16_t>(y + kMapTile - 1),
                 job.thresholds.data(), job.red.data(), job.green.data(), job.blue.data(), job.interpolate,
                 job.contour);
            {
                std::lock_guard lock(mutex);
                slot.record = record;
                slot.tile = tile;
            }
            tileDrawn.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);

    bool going = true;
    for (int tile = 0; tile < total && going; ++tile) {
        Slot& slot = ring[static_cast<size_t>(tile % ringSize)];
        std::unique_lock lock(mutex);
        while (slot.tile != tile && going) {
            if (tileDrawn.wait_for(lock, std::chrono::milliseconds(20), [&] { return slot.tile == tile; }))
                break;
            lock.unlock();
            going = keepGoing();
            lock.lock();
        }
        lock.unlock();
        if (!going) break;
        commit((tile % across) * kMapTile, (tile / across) * kMapTile, slot.image, slot.record);
        {
            std::lock_guard hold(mutex);
            committed = tile + 1;
        }
        slotFree.notify_all();
        going = keepGoing();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    slotFree.notify_all();
    for (std::thread& t : pool) t.join();
    return committed == total;
}

}  // namespace orv
