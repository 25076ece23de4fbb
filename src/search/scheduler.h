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
#include "search/content_search.h"

namespace qob {

struct SearchMutexes;

class ContentScheduler {
public:
    // env must outlive the scheduler; env.Run, env.Options, env.Messages and env.Mutexes are used.
    explicit ContentScheduler(const ContentSearchEnv& env);
    // Waits until every worker has ended.
    ~ContentScheduler();
    ContentScheduler(const ContentScheduler&) = delete;
    ContentScheduler& operator=(const ContentScheduler&) = delete;

    // The memory budget: physical memory in KB.
    void SetTotalMemoryKB(uint32_t kb) { totalMemoryKB_ = kb; }

    // Waits for room, then starts the file's content search. False when the search was stopped
    // (the job is dropped) or no thread could be started (the search is stopped).
    bool ScheduleFile(ContentJob job);

    // The same in two steps without an allocation per file: a job object to fill in (one of a
    // finished file used again, its strings keeping their room), then handed back to Schedule,
    // which owns it from then on whatever it returns.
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
    // Takes back a job the driver is done with (kept for NewJob, or freed).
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
    std::shared_ptr<Pool> pool_;
    // Files scheduled by the driver and not yet handed to the pool.
    std::vector<ContentJob*> handOver_;
    // Job objects of finished files, for NewJob to give out again.
    std::vector<ContentJob*> spare_;
    // The driver waits here until at most waitTarget_ content searches run.
    std::mutex changeMutex_;
    std::condition_variable changed_;
    uint32_t waitTarget_ = 0;
    std::atomic<int> waiters_{0};
};

// Starts a search's driver (or the directory-name search) on a thread of its own, as the
// Search command does after its checks. The services must stay alive until Wait returns;
// the destructor waits.
class SearchThread {
public:
    SearchThread();
    ~SearchThread();
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;

    // Clears the stop flags, sets Running and starts the thread; false (Running cleared, the
    // message shown) when the thread cannot be started.
    bool StartSearch(SearchServices& s);
    bool StartDirectorySearch(SearchServices& s);
    // Until the thread has ended.
    void Wait();
    bool Active() const;

private:
    struct State;
    bool Start(SearchServices& s, bool directories);
    std::shared_ptr<State> state_;
};

} // namespace qob
