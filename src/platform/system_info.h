// System information (DosQuerySysInfo): the index numbers and values the program asks for.
// Figures that no longer fit 32 bits (memory sizes) are clamped there; MemoryFigures gives them
// whole.
#pragma once

#include "platform/return_codes.h"

#include <cstddef>
#include <cstdint>

namespace qob::platform {

inline constexpr std::uint32_t QSV_MAX_PATH_LENGTH = 1;
inline constexpr std::uint32_t QSV_MAX_TEXT_SESSIONS = 2;
inline constexpr std::uint32_t QSV_MAX_PM_SESSIONS = 3;
inline constexpr std::uint32_t QSV_MAX_VDM_SESSIONS = 4;
inline constexpr std::uint32_t QSV_BOOT_DRIVE = 5; // 1 = A:; here always 3 (C:)
inline constexpr std::uint32_t QSV_DYN_PRI_VARIATION = 6;
inline constexpr std::uint32_t QSV_MAX_WAIT = 7;
inline constexpr std::uint32_t QSV_MIN_SLICE = 8;
inline constexpr std::uint32_t QSV_MAX_SLICE = 9;
inline constexpr std::uint32_t QSV_PAGE_SIZE = 10;
inline constexpr std::uint32_t QSV_VERSION_MAJOR = 11;    // 20
inline constexpr std::uint32_t QSV_VERSION_MINOR = 12;    // 45
inline constexpr std::uint32_t QSV_VERSION_REVISION = 13; // 0
inline constexpr std::uint32_t QSV_MS_COUNT = 14;         // milliseconds since boot (wraps)
inline constexpr std::uint32_t QSV_TIME_LOW = 15;         // seconds since 1970, low 32 bits
inline constexpr std::uint32_t QSV_TIME_HIGH = 16;
inline constexpr std::uint32_t QSV_TOTPHYSMEM = 17;  // bytes of physical memory
inline constexpr std::uint32_t QSV_TOTRESMEM = 18;   // bytes resident (in use, not reclaimable)
inline constexpr std::uint32_t QSV_TOTAVAILMEM = 19; // bytes available to all processes
inline constexpr std::uint32_t QSV_MAXPRMEM = 20;    // largest private allocation possible
inline constexpr std::uint32_t QSV_MAXSHMEM = 21;    // largest shared allocation possible
inline constexpr std::uint32_t QSV_TIMER_INTERVAL = 22;
inline constexpr std::uint32_t QSV_MAX_COMP_LENGTH = 23;
inline constexpr std::uint32_t QSV_MAX = QSV_MAX_COMP_LENGTH;

inline constexpr std::uint32_t kBootDrive = 3;

// Fills values[0 .. last-first] with the figures first..last. ERROR_INVALID_PARAMETER when
// first is 0, first > last or last > QSV_MAX; ERROR_BUFFER_OVERFLOW when count is too small.
ReturnCode QuerySysInfo(std::uint32_t first, std::uint32_t last, std::uint32_t* values,
                        std::size_t count);

// The five memory figures in bytes, unclamped (from /proc/meminfo, sysinfo and the process's
// address-space limit).
struct MemoryFigures {
    std::uint64_t totalPhysical = 0;  // QSV_TOTPHYSMEM: MemTotal
    std::uint64_t totalResident = 0;  // QSV_TOTRESMEM: MemTotal - MemAvailable
    std::uint64_t totalAvailable = 0; // QSV_TOTAVAILMEM: MemAvailable + SwapFree
    std::uint64_t maxPrivate = 0;     // QSV_MAXPRMEM: the above, within RLIMIT_AS
    std::uint64_t maxShared = 0;      // QSV_MAXSHMEM: the above, within kernel.shmmax
};
ReturnCode QueryMemoryFigures(MemoryFigures& figures);

// The page size in bytes.
std::uint32_t PageSize();

} // namespace qob::platform
