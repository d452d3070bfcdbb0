// How many worker threads an all-core loop starts: the count asked for, or, for 0 or less, one per
// core the machine reports (at least one). Header only, so that the library and the program share
// the rule without the program linking the library.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace orv {

inline int WorkerThreads(int asked) {
    if (asked > 0) return asked;
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// A worker thread of the all-core loops, joined when it goes. Its stack is 2 MB instead of the
// system's 8: the C library keeps the stacks of ended threads for the next ones up to 40 MB, so
// that the workers of every loop after the first start on stacks already mapped and touched, and
// no ending worker unmaps one (which makes every core flush its address cache). Should the stack
// size be refused, the system's is taken.
class WorkerThread {
public:
    explicit WorkerThread(std::function<void()> fn)
        : fn_(std::make_unique<std::function<void()>>(std::move(fn))) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, size_t{2} << 20);
        started_ = pthread_create(&thread_, &attr, &WorkerThread::Run, fn_.get()) == 0;
        pthread_attr_destroy(&attr);
        if (!started_) started_ = pthread_create(&thread_, nullptr, &WorkerThread::Run, fn_.get()) == 0;
        if (!started_) (*fn_)();  // no thread to be had: the work is done here
    }
    ~WorkerThread() { join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    void join() {
        if (started_) pthread_join(thread_, nullptr);
        started_ = false;
    }

private:
    static void* Run(void* fn) {
        (*static_cast<std::function<void()>*>(fn))();
        return nullptr;
    }

    std::unique_ptr<std::function<void()>> fn_;
    pthread_t thread_{};
    bool started_ = false;
};

}  // namespace orv
