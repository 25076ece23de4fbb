// System information and the memory figures.
#include "platform/system_info.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace qob::platform {
namespace {

// Answers queries for a range of numbered system values, some fixed and some read from the host.
// QuerySysInfo checks the range, has QueryMemoryFigures read the memory figures if the range
// touches them, and then lets Figure give each value. The memory figures are 64-bit byte counts,
// and this function limits them to 32 bits: 8 GB is reported as 0xFFFFFFFF instead of wrapping to
// 0.
std::uint32_t Clamp32(std::uint64_t value) {
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

// An index without a case gives 0, not an error. The memory cases rely on the caller having filled
// in the figures.
std::uint32_t Figure(std::uint32_t index, const MemoryFigures& memory) {
    switch (index) {
    case QSV_MAX_PATH_LENGTH:
        return 260;
    case QSV_MAX_TEXT_SESSIONS:
        return 16;
    case QSV_MAX_PM_SESSIONS:
        return 16;
    case QSV_MAX_VDM_SESSIONS:
        return 0;
    case QSV_BOOT_DRIVE:
        return kBootDrive;
    case QSV_DYN_PRI_VARIATION:
        return 1;
    case QSV_MAX_WAIT:
        return 3;
    case QSV_MIN_SLICE:
        return 32;
    case QSV_MAX_SLICE:
        return 248;
    case QSV_PAGE_SIZE:
        return PageSize();
    case QSV_VERSION_MAJOR:
        return 20;
    case QSV_VERSION_MINOR:
        return 45;
    case QSV_VERSION_REVISION:
        return 0;
    case QSV_MS_COUNT: {
        timespec now{};
        // CLOCK_BOOTTIME also counts time spent suspended. The cast below keeps the low 32 bits,
        // so the count starts again at 0 after about 49.7 days.
        clock_gettime(CLOCK_BOOTTIME, &now);
        const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                                 static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
        return static_cast<std::uint32_t>(ms);
    }
    case QSV_TIME_LOW:
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
    case QSV_TIME_HIGH:
        // The upper half of the 64-bit time, which stays 0 until the year 2106.
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)) >> 32);
    case QSV_TOTPHYSMEM:
        return Clamp32(memory.totalPhysical);
    case QSV_TOTRESMEM:
        return Clamp32(memory.totalResident);
    case QSV_TOTAVAILMEM:
        return Clamp32(memory.totalAvailable);
    case QSV_MAXPRMEM:
        return Clamp32(memory.maxPrivate);
    case QSV_MAXSHMEM:
        return Clamp32(memory.maxShared);
    case QSV_TIMER_INTERVAL:
        return 310;
    case QSV_MAX_COMP_LENGTH:
        return 255;
    }
    return 0;
}

// Values in kB of the named lines of /proc/meminfo.
bool ReadMemInfo(std::uint64_t& total, std::uint64_t& available, std::uint64_t& swapFree) {
    std::ifstream in("/proc/meminfo");
    if (!in) return false;
    bool haveTotal = false, haveAvailable = false;
    std::string key;
    std::uint64_t value = 0;
    std::string unit;
    while (in >> key >> value) {
        // Takes the rest of the line, such as " kB", so that the next read starts at a key, also
        // for lines without a unit.
        std::getline(in, unit);
        if (key == "MemTotal:")
            total = value, haveTotal = true;
        else if (key == "MemAvailable:")
            available = value, haveAvailable = true;
        else if (key == "SwapFree:")
            swapFree = value;
    }
    // SwapFree may be missing: the caller's value, 0 here, then stands. The other two are
    // required.
    return haveTotal && haveAvailable;
}

std::uint64_t ReadShmMax() {
    std::ifstream in("/proc/sys/kernel/shmmax");
    std::uint64_t value = 0;
    if (in >> value) return value;
    // No readable limit counts as no limit, so the minimum taken by the caller is decided by the
    // available memory.
    return UINT64_MAX;
}

} // namespace

std::uint32_t PageSize() {
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure; 4096 is used then.
    return size > 0 ? static_cast<std::uint32_t>(size) : 4096;
}

ReturnCode QueryMemoryFigures(MemoryFigures& figures) {
    std::uint64_t totalKB = 0, availableKB = 0, swapFreeKB = 0;
    if (ReadMemInfo(totalKB, availableKB, swapFreeKB)) {
        figures.totalPhysical = totalKB * 1024;
        // Capped at the total so that the unsigned subtraction below cannot wrap. A total of 8000
        // kB with 3000 kB available gives 5000 kB resident.
        const std::uint64_t available = std::min(availableKB, totalKB) * 1024;
        figures.totalResident = figures.totalPhysical - available;
        figures.totalAvailable = available + swapFreeKB * 1024;
    } else {
        struct sysinfo info {};
        if (sysinfo(&info) != 0) return ERROR_GEN_FAILURE;
        // The sysinfo counts are in units of mem_unit bytes; a unit of 0 is taken as single bytes.
        const std::uint64_t unit = info.mem_unit ? info.mem_unit : 1;
        figures.totalPhysical = info.totalram * unit;
        const std::uint64_t available = (info.freeram + info.bufferram) * unit;
        figures.totalResident = figures.totalPhysical - std::min(available, figures.totalPhysical);
        figures.totalAvailable = available + info.freeswap * unit;
    }
    figures.maxPrivate = figures.totalAvailable;
    // A limit on the process's address space lowers the private figure; an unlimited or unreadable
    // one leaves it at the available memory.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        figures.maxPrivate = std::min<std::uint64_t>(figures.maxPrivate, limit.rlim_cur);
    figures.maxShared = std::min(figures.totalAvailable, ReadShmMax());
    return NO_ERROR;
}

ReturnCode QuerySysInfo(std::uint32_t first, std::uint32_t last, std::uint32_t* values,
                        std::size_t count) {
    // Indexes start at 1. The order of first and last must be checked before the count below,
    // where last - first would wrap.
    if (first == 0 || first > last || last > QSV_MAX || !values) return ERROR_INVALID_PARAMETER;
    // Both ends count: indexes 5 to 7 need three values, with index 5 in values[0].
    if (count < last - first + 1) return ERROR_BUFFER_OVERFLOW;
    MemoryFigures memory;
    // True when the range overlaps the memory indexes at all. Other queries skip the reading, and
    // so cannot fail because of it.
    if (last >= QSV_TOTPHYSMEM && first <= QSV_MAXSHMEM) {
        if (const ReturnCode rc = QueryMemoryFigures(memory); rc != NO_ERROR) return rc;
    }
    for (std::uint32_t index = first; index <= last; ++index)
        values[index - first] = Figure(index, memory);
    return NO_ERROR;
}

} // namespace qob::platform
