// Independent jobs computed on worker threads and handed back in job order, so that the thread that
// consumes them (the window thread, which paints) sees the same sequence whatever the number of
// workers. Workers run at most a few jobs ahead of the consumer, so a stop wastes little work.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "WorkerThreads.h"

namespace orv {

template <typename Result>
class OrderedPool {
public:
    // work(job, worker) computes job 0..jobs-1 with the state of worker 0..workers-1. With fewer
    // than two workers no thread starts: next() computes each job itself, on the caller's thread.
    OrderedPool(int jobs, int workers, std::function<Result(int job, int worker)> work)
        : jobs_(jobs), work_(std::move(work)), slots_(static_cast<size_t>(std::max(jobs, 0))) {
        if (workers < 2) return;
        ahead_ = 2 * workers + 2;
        threads_.reserve(static_cast<size_t>(workers));
        for (int w = 0; w < workers; ++w) threads_.emplace_back([this, w] { run(w); });
    }
    ~OrderedPool() { stop(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // The next job's result in order, waiting at most `wait` for it; empty on a timeout or when
    // every job was handed out.
    std::optional<Result> next(std::chrono::milliseconds wait) {
        if (consumed_ >= jobs_) return std::nullopt;
        if (threads_.empty()) return work_(consumed_++, 0);
        std::unique_lock lock(mutex_);
        const size_t at = static_cast<size_t>(consumed_);
        if (!done_.wait_for(lock, wait, [&] { return slots_[at].has_value(); })) return std::nullopt;
        std::optional<Result> r = std::move(slots_[at]);
        slots_[at].reset();
        ++consumed_;
        room_.notify_all();
        return r;
    }

    // Jobs handed back so far.
    int consumed() const { return consumed_; }

    // Workers finish the job in hand and end; waits for them.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }

private:
    void run(int worker) {
        for (;;) {
            int job;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock,
                           [&] { return stopping_ || claimed_ >= jobs_ || claimed_ < consumed_ + ahead_; });
                if (stopping_ || claimed_ >= jobs_) return;
                job = claimed_++;
            }
            Result r = work_(job, worker);
            {
                std::lock_guard lock(mutex_);
                slots_[static_cast<size_t>(job)] = std::move(r);
            }
            done_.notify_all();
        }
    }

    const int jobs_;
    std::function<Result(int, int)> work_;
    std::vector<std::optional<Result>> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable done_, room_;
    int claimed_ = 0;   // jobs handed to workers (guarded)
    int consumed_ = 0;  // jobs handed back (written by the consumer only, read under the lock)
    int ahead_ = 0;
    bool stopping_ = false;
};

}  // namespace orv
