// The Windows back end of the parallel loop, through its seam: the four pool calls are recorded on
// their way to a pool, and any creation can be made to fail. On Windows the pool is the system's
// default thread pool; elsewhere a stand-in gives every work object a thread of its own, so that
// the back end's order of calls and its fallbacks are checked on every platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "effect/parallel/loop_job.h"
#include "effect/parallel/parallel_for.h"
#include "effect/parallel/windows_pool.h"

namespace {

using namespace vellora;

// ---- the pool the recorded calls go to ----

#if defined(_WIN32)
VelloraPoolCalls innerPool() { return velloraPoolCalls(); }
#else
struct StandInWork {
    VelloraWorkCallback callback;
    void *context;
    std::thread thread;
};

_TP_WORK *standInCreate(VelloraWorkCallback callback, void *context) {
    return reinterpret_cast<_TP_WORK *>(new StandInWork{callback, context, {}});
}
void standInSubmit(_TP_WORK *work) {
    StandInWork *w = reinterpret_cast<StandInWork *>(work);
    w->thread = std::thread([w, work] { w->callback(nullptr, w->context, work); });
}
void standInWait(_TP_WORK *work) { reinterpret_cast<StandInWork *>(work)->thread.join(); }
void standInClose(_TP_WORK *work) { delete reinterpret_cast<StandInWork *>(work); }

VelloraPoolCalls innerPool() { return {&standInCreate, &standInSubmit, &standInWait, &standInClose}; }
#endif

// ---- the recording seam ----

enum class Call { Create, CreateFailed, Submit, Wait, Close, CallerChunk };

struct Event {
    Call call;
    unsigned task;
    bool operator==(const Event &o) const { return call == o.call && task == o.task; }
};

std::ostream &operator<<(std::ostream &out, const Event &e) {
    static const char *const names[] = {"create", "create failed", "submit", "wait", "close", "caller runs"};
    return out << names[static_cast<int>(e.call)] << ' ' << e.task;
}

// One recorder at a time: the seam's calls are plain functions, so they find it here.
struct Recorder {
    VelloraPoolCalls inner = innerPool();
    std::set<unsigned> failing;  // tasks whose creation fails
    bool failAll = false;
    std::mutex mutex;
    std::vector<Event> events;
    std::vector<std::pair<_TP_WORK *, unsigned>> live;  // created and not yet closed
    const void *expectedJob = nullptr;
    bool foreignContext = false;

    void log(Call call, unsigned task) {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back({call, task});
    }
    unsigned taskOf(_TP_WORK *work) {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto &entry : live)
            if (entry.first == work) return entry.second;
        ADD_FAILURE() << "a call for a work object that is not open";
        return ~0u;
    }
};
Recorder *recorder = nullptr;

_TP_WORK *recordCreate(VelloraWorkCallback callback, void *context) {
    const VelloraTaskRef &ref = *static_cast<const VelloraTaskRef *>(context);
    if (recorder->expectedJob != nullptr && ref.job != recorder->expectedJob) recorder->foreignContext = true;
    if (recorder->failAll || recorder->failing.count(ref.task) != 0) {
        recorder->log(Call::CreateFailed, ref.task);
        return nullptr;
    }
    _TP_WORK *work = recorder->inner.createWork(callback, context);
    EXPECT_NE(work, nullptr) << "the pool itself refused a work object";
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        recorder->live.push_back({work, ref.task});
    }
    recorder->log(Call::Create, ref.task);
    return work;
}
void recordSubmit(_TP_WORK *work) {
    recorder->log(Call::Submit, recorder->taskOf(work));
    recorder->inner.submitWork(work);
}
void recordWait(_TP_WORK *work) {
    recorder->log(Call::Wait, recorder->taskOf(work));
    recorder->inner.waitForWork(work);
}
void recordClose(_TP_WORK *work) {
    const unsigned task = recorder->taskOf(work);
    recorder->log(Call::Close, task);
    {
        std::lock_guard<std::mutex> lock(recorder->mutex);
        recorder->live.erase(std::find(recorder->live.begin(), recorder->live.end(), std::make_pair(work, task)));
    }
    recorder->inner.closeWork(work);
}
const VelloraPoolCalls kRecordingCalls{&recordCreate, &recordSubmit, &recordWait, &recordClose};

class WindowsPool : public ::testing::Test {
protected:
    WindowsPool() { recorder = &rec; }
    ~WindowsPool() override { recorder = nullptr; }
    Recorder rec;
};

// The order the back end must keep, for a job of `chunks` chunks where the tasks in `failing`
// get no work object: tasks 1 .. chunks-1 in ascending order, each submitted as soon as it is
// created or else run by the caller at once; then the caller's chunk 0; then a wait and a close
// for every created work object, in ascending order.
std::vector<Event> expectedEvents(unsigned chunks, const std::set<unsigned> &failing, bool failAll) {
    std::vector<Event> expected;
    for (unsigned t = 1; t < chunks; ++t) {
        if (failAll || failing.count(t) != 0) {
            expected.push_back({Call::CreateFailed, t});
            expected.push_back({Call::CallerChunk, t});
        } else {
            expected.push_back({Call::Create, t});
            expected.push_back({Call::Submit, t});
        }
    }
    expected.push_back({Call::CallerChunk, 0});
    for (unsigned t = 1; t < chunks; ++t) {
        if (failAll || failing.count(t) != 0) continue;
        expected.push_back({Call::Wait, t});
        expected.push_back({Call::Close, t});
    }
    return expected;
}

TEST_F(WindowsPool, EveryChunkRunsOnceWhateverCreationsFail) {
    struct Case {
        const char *label;
        std::set<unsigned> failing;
        bool failAll;
    };
    const Case cases[] = {
        {"nothing fails", {}, false},   {"task 1 fails", {1}, false}, {"task 4 fails", {4}, false},
        {"the last task fails", {7}, false}, {"tasks 2 and 5 fail", {2, 5}, false}, {"every task fails", {}, true},
    };
    constexpr unsigned kChunks = kVelloraMaxTasks;
    constexpr long kCount = 1003;  // chunks of 125 and 126 indices
    for (const Case &c : cases) {
        rec.failing = c.failing;
        rec.failAll = c.failAll;
        rec.events.clear();
        std::vector<std::atomic<int>> visits(kCount);
        std::vector<std::thread::id> thread(kCount);
        const std::thread::id caller = std::this_thread::get_id();
        auto body = [&](long i) {
            visits[i].fetch_add(1);
            thread[i] = std::this_thread::get_id();
            // The first index of a chunk tells which chunk the caller is running, and when.
            for (unsigned t = 0; t < kChunks; ++t) {
                if (i == velloraChunkStart(0, kCount, kChunks, t) && std::this_thread::get_id() == caller)
                    rec.log(Call::CallerChunk, t);
            }
        };
        VelloraLoopJob<decltype(body)> job{0, kCount, kChunks, &body, {}};
        rec.expectedJob = &job;
        velloraWindowsDispatch(job, kRecordingCalls);

        for (long i = 0; i < kCount; ++i) ASSERT_EQ(visits[i].load(), 1) << c.label << ", index " << i;
        EXPECT_EQ(rec.events, expectedEvents(kChunks, c.failing, c.failAll)) << c.label;
        EXPECT_TRUE(rec.live.empty()) << c.label << ": a work object was left open";
        EXPECT_FALSE(rec.foreignContext) << c.label << ": a context that does not name the job";
        for (unsigned t = 1; t < kChunks; ++t) {
            if (!c.failAll && c.failing.count(t) == 0) continue;
            const long first = velloraChunkStart(0, kCount, kChunks, t);
            EXPECT_EQ(thread[first], caller) << c.label << ": chunk " << t << " ran off the calling thread";
        }
    }
}

// An exception in a pooled chunk stays in its slot; the dispatch still waits for and closes every
// work object, and the lowest-numbered task's exception is the one the loop will rethrow.
TEST_F(WindowsPool, ExceptionsWaitInTheirSlotsUntilEveryWorkObjectIsClosed) {
    rec.failing = {3};
    auto body = [&](long i) {
        if (i == 2) throw 102;  // task 2, pooled
        if (i == 3) throw 103;  // task 3, run by the caller after its creation failed
        if (i == 6) throw 106;
    };
    VelloraLoopJob<decltype(body)> job{0, 8, 8, &body, {}};
    velloraWindowsDispatch(job, kRecordingCalls);
    EXPECT_TRUE(rec.live.empty());
    for (unsigned t = 0; t < 8; ++t) EXPECT_EQ(static_cast<bool>(job.errors[t]), t == 2 || t == 3 || t == 6) << t;
    try {
        job.rethrowFirstError();
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, 102);
    }
}

#if defined(VELLORA_BACKEND_WINDOWS_POOL)
// The whole loop on the system's pool with the seam in place of the process's table: a loop whose
// work objects cannot be created covers its range on the calling thread and gives its
// reservation back.
TEST_F(WindowsPool, LoopWithoutWorkObjectsStillVisitsEveryIndexOnce) {
    const VelloraPoolCalls system = velloraReplacePoolCalls(kRecordingCalls);
    for (bool failAll : {false, true}) {
        rec.failAll = failAll;
        rec.events.clear();
        constexpr long kCount = 64;
        std::vector<std::atomic<int>> visits(kCount);
        velloraParallelFor(0, kCount, 1000000, 32768, [&](long i) { visits[i].fetch_add(1); });
        for (long i = 0; i < kCount; ++i) EXPECT_EQ(visits[i].load(), 1) << "index " << i;
        EXPECT_EQ(velloraBusyWorkers().load(), 0u);
        const unsigned cap = velloraTaskCap(std::thread::hardware_concurrency());
        const auto created = std::count(rec.events.begin(), rec.events.end(), Event{Call::Create, 1});
        const auto failed = std::count(rec.events.begin(), rec.events.end(), Event{Call::CreateFailed, 1});
        if (cap >= 2) {
            EXPECT_EQ(failAll ? failed : created, 1) << "the loop went through the seam";
        }
        EXPECT_TRUE(rec.live.empty());
    }
    velloraReplacePoolCalls(system);
}
#endif

}  // namespace
