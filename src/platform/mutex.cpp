// Mutex semaphores and the request protocol.
#include "platform/mutex.h"

namespace qob::platform {
namespace {

// Wraps a recursive timed mutex with a record of its owner, and puts a retrying request loop on
// top. Request records the owner only once the lock is got, and Release checks that record before
// it touches the lock. RequestMutex reads the process-wide timings anew for each try, so a change
// also reaches threads already waiting in the loop.
std::atomic<long long> gWaitMs{10000};
std::atomic<long long> gPauseMs{1000};

// Tries of a brief request before it waits (each try and pause some tens of nanoseconds).
constexpr int kBriefTries = 500;

inline void Pause() {
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

} // namespace

ReturnCode Mutex::Request(std::uint32_t timeoutMs) {
    if (timeoutMs == SEM_INDEFINITE_WAIT)
        mutex_.lock();
    else if (timeoutMs == SEM_IMMEDIATE_RETURN
                 ? !mutex_.try_lock()
                 : !mutex_.try_lock_for(std::chrono::milliseconds(timeoutMs)))
        return ERROR_TIMEOUT;
    const std::thread::id self = std::this_thread::get_id();
    // Only the holder stores its own id here, so finding it means a nested request; depth_ needs
    // no atomic because the lock is already held.
    if (owner_.load() == self) {
        ++depth_;
    } else {
        owner_.store(self);
        depth_ = 1;
    }
    return NO_ERROR;
}

ReturnCode Mutex::Release() {
    if (owner_.load() != std::this_thread::get_id()) return ERROR_NOT_OWNER;
    // After two nested requests depth_ is 2, so the second release clears the owner. That must
    // come before the unlock: done later, it could wipe out the id of a thread that had just taken
    // the mutex.
    if (--depth_ == 0) owner_.store(std::thread::id{});
    mutex_.unlock();
    return NO_ERROR;
}

bool Mutex::IsOwnedByCaller() const {
    return owner_.load() == std::this_thread::get_id();
}

RequestTimings SetRequestTimings(RequestTimings timings) {
    const RequestTimings previous{
        std::chrono::milliseconds(gWaitMs.exchange(timings.wait.count())),
        std::chrono::milliseconds(gPauseMs.exchange(timings.pause.count()))};
    return previous;
}

RequestTimings GetRequestTimings() {
    return {std::chrono::milliseconds(gWaitMs.load()), std::chrono::milliseconds(gPauseMs.load())};
}

ReturnCode RequestMutex(Mutex& mutex, std::uint32_t* attempts,
                        const std::function<void(std::uint32_t)>& afterTimeout) {
    std::uint32_t tries = 0;
    ReturnCode rc;
    while (true) {
        const RequestTimings timings = GetRequestTimings();
        ++tries;
        rc = mutex.Request(static_cast<std::uint32_t>(timings.wait.count()));
        if (rc != ERROR_TIMEOUT) break;
        if (afterTimeout) afterTimeout(tries);
        std::this_thread::sleep_for(timings.pause);
    }
    if (attempts) *attempts = tries;
    return rc;
}

ReturnCode RequestMutexBriefly(Mutex& mutex) {
    for (int k = 0; k < kBriefTries; ++k) {
        if (mutex.Request(SEM_IMMEDIATE_RETURN) == NO_ERROR) return NO_ERROR;
        Pause();
    }
    // Still taken after the spin: from here the thread sleeps in the timed wait.
    return RequestMutex(mutex);
}

} // namespace qob::platform
