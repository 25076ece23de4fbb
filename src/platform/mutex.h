// Mutex semaphores and the program's request protocol: a request waits at most 10000 ms; on a
// timeout the thread sleeps 1000 ms and asks again; a mutex is released only after a request
// that succeeded. The owner may request again (the mutex counts its requests).
#pragma once

#include "platform/return_codes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace qob::platform {

inline constexpr std::uint32_t SEM_INDEFINITE_WAIT = 0xFFFFFFFF;
inline constexpr std::uint32_t SEM_IMMEDIATE_RETURN = 0;

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Waits at most timeoutMs (SEM_INDEFINITE_WAIT: forever). NO_ERROR or ERROR_TIMEOUT.
    ReturnCode Request(std::uint32_t timeoutMs);

    // NO_ERROR, or ERROR_NOT_OWNER when the calling thread does not hold it.
    ReturnCode Release();

    // True when the calling thread holds it.
    bool IsOwnedByCaller() const;

private:
    std::recursive_timed_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    std::uint32_t depth_ = 0; // touched only by the owner
};

// The waits of the request protocol, for the whole process; tests make them short. Returns
// the timings it replaces.
struct RequestTimings {
    std::chrono::milliseconds wait{10000};
    std::chrono::milliseconds pause{1000};
};
RequestTimings SetRequestTimings(RequestTimings timings);
RequestTimings GetRequestTimings();

// Requests with the protocol: returns NO_ERROR once held, or the first code other than
// ERROR_TIMEOUT. attempts (when given) receives the number of requests made; afterTimeout (when
// given) is called on the requesting thread after each request that timed out, with the number
// of requests made so far, before the pause.
ReturnCode RequestMutex(Mutex& mutex, std::uint32_t* attempts = nullptr,
                        const std::function<void(std::uint32_t)>& afterTimeout = {});

// Requests with the protocol, but a request that finds the mutex taken first tries again for
// some microseconds: for a mutex each thread holds only briefly, where going to sleep and being
// woken again costs the waiting thread more than the wait (and may leave its core idle).
ReturnCode RequestMutexBriefly(Mutex& mutex);

// For MutexLock: a mutex each thread holds only briefly (see RequestMutexBriefly).
struct BrieflyHeld {};

// Holds a mutex for a scope with the protocol; releases only when the request succeeded.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : mutex_(mutex), rc_(RequestMutex(mutex)) {}
    MutexLock(Mutex& mutex, BrieflyHeld) : mutex_(mutex), rc_(RequestMutexBriefly(mutex)) {}
    ~MutexLock() {
        if (rc_ == NO_ERROR) mutex_.Release();
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    bool Owns() const { return rc_ == NO_ERROR; }
    ReturnCode Rc() const { return rc_; }

private:
    Mutex& mutex_;
    ReturnCode rc_;
};

} // namespace qob::platform
