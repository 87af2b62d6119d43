#include "effect/parallel/thread_pool.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "effect/parallel/loop_plan.h"

VELLORA_NAMESPACE_BEGIN

namespace {

// One caller's tasks; lives on the caller's stack until every task has returned.
struct PoolBatch {
    void *context;
    void (*work)(void *, size_t);
    size_t remaining;  // guarded by the pool's mutex
};

struct PoolItem {
    PoolBatch *batch;
    size_t task;
};

class ThreadPool {
public:
    ~ThreadPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread &t : threads_) t.join();
    }

    void run(size_t tasks, void *context, void (*work)(void *, size_t)) {
        PoolBatch batch{context, work, 0};
        // Counted apart from batch.remaining: once the lock is released, workers may already be
        // finishing tasks and lowering that count.
        size_t handedOut = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            startThreads();
            for (size_t t = 1; t < tasks; ++t) {
                // Queue full or no thread: the caller runs the task itself (below), never waits
                // for room, so a full queue cannot deadlock.
                if (threads_.empty() || queued_ == kQueueCapacity) break;
                queue_[(head_ + queued_) % kQueueCapacity] = PoolItem{&batch, t};
                ++queued_;
                ++handedOut;
            }
            batch.remaining = handedOut;
        }
        wake_.notify_all();
        work(context, 0);
        for (size_t t = handedOut + 1; t < tasks; ++t) work(context, t);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return batch.remaining == 0; });
    }

private:
    // Loops of the module never hold more than kVelloraMaxTasks tasks together, so pending items
    // stay far below this.
    static constexpr size_t kQueueCapacity = 64;

    void startThreads() {
        if (started_) return;
        started_ = true;
        const unsigned workers = velloraTaskCap(std::thread::hardware_concurrency()) - 1;
        try {
            for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { workerLoop(); });
        } catch (...) {
            // Fewer threads only means more work on the callers.
        }
    }

    void workerLoop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || queued_ > 0; });
            if (queued_ == 0) return;  // stopping and nothing left
            const PoolItem item = queue_[head_];
            head_ = (head_ + 1) % kQueueCapacity;
            --queued_;
            lock.unlock();
            item.batch->work(item.batch->context, item.task);
            lock.lock();
            if (--item.batch->remaining == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> threads_;
    bool started_ = false;
    bool stopping_ = false;
    PoolItem queue_[kQueueCapacity] = {};
    size_t head_ = 0;
    size_t queued_ = 0;
};

ThreadPool &pool() {
    static ThreadPool instance;
    return instance;
}

}  // namespace

void velloraPoolRun(size_t tasks, void *context, void (*work)(void *, size_t)) {
    if (tasks == 0) return;
    pool().run(tasks, context, work);
}

VELLORA_NAMESPACE_END
