// Threads (the runtime's thread start call, detached or owned and joined), thread priorities
// and sleeps.
#pragma once

#include "platform/return_codes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <pthread.h>

namespace qob::platform {

using ThreadId = int;

// Stacks are never smaller than this: the sizes the program asks for were chosen for another
// compiler and runtime, and the host's C++ runtime (and the sanitizer builds) need more. Only
// the pages a thread touches are ever committed.
inline constexpr std::size_t kMinimumStackSize = 1024 * 1024;

// Starts body on a new detached thread with at least stackSize bytes of stack. Returns the
// thread's id (a small number, 2 and up; 1 is the main thread) or -1, with the reason in rc
// (ERROR_MAX_THRD_REACHED, ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER).
ThreadId StartThread(std::function<void()> body, std::size_t stackSize, ReturnCode& rc);

// A thread its owner waits for: Join, the destructor and a move onto it return only once the
// body has ended. The owner is one thread; the body must not wait for that thread while the
// owner may be waiting for it.
class OwnedThread {
public:
    OwnedThread() = default;
    ~OwnedThread();
    OwnedThread(OwnedThread&& other) noexcept;
    OwnedThread& operator=(OwnedThread&& other) noexcept;
    OwnedThread(const OwnedThread&) = delete;
    OwnedThread& operator=(const OwnedThread&) = delete;

    // Starts body on a new thread with at least stackSize bytes of stack (after joining one
    // started before). NO_ERROR, or the reason as StartThread gives it; nothing runs then.
    ReturnCode Start(std::function<void()> body, std::size_t stackSize);
    // Whether a started thread has not been joined yet.
    bool Joinable() const { return joinable_; }
    // Waits until the body has ended; nothing when no thread was started.
    void Join();
    // The thread's id (as StartThread gives it), -1 when none was started.
    ThreadId Id() const { return id_; }

private:
    pthread_t thread_{};
    bool joinable_ = false;
    ThreadId id_ = -1;
};

// The id of the calling thread (1 for a thread not started with StartThread).
ThreadId CurrentThreadId();

inline constexpr std::uint32_t PRTYS_PROCESS = 0;
inline constexpr std::uint32_t PRTYS_PROCESSTREE = 1;
inline constexpr std::uint32_t PRTYS_THREAD = 2;

inline constexpr std::uint32_t PRTYC_NOCHANGE = 0;
inline constexpr std::uint32_t PRTYC_IDLETIME = 1;
inline constexpr std::uint32_t PRTYC_REGULAR = 2;
inline constexpr std::uint32_t PRTYC_TIMECRITICAL = 3;
inline constexpr std::uint32_t PRTYC_FOREGROUNDSERVER = 4;

// Sets the priority of the calling thread (scope PRTYS_THREAD, id 0) or of the process:
// class and delta (-31..31) become a host nice value. Changes the host forbids an ordinary user
// (raising) are done as far as allowed and still give NO_ERROR. ERROR_INVALID_PARAMETER for a
// bad scope, class or delta.
ReturnCode SetPriority(std::uint32_t scope, std::uint32_t priorityClass, int delta,
                       ThreadId id = 0);

// Sleeps at least milliseconds (DosSleep); 0 gives up the rest of the time slice.
void Sleep(std::uint32_t milliseconds);

} // namespace qob::platform
