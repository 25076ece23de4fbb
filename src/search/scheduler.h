// The content-search scheduler: the driver hands it every candidate file; it holds the driver
// back while too many content searches run or too much memory is in use, and runs each file's
// search on a worker thread at idle priority. The counters live in SearchRun and change under
// their mutexes; WaitForDrive lets the driver wait for a drive's files.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/return_codes.h"
#include "platform/thread.h"
#include "search/content_search.h"

namespace qob {

struct SearchMutexes;

// The job objects of one scheduler: made when none is spare, given out again once their file is
// done (their strings keep their room), freed with the pool. It holds no more jobs than were in
// flight at once.
class ContentJobPool {
public:
    ContentJob* Take();
    // Back for Take: what the job holds on to (directory, open file, record) is let go now.
    void Give(ContentJob* job);

private:
    std::vector<std::unique_ptr<ContentJob>> jobs_;
    std::vector<ContentJob*> spare_;
};

class ContentScheduler {
public:
    // env must outlive the scheduler; env.Run, env.Options, env.Messages and env.Mutexes are used.
    explicit ContentScheduler(const ContentSearchEnv& env);
    // Hands on what is scheduled, then ends the workers and joins them.
    ~ContentScheduler();
    ContentScheduler(const ContentScheduler&) = delete;
    ContentScheduler& operator=(const ContentScheduler&) = delete;

    // The memory budget: physical memory in KB.
    void SetTotalMemoryKB(uint32_t kb) { totalMemoryKB_ = kb; }

    // Waits for room, then starts the file's content search. False when the search was stopped
    // (the job is dropped) or no thread could be started (the search is stopped).
    bool ScheduleFile(ContentJob job);

    // The same in two steps without an allocation per file: a job object of the scheduler's
    // pool to fill in (one of a finished file used again, its strings keeping their room), then
    // handed to Schedule, which gives it back to the pool when its file is done or dropped.
    ContentJob* NewJob();
    bool Schedule(ContentJob* job);

    // Waits until every content search started for this drive has finished, then sets both
    // counts back to 0.
    void WaitForDrive();

    // Hands the files scheduled since the last hand-over to the workers now. The driver calls it
    // after each batch of directory entries; waiting for room and WaitForDrive do it themselves.
    // False when no thread could be started (the search is stopped).
    bool Flush();

    // The most content searches that ran (were started and not finished) at once, as far as the
    // driver saw (never less than the true figure).
    uint32_t PeakRunning() const { return peakRunning_; }

private:
    struct Pool;
    uint32_t Running() const;
    void CountStarted();
    // Adds the files started and the memory taken since the last hand-over to the shared counters.
    void PublishCounts();
    void CountFinished(const ContentJob& job);
    // Takes back a job the driver is done with (for NewJob to give out again).
    void Recycle(ContentJob* job);
    // Starts one more worker when queued files outnumber the idle workers (started says so);
    // false when the start failed.
    bool StartWorkerIfNeeded(platform::ReturnCode& rc, bool& started);
    static void WorkerLoop(const std::shared_ptr<Pool>& pool, ContentScheduler* owner);
    // Waits at most the given time, or until no more than target content searches run.
    void WaitForChange(std::chrono::milliseconds most, uint32_t target);

    const ContentSearchEnv& env_;
    uint32_t totalMemoryKB_ = 1;
    uint32_t peakRunning_ = 0;
    // The driver's own view of the counters: files started (all of them), the finished count and
    // the memory in use as last read, and what is still to be added to the shared counters.
    uint32_t started_ = 0;
    uint32_t finishedSeen_ = 0;
    uint32_t memorySeen_ = 0;
    uint32_t pendingStarted_ = 0;
    uint32_t pendingMemoryKB_ = 0;
    // Every job object; the queues and the workers only borrow them.
    ContentJobPool jobs_;
    std::shared_ptr<Pool> pool_;
    // Files scheduled by the driver and not yet handed to the pool.
    std::vector<ContentJob*> handOver_;
    // The workers, joined when the scheduler goes.
    std::vector<platform::OwnedThread> workers_;
    // The driver waits here until at most waitTarget_ content searches run.
    std::mutex changeMutex_;
    std::condition_variable changed_;
    uint32_t waitTarget_ = 0;
    std::atomic<int> waiters_{0};
};

} // namespace qob
