// Threads over pthreads, priorities as nice values, sleeps.
#include "platform/thread.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace qob::platform {
namespace {

// Runs bodies on pthreads under small ids of its own and turns priorities into nice values.
// StartThread and OwnedThread::Start both go through Launch, which draws an id from gNextId and
// passes it with the body in a heap-allocated Start; Trampoline takes that over on the new thread
// and sets tCurrentId before the body runs. An OwnedThread holds a joinable thread until Join,
// while a detached one is not waited for. SetPriority uses the kernel's ids instead of these.
std::atomic<ThreadId> gNextId{2};
thread_local ThreadId tCurrentId = 1;

struct Start {
    std::function<void()> body;
    ThreadId id;
};

void* Trampoline(void* argument) {
    std::unique_ptr<Start> start(static_cast<Start*>(argument));
    tCurrentId = start->id;
    start->body();
    return nullptr;
}

ReturnCode FromPthreadError(int error) {
    switch (error) {
    case EAGAIN:
        return ERROR_MAX_THRD_REACHED;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EPERM:
        return ERROR_ACCESS_DENIED;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// The nice value a class and delta stand for; larger deltas mean more urgency.
int NiceOf(std::uint32_t priorityClass, int delta, int current) {
    switch (priorityClass) {
    case PRTYC_IDLETIME:
        // Multiplying before dividing keeps the steps in integers: delta 0 gives 19 - 124 / 62 =
        // 17.
        return 19 - (delta + 31) * 4 / 62; // 15..19
    case PRTYC_REGULAR:
        // Division truncates toward zero, so deltas from -6 to 6 give 0, and 7 gives -35 / 31 =
        // -1.
        return -delta * 5 / 31; // -5..5
    case PRTYC_FOREGROUNDSERVER:
        return -5 - (delta + 31) * 5 / 62; // -10..-5
    case PRTYC_TIMECRITICAL:
        return -10 - (delta + 31) * 10 / 62; // -20..-10
    default:
        // PRTYC_NOCHANGE ends up here and shifts the present value: at 17, delta -31 asks for 22
        // and is held at 19.
        return std::clamp(current - delta * 5 / 31, -20, 19);
    }
}

// Starts body with the stack asked for (detached, or joinable into thread).
ThreadId Launch(std::function<void()> body, std::size_t stackSize, bool detached, pthread_t& thread,
                ReturnCode& rc) {
    if (!body) {
        rc = ERROR_INVALID_PARAMETER;
        return -1;
    }
    const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    std::size_t stack = std::max(stackSize, kMinimumStackSize);
    // Rounded up to whole pages, as some systems reject other stack sizes: with 4096-byte pages,
    // 1048577 becomes 1052672.
    stack = (stack + page - 1) / page * page;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes,
                                detached ? PTHREAD_CREATE_DETACHED : PTHREAD_CREATE_JOINABLE);
    int error = pthread_attr_setstacksize(&attributes, stack);
    auto start = std::make_unique<Start>(Start{std::move(body), gNextId.fetch_add(1)});
    // Read before the thread exists: Trampoline frees the Start, perhaps before pthread_create has
    // returned here.
    const ThreadId id = start->id;
    if (error == 0) error = pthread_create(&thread, &attributes, Trampoline, start.get());
    pthread_attr_destroy(&attributes);
    // No thread took the Start in this case, so the unique_ptr still frees it. The id drawn for it
    // is not used again.
    if (error != 0) {
        rc = FromPthreadError(error);
        return -1;
    }
    start.release(); // the thread owns it now
    rc = NO_ERROR;
    return id;
}

} // namespace

ThreadId StartThread(std::function<void()> body, std::size_t stackSize, ReturnCode& rc) {
    pthread_t thread;
    return Launch(std::move(body), stackSize, true, thread, rc);
}

OwnedThread::~OwnedThread() {
    Join();
}

OwnedThread::OwnedThread(OwnedThread&& other) noexcept
    : thread_(other.thread_), joinable_(other.joinable_), id_(other.id_) {
    // Only one object may join the thread; with the flag cleared, the source's destructor does
    // nothing.
    other.joinable_ = false;
    other.id_ = -1;
}

OwnedThread& OwnedThread::operator=(OwnedThread&& other) noexcept {
    if (this != &other) {
        // Waits for the thread held so far, whose handle is overwritten next and could not be
        // joined afterwards.
        Join();
        thread_ = other.thread_;
        joinable_ = other.joinable_;
        id_ = other.id_;
        other.joinable_ = false;
        other.id_ = -1;
    }
    return *this;
}

ReturnCode OwnedThread::Start(std::function<void()> body, std::size_t stackSize) {
    // Launch writes the new handle straight into thread_, so an earlier thread must be joined
    // before that.
    Join();
    ReturnCode rc = NO_ERROR;
    const ThreadId id = Launch(std::move(body), stackSize, false, thread_, rc);
    if (id == -1) return rc;
    joinable_ = true;
    id_ = id;
    return NO_ERROR;
}

void OwnedThread::Join() {
    // Lets Join be called repeatedly; joining the same pthread twice is undefined.
    if (!joinable_) return;
    pthread_join(thread_, nullptr);
    joinable_ = false;
}

ThreadId CurrentThreadId() {
    return tCurrentId;
}

ReturnCode SetPriority(std::uint32_t scope, std::uint32_t priorityClass, int delta, ThreadId id) {
    if (scope > PRTYS_THREAD || priorityClass > PRTYC_FOREGROUNDSERVER || delta < -31 || delta > 31)
        return ERROR_INVALID_PARAMETER;
    if (scope == PRTYS_THREAD && id != 0 && id != CurrentThreadId()) return ERROR_INVALID_PARAMETER;
    // On Linux a nice value belongs to one thread: the calling thread's id names it.
    const id_t who =
        scope == PRTYS_THREAD ? static_cast<id_t>(gettid()) : static_cast<id_t>(getpid());
    // -1 is also a valid nice value, so only errno, cleared beforehand, shows whether getpriority
    // failed.
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, who);
    if (current == -1 && errno != 0) return NO_ERROR;
    const int wanted = NiceOf(priorityClass, delta, current);
    if (wanted != current && setpriority(PRIO_PROCESS, who, wanted) != 0) {
        // Raising needs privileges an ordinary user lacks: go as far as the limit allows.
        rlimit limit{};
        if (wanted < current && getrlimit(RLIMIT_NICE, &limit) == 0 &&
            limit.rlim_cur != RLIM_INFINITY) {
            // RLIMIT_NICE counts down from 20: a limit of 25 allows nice -5. A limit of 0 gives
            // 20, which is not below any current value, so nothing is changed.
            const int floor = 20 - static_cast<int>(limit.rlim_cur);
            if (floor < current) setpriority(PRIO_PROCESS, who, std::max(wanted, floor));
        }
    }
    return NO_ERROR;
}

void Sleep(std::uint32_t milliseconds) {
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace qob::platform
