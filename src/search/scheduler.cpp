// A content search runs as a task on a small pool of worker threads (never more than the
// allowed number of content searches, nor more than the cores the process may run on); a task
// counts as started when the driver hands it over and as finished when its file is done, so the
// admission rules see exactly the searches that one thread per file would have running. The
// driver hands files over in small groups and wakes one sleeping worker per group; a worker that
// finds more work queued wakes the next. Waits that used to poll are woken as soon as there is
// room, and otherwise poll as before.
#include "search/scheduler.h"

#include <algorithm>
#include <thread>

#include "platform/mutex.h"
#include "platform/thread.h"
#include "search/search_driver.h"
#include "search/search_mutexes.h"
#include "search/walker_read_ahead.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

namespace {

constexpr size_t kContentStack = 32768;

// Files the driver collects before it wakes a worker.
constexpr uint32_t kHandOverGroup = 16;

// Runs body with the mutex held when there is one (tests may run without).
template <typename Body>
void Guarded(platform::Mutex* mutex, Body body) {
  if (!mutex) {
    body();
    return;
  }
  platform::MutexLock lock(*mutex);
  body();
}

}  // namespace

struct ContentScheduler::Pool {
  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable exited;
  std::deque<ContentJob> jobs;
  std::vector<ContentJob> finished;  // for the driver to free
  uint32_t live = 0;
  uint32_t idle = 0;
  uint32_t maxWorkers = 1;
  bool shutdown = false;
};

ContentScheduler::ContentScheduler(const ContentSearchEnv& env)
    : env_(env), pool_(std::make_shared<Pool>()) {
  uint32_t limit = static_cast<uint32_t>(std::max<int32_t>(1, env.Options->ThreadsLimit));
  if (env.ReplaceOn) limit = std::min<uint32_t>(limit, 5);
  pool_->maxWorkers = std::min(limit, AvailableCores());
}

ContentScheduler::~ContentScheduler() {
  Flush();
  std::unique_lock<std::mutex> lock(pool_->mutex);
  pool_->shutdown = true;
  pool_->work.notify_all();
  pool_->exited.wait(lock, [this] { return pool_->live == 0; });
}

uint32_t ContentScheduler::Running() const {
  return env_.Run->ThreadsStarted.load() - env_.Run->ThreadsFinished.load();
}

void ContentScheduler::CountStarted() {
  SearchMutexes* m = env_.Mutexes;
  Guarded(m ? &m->StartedCountMutex : nullptr, [&] { ++env_.Run->ThreadsStarted; });
  peakRunning_ = std::max(peakRunning_, Running());
}

void ContentScheduler::CountFinished(const ContentJob& job) {
  SearchMutexes* m = env_.Mutexes;
  SearchRun& run = *env_.Run;
  Guarded(m ? &m->FinishedCountMutex : nullptr, [&] {
    ++run.ThreadsFinished;
    ++run.FilesDone;
  });
  if (env_.Options->ScheduleMethod == 1)
    Guarded(m ? &m->MemoryInUseMutex : nullptr, [&] { run.MemoryInUseKB -= job.MemoryKB; });
  if (job.BigFile) Guarded(m ? &m->BigFileCountMutex : nullptr, [&] { --run.BigFiles; });
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(changeMutex_);
    wake = waiters_ > 0 && Running() <= waitTarget_;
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
  const platform::ReturnCode rc =
      platform::SetPriority(platform::PRTYS_THREAD, platform::PRTYC_IDLETIME, -31);
  if (rc != platform::NO_ERROR)
    ShowError(*owner->env_.Messages,
              FormatText("DosSetPriority error. Returncode is %i.", static_cast<int>(rc)));
  // A finished job goes back to the driver, which frees it: what the driver allocated is freed
  // by the driver, so the threads do not contend for the memory allocator's locks.
  ContentJob done;
  bool haveDone = false;
  for (;;) {
    std::unique_lock<std::mutex> lock(pool->mutex);
    if (haveDone) {
      pool->finished.push_back(std::move(done));
      haveDone = false;
    }
    ++pool->idle;
    pool->work.wait(lock, [&] { return pool->shutdown || !pool->jobs.empty(); });
    --pool->idle;
    if (pool->jobs.empty()) {
      // The owner may be gone once live reaches 0; only the pool is touched from here on.
      --pool->live;
      lock.unlock();
      pool->exited.notify_all();
      return;
    }
    ContentJob job = std::move(pool->jobs.front());
    pool->jobs.pop_front();
    // More work than this worker can take: wake the next one.
    const bool more = !pool->jobs.empty() && pool->idle > 0;
    lock.unlock();
    if (more) pool->work.notify_one();
    SearchFile(owner->env_, job);
    owner->CountFinished(job);
    done = std::move(job);
    haveDone = true;
  }
}

bool ContentScheduler::StartWorkerIfNeeded(platform::ReturnCode& rc, bool& started) {
  started = false;
  {
    std::lock_guard<std::mutex> lock(pool_->mutex);
    if (pool_->idle >= pool_->jobs.size() || pool_->live >= pool_->maxWorkers) return true;
    ++pool_->live;
  }
  std::shared_ptr<Pool> pool = pool_;
  const platform::ThreadId id =
      platform::StartThread([pool, this] { WorkerLoop(pool, this); }, kContentStack, rc);
  if (id != -1) {
    started = true;
    return true;
  }
  std::lock_guard<std::mutex> lock(pool_->mutex);
  --pool_->live;
  return false;
}

bool ContentScheduler::ScheduleFile(ContentJob job) {
  SearchRun& run = *env_.Run;
  SearchMutexes* m = env_.Mutexes;
  const WorkingOptions& options = *env_.Options;
  uint32_t limit = static_cast<uint32_t>(std::max<int32_t>(1, options.ThreadsLimit));
  if (env_.ReplaceOn) limit = std::min<uint32_t>(limit, 5);
  const std::chrono::milliseconds pause(1000);

  // Once the driver has to wait for a free place it waits for a few, so that it is not woken
  // for every single file.
  const uint32_t slack = std::min<uint32_t>(16, limit / 4);
  if (options.ScheduleMethod == 0) {
    while (Running() >= limit && !run.StopRequested()) WaitForChange(pause, limit - 1 - slack);
  } else {
    job.MemoryKB = std::max<uint32_t>(1, static_cast<uint32_t>(job.Size >> 10));
    if (totalMemoryKB_ < job.MemoryKB) {
      job.BigFile = true;
      Guarded(m ? &m->BigFileCountMutex : nullptr, [&] { ++run.BigFiles; });
    }
    for (;;) {
      const uint32_t running = Running();
      if (running < limit &&
          (totalMemoryKB_ > run.MemoryInUseKB.load() + job.MemoryKB ||
           job.Size < static_cast<uint64_t>(static_cast<uint32_t>(options.FileSizeLimit)) ||
           (run.BigFiles.load() == 1 && running == 0) || run.StopRequested()))
        break;
      if (running >= limit) WaitForChange(pause, limit - 1 - slack);
      else if (running > 0) WaitForChange(pause, running - 1);  // room comes with any finish
      else platform::Sleep(static_cast<uint32_t>(pause.count()));
    }
    Guarded(m ? &m->MemoryInUseMutex : nullptr, [&] { run.MemoryInUseKB += job.MemoryKB; });
  }
  auto giveBack = [&] {
    if (options.ScheduleMethod == 1)
      Guarded(m ? &m->MemoryInUseMutex : nullptr, [&] { run.MemoryInUseKB -= job.MemoryKB; });
    if (job.BigFile) Guarded(m ? &m->BigFileCountMutex : nullptr, [&] { --run.BigFiles; });
  };
  if (run.StopRequested()) {
    giveBack();
    return false;
  }
  // Counted before the hand-over, so that the file cannot finish before it has started.
  CountStarted();
  handOver_.push_back(std::move(job));
  if (handOver_.size() >= kHandOverGroup) return Flush();
  return true;
}

bool ContentScheduler::Flush() {
  if (handOver_.empty()) return true;
  bool wake = false;
  std::vector<ContentJob> finished;
  finished.reserve(2 * kHandOverGroup);
  {
    std::lock_guard<std::mutex> lock(pool_->mutex);
    for (ContentJob& job : handOver_) pool_->jobs.push_back(std::move(job));
    wake = pool_->idle > 0;
    finished.swap(pool_->finished);
  }
  handOver_.clear();
  if (wake) pool_->work.notify_one();
  platform::ReturnCode rc = platform::NO_ERROR;
  bool started = true;
  while (started) {
    if (!StartWorkerIfNeeded(rc, started)) break;
  }
  if (rc == platform::NO_ERROR) return true;
  // No thread: when no worker is left, the files handed over are dropped as finished.
  std::deque<ContentJob> dropped;
  {
    std::lock_guard<std::mutex> lock(pool_->mutex);
    if (pool_->live == 0) dropped.swap(pool_->jobs);
  }
  for (const ContentJob& job : dropped) CountFinished(job);
  ShowError(*env_.Messages,
            FormatText("Can't start Thread RC = %i. Increase the THREADS parameterin your "
                       "CONFIG.SYS to the value in the working optionsDialog. Currently are "
                       "there %i threads defined.",
                       static_cast<int>(rc), static_cast<int>(env_.Options->ThreadsLimit)));
  env_.Run->Stops.Search = true;
  return false;
}

void ContentScheduler::WaitForDrive() {
  SearchRun& run = *env_.Run;
  while (run.ThreadsFinished.load() != run.ThreadsStarted.load())
    WaitForChange(std::chrono::milliseconds(50), 0);
  SearchMutexes* m = env_.Mutexes;
  Guarded(m ? &m->StartedCountMutex : nullptr, [&] { run.ThreadsStarted = 0; });
  Guarded(m ? &m->FinishedCountMutex : nullptr, [&] { run.ThreadsFinished = 0; });
}

struct SearchThread::State {
  std::mutex mutex;
  std::condition_variable ended;
  bool active = false;
};

SearchThread::SearchThread() : state_(std::make_shared<State>()) {}

SearchThread::~SearchThread() { Wait(); }

bool SearchThread::StartSearch(SearchServices& s) { return Start(s, false); }

bool SearchThread::StartDirectorySearch(SearchServices& s) { return Start(s, true); }

bool SearchThread::Start(SearchServices& s, bool directories) {
  Wait();
  s.run.Stops.ClearAll();
  s.run.Running = true;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->active = true;
  }
  std::shared_ptr<State> state = state_;
  SearchServices* services = &s;
  platform::ReturnCode rc = platform::NO_ERROR;
  const platform::ThreadId id = platform::StartThread(
      [state, services, directories] {
        if (directories) RunDirectorySearch(*services);
        else RunSearchDriver(*services);
        {
          std::lock_guard<std::mutex> lock(state->mutex);
          state->active = false;
        }
        state->ended.notify_all();
      },
      directories ? 81920 : 163840, rc);
  if (id != -1) return true;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->active = false;
  }
  s.run.Running = false;
  ShowError(s.messages, FormatText(directories ? "Can't start thread DirSearch_Proc. Returncode is %i"
                                               : "Can't start thread Drives_Select_Proc. Returncode is %i",
                                   static_cast<int>(rc)));
  return false;
}

void SearchThread::Wait() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->ended.wait(lock, [this] { return !state_->active; });
}

bool SearchThread::Active() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->active;
}

}  // namespace qob
