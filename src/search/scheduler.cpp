// A content search runs as a task on a small pool of worker threads (never more than the
// allowed number of content searches, nor more than the cores the process may run on); a task
// counts as started when the driver hands it over and as finished when its file is done, so the
// admission rules see exactly the searches that one thread per file would have running. The
// driver hands files over in small groups through a queue without a lock and wakes one sleeping
// worker per group; a worker that finds more work queued wakes the next. Waits that used to poll
// are woken as soon as there is room, and otherwise poll as before.
#include "search/scheduler.h"

#include <algorithm>
#include <thread>

#include <pthread.h>

#include "platform/heap_growth.h"
#include "platform/mutex.h"
#include "platform/thread.h"
#include "search/job_ring.h"
#include "search/search_mutexes.h"
#include "search/walker_read_ahead.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

namespace {

constexpr size_t kContentStack = 32768;

// Files the driver collects before it wakes a worker.
constexpr uint32_t kHandOverGroup = 16;

// A counter mutex is held for a few instructions only: a thread that finds it taken tries
// again for a moment before it goes to sleep in the request protocol.
constexpr int kSpins = 200;
// How long an idle worker looks for more files before it sleeps (some 20 microseconds).
constexpr int kIdleSpins = 200;

inline void Pause() {
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

// Runs body with the mutex held when there is one (tests may run without).
template <typename Body> void Guarded(platform::Mutex* mutex, Body body) {
    if (!mutex) {
        body();
        return;
    }
    for (int k = 0; k < kSpins; ++k) {
        if (mutex->Request(platform::SEM_IMMEDIATE_RETURN) == platform::NO_ERROR) {
            body();
            mutex->Release();
            return;
        }
        Pause();
    }
    platform::MutexLock lock(*mutex);
    body();
}

} // namespace

ContentJob* ContentJobPool::Take() {
    if (!spare_.empty()) {
        ContentJob* job = spare_.back();
        spare_.pop_back();
        return job;
    }
    jobs_.push_back(std::make_unique<ContentJob>());
    return jobs_.back().get();
}

void ContentJobPool::Give(ContentJob* job) {
    // What it holds on to goes now; its strings keep their room for the next file.
    job->Directory.reset();
    job->Found.reset();
    job->Opened.Close();
    job->MemoryKB = 0;
    job->BigFile = false;
    spare_.push_back(job);
}

// The queues between the driver and the workers hold jobs of the scheduler's pool.
struct ContentScheduler::Pool {
    explicit Pool(size_t capacity) : jobs(capacity), finished(capacity) {}
    PointerRing<ContentJob> jobs;     // handed over, not yet taken by a worker
    PointerRing<ContentJob> finished; // done, for the driver to take back
    // Done when finished had no room (it always has: see RingCapacity).
    std::mutex overflowMutex;
    std::vector<ContentJob*> overflow;
    std::atomic<bool> overflowed{false};
    // Sleeping workers wait for the epoch to move on; the driver moves it after a hand-over.
    std::atomic<uint32_t> epoch{0};
    std::atomic<uint32_t> sleepers{0};
    // Workers looking for more files for a moment before they sleep: one of them takes what is
    // handed over, so nobody needs waking.
    std::atomic<uint32_t> spinning{0};
    std::atomic<uint32_t> live{0};
    std::atomic<bool> shutdown{false};
    uint32_t maxWorkers = 1;

    // A sleeping worker that sees the epoch move on does not go to sleep: waking one costs a
    // call, which is spared while another worker is looking for files anyway.
    void WakeOne() {
        epoch.fetch_add(1);
        if (sleepers.load() > 0 && spinning.load() == 0) epoch.notify_one();
    }
};

namespace {

// Files in flight are never more than the thread limit plus one group being handed over.
size_t RingCapacity(const WorkingOptions& options) {
    return static_cast<size_t>(std::max<int32_t>(1, options.ThreadsLimit)) + 2 * kHandOverGroup + 2;
}

} // namespace

ContentScheduler::ContentScheduler(const ContentSearchEnv& env)
    : env_(env), pool_(std::make_shared<Pool>(RingCapacity(*env.Options))) {
    // The workers' result lines stay in memory.
    platform::GrowHeapInLargeSteps();
    uint32_t limit = static_cast<uint32_t>(std::max<int32_t>(1, env.Options->ThreadsLimit));
    if (env.ReplaceOn) limit = std::min<uint32_t>(limit, 5);
    pool_->maxWorkers = std::min(limit, AvailableCores());
    started_ = env.Run->ThreadsStarted.load();
    finishedSeen_ = env.Run->ThreadsFinished.load();
    memorySeen_ = env.Run->MemoryInUseKB.load();
}

ContentScheduler::~ContentScheduler() {
    Flush();
    pool_->shutdown = true;
    pool_->epoch.fetch_add(1);
    pool_->epoch.notify_all();
    for (platform::OwnedThread& worker : workers_)
        worker.Join();
}

ContentJob* ContentScheduler::NewJob() {
    return jobs_.Take();
}

void ContentScheduler::Recycle(ContentJob* job) {
    jobs_.Give(job);
}

uint32_t ContentScheduler::Running() const {
    return env_.Run->ThreadsStarted.load() - env_.Run->ThreadsFinished.load();
}

void ContentScheduler::CountStarted() {
    ++started_;
    ++pendingStarted_;
    peakRunning_ = std::max(peakRunning_, started_ - finishedSeen_);
}

void ContentScheduler::PublishCounts() {
    SearchMutexes* m = env_.Mutexes;
    SearchRun& run = *env_.Run;
    if (pendingStarted_ > 0) {
        Guarded(m ? &m->StartedCountMutex : nullptr,
                [&] { run.ThreadsStarted += pendingStarted_; });
        pendingStarted_ = 0;
    }
    if (pendingMemoryKB_ > 0) {
        Guarded(m ? &m->MemoryInUseMutex : nullptr, [&] { run.MemoryInUseKB += pendingMemoryKB_; });
        memorySeen_ += pendingMemoryKB_;
        pendingMemoryKB_ = 0;
    }
}

void ContentScheduler::CountFinished(const ContentJob& job) {
    SearchMutexes* m = env_.Mutexes;
    SearchRun& run = *env_.Run;
    // The memory share goes back before the file counts as finished: whoever sees it finished
    // sees its share given back too.
    if (env_.Options->ScheduleMethod == 1)
        Guarded(m ? &m->MemoryInUseMutex : nullptr, [&] { run.MemoryInUseKB -= job.MemoryKB; });
    if (job.BigFile) Guarded(m ? &m->BigFileCountMutex : nullptr, [&] { --run.BigFiles; });
    Guarded(m ? &m->FinishedCountMutex : nullptr, [&] {
        ++run.ThreadsFinished;
        ++run.FilesDone;
    });
    // The driver counts itself as waiting before it looks at the counts, and the count above
    // was raised before this look at the waiters: one of the two sees the other.
    if (waiters_.load() == 0) return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(changeMutex_);
        wake = waiters_.load() > 0 && Running() <= waitTarget_;
    }
    if (wake) changed_.notify_all();
}

void ContentScheduler::WaitForChange(std::chrono::milliseconds most, uint32_t target) {
    Flush();
    std::unique_lock<std::mutex> lock(changeMutex_);
    ++waiters_;
    waitTarget_ = target;
    changed_.wait_for(lock, most, [&] { return Running() <= target; });
    --waiters_;
}

void ContentScheduler::WorkerLoop(const std::shared_ptr<Pool>& pool, ContentScheduler* owner) {
    pthread_setname_np(pthread_self(), "qob-content");
    const platform::ReturnCode rc =
        platform::SetPriority(platform::PRTYS_THREAD, platform::PRTYC_IDLETIME, -31);
    if (rc != platform::NO_ERROR)
        ShowError(*owner->env_.Messages,
                  FormatText("DosSetPriority error. Returncode is %i.", static_cast<int>(rc)));
    for (;;) {
        ContentJob* job = nullptr;
        // Files come in groups: wait a moment for the next before going to sleep.
        pool->spinning.fetch_add(1);
        for (int spin = 0; spin < kIdleSpins && !pool->jobs.Pop(job); ++spin) {
            for (int k = 0; k < 4; ++k)
                Pause();
        }
        pool->spinning.fetch_sub(1);
        while (!job && !pool->jobs.Pop(job)) {
            const uint32_t seen = pool->epoch.load();
            if (pool->jobs.Pop(job)) break;
            if (pool->shutdown.load()) {
                pool->live.fetch_sub(1);
                return; // the owner joins the worker
            }
            pool->sleepers.fetch_add(1);
            pool->epoch.wait(seen);
            pool->sleepers.fetch_sub(1);
        }
        // More work than this worker can take: wake the next one.
        if (pool->sleepers.load() > 0 && pool->jobs.ApproxSize() > 0) pool->WakeOne();
        SearchFile(owner->env_, *job, job->Opened.Take());
        owner->CountFinished(*job);
        // The driver takes the job back to use it again: what it allocated stays on its
        // thread, so the threads do not contend for the memory allocator's locks.
        if (!pool->finished.Push(job)) {
            std::lock_guard<std::mutex> lock(pool->overflowMutex);
            pool->overflow.push_back(job);
            pool->overflowed = true;
        }
    }
}

bool ContentScheduler::StartWorkerIfNeeded(platform::ReturnCode& rc, bool& started) {
    started = false;
    if (pool_->live.load() >= pool_->maxWorkers ||
        pool_->sleepers.load() >= pool_->jobs.ApproxSize())
        return true;
    pool_->live.fetch_add(1);
    std::shared_ptr<Pool> pool = pool_;
    platform::OwnedThread worker;
    rc = worker.Start([pool, this] { WorkerLoop(pool, this); }, kContentStack);
    if (rc == platform::NO_ERROR) {
        workers_.push_back(std::move(worker));
        started = true;
        return true;
    }
    pool_->live.fetch_sub(1);
    return false;
}

bool ContentScheduler::ScheduleFile(ContentJob job) {
    ContentJob* fresh = NewJob();
    *fresh = std::move(job);
    return Schedule(fresh);
}

bool ContentScheduler::Schedule(ContentJob* jobObject) {
    ContentJob& job = *jobObject;
    SearchRun& run = *env_.Run;
    SearchMutexes* m = env_.Mutexes;
    const WorkingOptions& options = *env_.Options;
    uint32_t limit = static_cast<uint32_t>(std::max<int32_t>(1, options.ThreadsLimit));
    if (env_.ReplaceOn) limit = std::min<uint32_t>(limit, 5);
    const std::chrono::milliseconds pause(1000);

    // The driver alone starts files and adds memory shares; the workers only finish them and
    // give shares back. So what the driver last saw of the finished count and the memory in use
    // bounds the running files and the memory from above: while the bound leaves room there is
    // room, and the shared counters need not be read at all.
    auto runningBound = [&] { return started_ - finishedSeen_; };
    auto running = [&] {
        finishedSeen_ = run.ThreadsFinished.load();
        return started_ - finishedSeen_;
    };
    // Once the driver has to wait for a free place it waits for a few, so that it is not woken
    // for every single file.
    const uint32_t slack = std::min<uint32_t>(48, limit / 2);
    if (options.ScheduleMethod == 0) {
        if (runningBound() >= limit)
            while (running() >= limit && !run.StopRequested())
                WaitForChange(pause, limit - 1 - slack);
    } else {
        job.MemoryKB = std::max<uint32_t>(1, static_cast<uint32_t>(job.Size >> 10));
        if (totalMemoryKB_ < job.MemoryKB) {
            job.BigFile = true;
            Guarded(m ? &m->BigFileCountMutex : nullptr, [&] { ++run.BigFiles; });
        }
        const bool quick =
            runningBound() < limit &&
            totalMemoryKB_ > static_cast<uint32_t>(memorySeen_ + pendingMemoryKB_ + job.MemoryKB);
        while (!quick) {
            const uint32_t now = running();
            memorySeen_ = run.MemoryInUseKB.load();
            const auto inUse = static_cast<uint32_t>(memorySeen_ + pendingMemoryKB_);
            if (now < limit &&
                (totalMemoryKB_ > inUse + job.MemoryKB ||
                 job.Size < static_cast<uint64_t>(static_cast<uint32_t>(options.FileSizeLimit)) ||
                 (run.BigFiles.load() == 1 && now == 0) || run.StopRequested()))
                break;
            if (now >= limit)
                WaitForChange(pause, limit - 1 - slack);
            else if (now > 0)
                WaitForChange(pause, now - 1); // room comes with any finish
            else
                platform::Sleep(static_cast<uint32_t>(pause.count()));
        }
        // Added to the shared figure when the file is handed over (Flush), before any worker can
        // take it.
        pendingMemoryKB_ += job.MemoryKB;
    }
    if (run.StopRequested()) {
        if (options.ScheduleMethod == 1) pendingMemoryKB_ -= job.MemoryKB;
        if (job.BigFile) Guarded(m ? &m->BigFileCountMutex : nullptr, [&] { --run.BigFiles; });
        Recycle(jobObject);
        return false;
    }
    // Counted before the hand-over, so that the file cannot finish before it has started.
    CountStarted();
    handOver_.push_back(jobObject);
    if (handOver_.size() >= kHandOverGroup) return Flush();
    return true;
}

bool ContentScheduler::Flush() {
    ContentJob* done = nullptr;
    while (pool_->finished.Pop(done))
        Recycle(done);
    if (pool_->overflowed.load()) {
        std::lock_guard<std::mutex> lock(pool_->overflowMutex);
        for (ContentJob* job : pool_->overflow)
            Recycle(job);
        pool_->overflow.clear();
        pool_->overflowed = false;
    }
    PublishCounts();
    if (handOver_.empty()) return true;
    for (ContentJob* job : handOver_)
        while (!pool_->jobs.Push(job))
            std::this_thread::yield(); // never full: see RingCapacity
    handOver_.clear();
    pool_->WakeOne();
    platform::ReturnCode rc = platform::NO_ERROR;
    bool started = true;
    while (started) {
        if (!StartWorkerIfNeeded(rc, started)) break;
    }
    if (rc == platform::NO_ERROR) return true;
    // No thread: when no worker is left, the files handed over are dropped as finished.
    if (pool_->live.load() == 0) {
        ContentJob* job = nullptr;
        while (pool_->jobs.Pop(job)) {
            CountFinished(*job);
            Recycle(job);
        }
    }
    ShowError(*env_.Messages,
              FormatText("Can't start Thread RC = %i. Increase the THREADS parameterin your "
                         "CONFIG.SYS to the value in the working optionsDialog. Currently are "
                         "there %i threads defined.",
                         static_cast<int>(rc), static_cast<int>(env_.Options->ThreadsLimit)));
    env_.Run->Stops.Search = true;
    return false;
}

void ContentScheduler::WaitForDrive() {
    Flush();
    SearchRun& run = *env_.Run;
    while (run.ThreadsFinished.load() != run.ThreadsStarted.load())
        WaitForChange(std::chrono::milliseconds(50), 0);
    SearchMutexes* m = env_.Mutexes;
    Guarded(m ? &m->StartedCountMutex : nullptr, [&] { run.ThreadsStarted = 0; });
    Guarded(m ? &m->FinishedCountMutex : nullptr, [&] { run.ThreadsFinished = 0; });
    started_ = 0;
    finishedSeen_ = 0;
}

} // namespace qob
