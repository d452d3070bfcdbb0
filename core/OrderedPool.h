// Independent jobs computed on worker threads and handed back in job order, so that the thread that
// consumes them (the window thread, which paints) sees the same sequence whatever the number of
// workers.
//
// How the workers and the consumer meet. A worker takes a batch of consecutive jobs at a time from
// one atomic counter, computes them into their own slots and marks each slot done with an atomic
// flag: no lock is taken while work flows. The consumer takes the finished slots in order while the
// workers go on; it sleeps only when the very job it needs next is not done, and a worker wakes it
// only then. Workers run at most `window` jobs ahead of the consumer (so a stop wastes little work
// and results do not pile up while the consumer is slow) and sleep only when they reach that bound.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "WorkerThreads.h"

namespace orv {

// How many consecutive jobs a worker takes at a time: one while there are few jobs (a job of a
// radial or a row of cells costs far more than taking it), more when there are many small ones,
// keeping about thirty batches per worker so that the last ones still even out the workers.
inline int PoolBatch(int jobs, int workers, int most = 16) {
    if (workers < 2) return 1;
    return std::clamp(jobs / (32 * workers), 1, std::max(1, most));
}

template <typename Result>
class OrderedPool {
public:
    // work(job, worker) computes job 0..jobs-1 with the state of worker 0..workers-1. With fewer
    // than two workers no thread starts: next() computes each job itself, on the caller's thread.
    // `batch` 0 takes PoolBatch; `window` 0 lets the workers run 8 batches each ahead.
    OrderedPool(int jobs, int workers, std::function<Result(int job, int worker)> work, int batch = 0,
                int window = 0)
        : jobs_(std::max(jobs, 0)), work_(std::move(work)) {
        if (workers < 2 || jobs_ == 0) return;
        workers = std::min(workers, jobs_);
        if (workers < 2) return;
        batch_ = batch > 0 ? batch : PoolBatch(jobs_, workers);
        window_ = window > 0 ? std::max(window, batch_ * workers) : 8 * batch_ * workers;
        slots_ = std::make_unique<Slot[]>(static_cast<size_t>(jobs_));
        threads_.reserve(static_cast<size_t>(workers));
        for (int w = 0; w < workers; ++w)
            threads_.push_back(std::make_unique<WorkerThread>([this, w] { run(w); }));
    }
    ~OrderedPool() { stop(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // The next job's result in order, waiting at most `wait` for it; empty on a timeout or when
    // every job was handed out.
    std::optional<Result> next(std::chrono::milliseconds wait) {
        const int at = consumed_.load(std::memory_order_relaxed);
        if (at >= jobs_) return std::nullopt;
        if (!slots_) {
            consumed_.store(at + 1, std::memory_order_relaxed);
            return work_(at, 0);
        }
        Slot& slot = slots_[static_cast<size_t>(at)];
        if (!slot.done.load()) {
            std::unique_lock lock(mutex_);
            awaited_.store(at);
            const bool done = done_.wait_for(lock, wait, [&] { return slot.done.load(); });
            awaited_.store(-1);
            if (!done) return std::nullopt;
        }
        std::optional<Result> r = std::move(slot.result);
        slot.result.reset();
        consumed_.store(at + 1);
        if (sleepers_.load() > 0) {
            std::lock_guard lock(mutex_);
            room_.notify_all();
        }
        return r;
    }

    // Jobs handed back so far.
    int consumed() const { return consumed_.load(std::memory_order_relaxed); }

    // Workers finish the job in hand and end; waits for them.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_.store(true);
        }
        room_.notify_all();
        for (auto& t : threads_) t->join();
        threads_.clear();
    }

private:
    struct Slot {
        std::optional<Result> result;
        std::atomic<bool> done{false};
    };

    bool roomFor(int job) const { return job < consumed_.load() + window_; }

    void run(int worker) {
        for (;;) {
            if (stopping_.load()) return;
            const int peek = claimed_.load();
            if (peek >= jobs_) return;
            if (!roomFor(peek)) {
                std::unique_lock lock(mutex_);
                sleepers_.fetch_add(1);
                room_.wait(lock, [&] {
                    return stopping_.load() || claimed_.load() >= jobs_ || roomFor(claimed_.load());
                });
                sleepers_.fetch_sub(1);
                continue;
            }
            const int first = claimed_.fetch_add(batch_);
            if (first >= jobs_) return;
            const int last = std::min(first + batch_, jobs_);
            for (int job = first; job < last; ++job) {
                if (stopping_.load(std::memory_order_relaxed)) return;
                Slot& slot = slots_[static_cast<size_t>(job)];
                slot.result.emplace(work_(job, worker));
                slot.done.store(true);
                if (awaited_.load() == job) {
                    std::lock_guard lock(mutex_);
                    done_.notify_all();
                }
            }
        }
    }

    const int jobs_;
    std::function<Result(int, int)> work_;
    std::unique_ptr<Slot[]> slots_;  // null: no workers
    std::vector<std::unique_ptr<WorkerThread>> threads_;
    int batch_ = 1;
    int window_ = 0;
    std::mutex mutex_;  // only for sleeping and waking
    std::condition_variable done_, room_;
    // Each counter on its own cache line: workers bump claimed_, the consumer writes consumed_.
    alignas(64) std::atomic<int> claimed_{0};   // jobs handed to workers
    alignas(64) std::atomic<int> consumed_{0};  // jobs handed back
    alignas(64) std::atomic<int> awaited_{-1};  // the job the consumer sleeps for
    std::atomic<int> sleepers_{0};              // workers asleep for room
    std::atomic<bool> stopping_{false};
};

}  // namespace orv
