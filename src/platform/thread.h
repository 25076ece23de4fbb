// Threads (the runtime's thread start call), thread priorities and sleeps.
#pragma once

#include "platform/return_codes.h"

#include <cstddef>
#include <cstdint>
#include <functional>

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
