// The parallel index loop: planning rules through the pure functions (the processor count is the
// machine's), and the running loop on this variant's back end (the std::thread pool for the Windows
// code paths, the dispatch_apply_f stand-in for the macOS ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "effect/parallel/parallel_for.h"

namespace {

using namespace vellora;

constexpr long kGrain = 32768;
// Cost that makes every index worth a task of its own.
constexpr long kHeavy = 1000000;

unsigned machineCap() { return velloraTaskCap(std::thread::hardware_concurrency()); }

// Puts the busy counter at a chosen value for one test and restores it afterwards.
class BookedCounter {
public:
    explicit BookedCounter(uint32_t value) : saved_(velloraBusyWorkers().exchange(value)) {}
    ~BookedCounter() { velloraBusyWorkers().store(saved_); }

private:
    uint32_t saved_;
};

// ---- planning ----

TEST(ParallelPlan, CapFollowsTheProcessorCount) {
    struct Case {
        unsigned hardware, cap;
    };
    const Case cases[] = {{0, 4}, {1, 1}, {2, 2}, {7, 7}, {8, 8}, {9, 8}, {64, 8}};
    for (const Case &c : cases) EXPECT_EQ(velloraTaskCap(c.hardware), c.cap) << c.hardware;
}

TEST(ParallelPlan, TasksByWork) {
    struct Case {
        long count, cost, grain;
        unsigned cap, tasks;
    };
    const Case cases[] = {
        {100, 1000, 32768, 8, 4},        // work 100000: 4 chunks
        {100, 300, 32768, 8, 1},         // work 30000: one chunk, sequential
        {5, 1000000, 32768, 8, 5},       // clamped to one index per task
        {100, 1000, 32768, 1, 1},        // one processor: always alone
        {100, 1000, 32768, 3, 3},        // the cap wins over the work
        {32768, 1, 32768, 8, 1},         // exactly one grain
        {32769, 1, 32768, 8, 2},         // one unit more: a second chunk
        {100000, 0, 32768, 8, 4},        // cost below 1 counts as 1
        {100000, -7, 32768, 8, 4},       // likewise negative
        {100, 0, 32768, 8, 1},           //
        {1, 1000000, 32768, 8, 1},       // a single index is never split
        {LONG_MAX, LONG_MAX, 1, 8, 8},   // work beyond 64 bits still plans
        {1000, 1000000, 131072, 8, 8},   //
    };
    for (const Case &c : cases) {
        EXPECT_EQ(velloraTasksByWork(c.count, c.cost, c.grain, c.cap), c.tasks)
            << c.count << " x " << c.cost << " / " << c.grain << " cap " << c.cap;
    }
}

TEST(ParallelPlan, NonPositiveGrainStillGivesAUsablePlan) {
    for (long grain : {0L, -1L, LONG_MIN}) {
        for (long count : {1L, 2L, 100L}) {
            const unsigned tasks = velloraTasksByWork(count, 1000, grain, 8);
            EXPECT_GE(tasks, 1u) << grain;
            EXPECT_LE(static_cast<long>(tasks), std::min(count, 8L)) << grain;
        }
    }
}

TEST(ParallelPlan, AvailabilityAgainstTheCounter) {
    struct Case {
        unsigned wanted, cap, busy, tasks;
    };
    const Case cases[] = {
        {8, 8, 0, 8}, {4, 8, 0, 4}, {8, 8, 5, 3}, {8, 8, 6, 2}, {8, 8, 7, 0},   // one free: alone
        {8, 8, 8, 0}, {8, 8, 12, 0}, {1, 8, 0, 0}, {3, 4, 2, 2}, {2, 2, 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(velloraTasksAvailable(c.wanted, c.cap, c.busy), c.tasks)
            << c.wanted << " wanted, cap " << c.cap << ", busy " << c.busy;
    }
}

TEST(ParallelPlan, ReservationTakesOnlyWhatIsFree) {
    std::atomic<uint32_t> busy{0};
    EXPECT_EQ(velloraReserveTasks(busy, 8, 8), 8u);
    EXPECT_EQ(busy.load(), 8u);
    EXPECT_EQ(velloraReserveTasks(busy, 8, 8), 0u) << "booked out: the second loop runs alone";
    EXPECT_EQ(busy.load(), 8u);

    busy = 5;
    EXPECT_EQ(velloraReserveTasks(busy, 8, 4), 3u);
    EXPECT_EQ(busy.load(), 8u);

    busy = 7;
    EXPECT_EQ(velloraReserveTasks(busy, 8, 8), 0u);
    EXPECT_EQ(busy.load(), 7u) << "a failed reservation leaves the counter alone";
}

TEST(ParallelPlan, ChunksCoverTheRangeContiguously) {
    const long expected[] = {0, 3, 6, 10};  // 10 over 3: 0-2, 3-5, 6-9
    for (unsigned t = 0; t <= 3; ++t) EXPECT_EQ(velloraChunkStart(0, 10, 3, t), expected[t]);

    // Chunk t starts at begin + floor(t x count / chunks), here formed in 128 bits so that the
    // largest counts check the overflow-free form too.
    for (long begin : {-37L, 0L, 1000L}) {
        for (long count : {1L, 7L, 8L, 9L, 1000L, 1000003L, LONG_MAX / 2}) {
            for (unsigned chunks = 1; chunks <= kVelloraMaxTasks && static_cast<long>(chunks) <= count; ++chunks) {
                for (unsigned t = 0; t <= chunks; ++t) {
                    const __int128 offset = static_cast<__int128>(t) * count / chunks;
                    ASSERT_EQ(velloraChunkStart(begin, count, chunks, t), begin + static_cast<long>(offset))
                        << count << " over " << chunks << ", chunk " << t;
                }
                for (unsigned t = 0; t < chunks; ++t) {
                    const long size = velloraChunkStart(begin, count, chunks, t + 1) -
                                      velloraChunkStart(begin, count, chunks, t);
                    const long least = count / static_cast<long>(chunks);
                    EXPECT_TRUE(size == least || size == least + 1)
                        << count << " over " << chunks << ", chunk " << t;
                }
            }
        }
    }
}

// ---- the chunk runner and the back end ----

TEST(ParallelJob, ChunkRunsItsIndicesInOrderWithTheInsideFlagSet) {
    std::vector<long> seen;
    bool flagDuringBody = false;
    auto body = [&](long i) {
        seen.push_back(i);
        flagDuringBody = velloraInsideWorker();
    };
    VelloraLoopJob<decltype(body)> job{0, 10, 3, &body, {}};
    const std::vector<std::vector<long>> expected = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8, 9}};
    for (bool flagBefore : {false, true}) {
        velloraInsideWorker() = flagBefore;
        for (unsigned t = 0; t < 3; ++t) {
            seen.clear();
            decltype(job)::run(&job, t);
            EXPECT_EQ(seen, expected[t]) << "chunk " << t;
            EXPECT_TRUE(flagDuringBody);
            EXPECT_EQ(velloraInsideWorker(), flagBefore) << "the flag is restored after the chunk";
        }
    }
    velloraInsideWorker() = false;
}

// More tasks than the pool has threads, over and over: each task runs once, and the call returns
// only after all of them.
TEST(ParallelJob, BackEndRunsEveryTaskOnceAndJoins) {
    for (int round = 0; round < 2000; ++round) {
        const unsigned chunks = 2 + round % (kVelloraMaxTasks - 1);
        const long count = 3 * chunks + round % 5;
        std::vector<std::atomic<int>> visits(count);
        auto body = [&](long i) { visits[i].fetch_add(1); };
        VelloraLoopJob<decltype(body)> job{0, count, chunks, &body, {}};
        velloraDispatch(job);
        for (long i = 0; i < count; ++i) {
            ASSERT_EQ(visits[i].load(), 1) << "round " << round << ", index " << i;
        }
        job.rethrowFirstError();
    }
}

// Tasks 1 and 3 of 4 throw; the other two are slow. The lowest-numbered task's exception comes
// back, and only once every task has ended.
TEST(ParallelJob, FirstTasksExceptionAfterEveryTaskEnded) {
    std::atomic<int> ended{0};
    auto body = [&](long i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 == 0 ? 30 : 5));
        ended.fetch_add(1);
        if (i == 1) throw 101;
        if (i == 3) throw 103;
    };
    VelloraLoopJob<decltype(body)> job{0, 4, 4, &body, {}};
    velloraDispatch(job);
    EXPECT_EQ(ended.load(), 4);
    EXPECT_FALSE(job.errors[0]);
    EXPECT_TRUE(job.errors[1]);
    EXPECT_FALSE(job.errors[2]);
    EXPECT_TRUE(job.errors[3]);
    try {
        job.rethrowFirstError();
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, 101);
    }
}

// ---- the whole loop ----

TEST(ParallelFor, EmptyOrReversedRangeCallsNothing) {
    const uint32_t before = velloraBusyWorkers().load();
    int calls = 0;
    auto body = [&](long) { ++calls; };
    for (long end : {5L, 4L, -100L, LONG_MIN}) {
        velloraParallelFor(5, end, kHeavy, kGrain, body);
        EXPECT_EQ(velloraBusyWorkers().load(), before);
    }
    velloraParallelFor(LONG_MAX, LONG_MAX, kHeavy, kGrain, body);
    EXPECT_EQ(calls, 0);
}

TEST(ParallelFor, EveryIndexOnceForRandomRangesCostsAndGrains) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<long> beginDist(-5000, 5000), lengthDist(0, 3000);
    std::uniform_int_distribution<long> costDist(-5, 200000), grainDist(-10, 300000);
    for (int round = 0; round < 400; ++round) {
        const long begin = beginDist(rng), end = begin + lengthDist(rng);
        const long cost = costDist(rng), grain = grainDist(rng);
        std::vector<std::atomic<int>> visits(end - begin + 2);
        std::atomic<int> outside{0};
        velloraParallelFor(begin, end, cost, grain, [&](long i) {
            if (i < begin || i >= end) {
                outside.fetch_add(1);
                return;
            }
            visits[i - begin].fetch_add(1);
        });
        ASSERT_EQ(outside.load(), 0) << "[" << begin << ", " << end << ")";
        for (long i = begin; i < end; ++i) {
            ASSERT_EQ(visits[i - begin].load(), 1)
                << "index " << i << " of [" << begin << ", " << end << ") cost " << cost
                << " grain " << grain;
        }
        ASSERT_EQ(velloraBusyWorkers().load(), 0u);
    }
}

TEST(ParallelFor, SmallRangeRunsInOrderOnTheCaller) {
    std::vector<long> seen;
    std::vector<std::thread::id> threads;
    velloraParallelFor(-3, 7, 300, kGrain, [&](long i) {
        seen.push_back(i);
        threads.push_back(std::this_thread::get_id());
    });
    EXPECT_EQ(seen, (std::vector<long>{-3, -2, -1, 0, 1, 2, 3, 4, 5, 6}));
    for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

// With the pool booked by other loops (or only one task left free), a large loop runs alone, in
// order, on its caller, and leaves the other loops' reservation as it was.
TEST(ParallelFor, BookedPoolRunsTheLoopOnTheCaller) {
    const unsigned cap = machineCap();
    for (uint32_t booked : {cap, cap - 1, cap + 3}) {
        BookedCounter counter(booked);
        std::vector<long> seen;
        std::vector<std::thread::id> threads;
        velloraParallelFor(0, 64, kHeavy, kGrain, [&](long i) {
            seen.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
        ASSERT_EQ(seen.size(), 64u);
        for (long i = 0; i < 64; ++i) EXPECT_EQ(seen[i], i);
        for (std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
        EXPECT_EQ(velloraBusyWorkers().load(), booked);
    }
}

TEST(ParallelFor, LoopStartedInsideATaskRunsAlone) {
    std::vector<long> seen;
    velloraInsideWorker() = true;
    velloraParallelFor(0, 64, kHeavy, kGrain, [&](long i) {
        seen.push_back(i);
        EXPECT_EQ(velloraBusyWorkers().load(), 0u);
    });
    velloraInsideWorker() = false;
    EXPECT_EQ(seen.size(), 64u);
}

TEST(ParallelFor, NestedLoopRunsOnTheOuterIndexThread) {
    if (machineCap() < 2) GTEST_SKIP() << "one processor: no loop is spread";
    constexpr long kOuter = 16, kInner = 40;
    for (int round = 0; round < 50; ++round) {
        std::vector<std::thread::id> outerThread(kOuter);
        std::vector<std::vector<std::thread::id>> innerThread(kOuter, std::vector<std::thread::id>(kInner));
        std::vector<std::vector<long>> innerOrder(kOuter);
        // Only the outer loop reserves: every inner body sees exactly its cap of tasks booked.
        std::atomic<int> otherBusy{0};
        velloraParallelFor(0, kOuter, kHeavy, kGrain, [&](long o) {
            outerThread[o] = std::this_thread::get_id();
            velloraParallelFor(0, kInner, kHeavy, kGrain, [&](long i) {
                innerThread[o][i] = std::this_thread::get_id();
                innerOrder[o].push_back(i);
                if (velloraBusyWorkers().load() != machineCap()) otherBusy.fetch_add(1);
            });
        });
        for (long o = 0; o < kOuter; ++o) {
            for (long i = 0; i < kInner; ++i) {
                ASSERT_EQ(innerThread[o][i], outerThread[o]) << "outer " << o << ", inner " << i;
            }
            ASSERT_EQ(innerOrder[o].size(), static_cast<size_t>(kInner));
            for (long i = 0; i < kInner; ++i) ASSERT_EQ(innerOrder[o][i], i);
        }
        EXPECT_EQ(otherBusy.load(), 0) << "inner loops reserve nothing";
        EXPECT_FALSE(velloraInsideWorker()) << "the caller's flag is back after its own chunk";
        EXPECT_EQ(velloraBusyWorkers().load(), 0u);
    }
}

// The outer loop really goes to the pool, so the inner loops above ran on pool threads too.
TEST(ParallelFor, LargeLoopUsesMoreThanOneThread) {
    if (machineCap() < 2) GTEST_SKIP() << "one processor: no loop is spread";
#if defined(VELLORA_BACKEND_DISPATCH) && defined(_WIN32)
    GTEST_SKIP() << "the dispatch stand-in built for Windows runs its tasks in order on the caller";
#endif
    bool spread = false;
    for (int round = 0; round < 20 && !spread; ++round) {
        std::vector<std::thread::id> threads(8);
        velloraParallelFor(0, 8, kHeavy, kGrain, [&](long i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            threads[i] = std::this_thread::get_id();
        });
        spread = std::any_of(threads.begin(), threads.end(),
                             [](std::thread::id id) { return id != std::this_thread::get_id(); });
    }
    EXPECT_TRUE(spread);
}

// A start line for threads that should begin their loops at the same moment.
class StartLine {
public:
    explicit StartLine(int parties) : waiting_(parties) {}
    void arriveAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (--waiting_ == 0) {
            open_.notify_all();
            return;
        }
        open_.wait(lock, [&] { return waiting_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    int waiting_;
};

TEST(ParallelFor, ConcurrentLoopsNeverHoldMoreThanTheCapTogether) {
    const unsigned cap = machineCap();
    std::atomic<uint32_t> maxBusy{0};
    std::atomic<long> visits{0};
    auto loop = [&] {
        velloraParallelFor(0, 64, kHeavy, kGrain, [&](long) {
            const uint32_t b = velloraBusyWorkers().load();
            uint32_t m = maxBusy.load();
            while (b > m && !maxBusy.compare_exchange_weak(m, b)) {
            }
            visits.fetch_add(1);
        });
    };
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        StartLine start(2);
        std::thread a([&] { start.arriveAndWait(); loop(); });
        std::thread b([&] { start.arriveAndWait(); loop(); });
        a.join();
        b.join();
        ASSERT_EQ(velloraBusyWorkers().load(), 0u) << "round " << round;
    }
    EXPECT_EQ(visits.load(), 2L * 64 * kRounds);
    EXPECT_LE(maxBusy.load(), cap);
}

// Four indices, each its own task when the cap allows (else shared by fewer tasks): indices 1 and
// 3 throw. Whatever the split, the index-1 exception belongs to the lowest-numbered failing task.
TEST(ParallelFor, ExceptionComesBackAfterEveryTaskEndedAndTheCounterIsRestored) {
    if (machineCap() < 2) GTEST_SKIP() << "one processor: no loop is spread";
    for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> ended(4);
        std::atomic<int> running{0};
        auto body = [&](long i) {
            running.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 == 0 ? 20 : 2));
            ended[i].store(1);
            running.fetch_sub(1);
            if (i == 1) throw 101;
            if (i == 3) throw 103;
        };
        try {
            velloraParallelFor(0, 4, kHeavy, kGrain, body);
            ADD_FAILURE() << "no exception";
        } catch (int code) {
            EXPECT_EQ(code, 101);
            EXPECT_EQ(running.load(), 0);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(ended[i].load(), 1) << "index " << i;
        }
        EXPECT_EQ(velloraBusyWorkers().load(), 0u);
        EXPECT_FALSE(velloraInsideWorker());
    }
}

TEST(ParallelFor, SequentialRunPropagatesTheExceptionAtOnce) {
    std::vector<long> seen;
    try {
        velloraParallelFor(0, 10, 1, kGrain, [&](long i) {
            seen.push_back(i);
            if (i == 3) throw 7;
        });
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, 7);
    }
    EXPECT_EQ(seen, (std::vector<long>{0, 1, 2, 3})) << "the rest is left unvisited";
    EXPECT_EQ(velloraBusyWorkers().load(), 0u);
}

}  // namespace
