// Packing and unpacking of FDATE / FTIME values.
#include "platform/file_time.h"

#include <cstddef>

namespace qob::platform {

FileDateTime PackFileDateTime(const CalendarTime& t) {
    if (t.year < 1980) return kEarliestFileDateTime;
    if (t.year > 2107) return kLatestFileDateTime;
    FileDateTime packed;
    packed.date = static_cast<std::uint16_t>(((t.year - 1980) << 9) | ((t.month & 0x0F) << 5) |
                                             (t.day & 0x1F));
    packed.time = static_cast<std::uint16_t>(((t.hours & 0x1F) << 11) | ((t.minutes & 0x3F) << 5) |
                                             ((t.seconds / 2) & 0x1F));
    return packed;
}

CalendarTime UnpackFileDateTime(FileDateTime packed) {
    CalendarTime t;
    t.year = 1980 + (packed.date >> 9);
    t.month = (packed.date >> 5) & 0x0F;
    t.day = packed.date & 0x1F;
    t.hours = packed.time >> 11;
    t.minutes = (packed.time >> 5) & 0x3F;
    t.seconds = (packed.time & 0x1F) * 2;
    return t;
}

namespace {

// Local-time conversion is the costly part of listing a directory. Since 1980 every zone's offset
// and every change of it fall on a multiple of 15 minutes, so within one 15-minute slice of host
// time the local time only runs on: one conversion per slice is enough.
constexpr std::time_t kSlice = 900;

struct SliceCache {
    std::time_t slice = -1;
    std::tm start{};
};

FileDateTime PackLocal(const std::tm& local) {
    return PackFileDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec});
}

} // namespace

FileDateTime FileDateTimeFromUnix(std::time_t seconds) {
    if (seconds < 0) return kEarliestFileDateTime;
    thread_local SliceCache cache[64];
    const std::time_t slice = seconds / kSlice;
    SliceCache& entry = cache[static_cast<std::size_t>(slice) % 64];
    if (entry.slice != slice) {
        const std::time_t start = slice * kSlice;
        if (!localtime_r(&start, &entry.start)) {
            entry.slice = -1;
            return kLatestFileDateTime;
        }
        entry.slice = slice;
        if (entry.start.tm_sec != 0 || entry.start.tm_min % 15 != 0) {
            // An offset off the 15-minute grid (before 1980): convert this time on its own.
            entry.slice = -1;
            std::tm local{};
            if (!localtime_r(&seconds, &local)) return kLatestFileDateTime;
            return PackLocal(local);
        }
    }
    std::tm local = entry.start;
    const int offset = static_cast<int>(seconds - slice * kSlice);
    local.tm_min += offset / 60;
    local.tm_sec = offset % 60;
    return PackLocal(local);
}

std::time_t UnixFromFileDateTime(FileDateTime packed) {
    const CalendarTime t = UnpackFileDateTime(packed);
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hours > 23 || t.minutes > 59 ||
        t.seconds > 59)
        return -1;
    std::tm local{};
    local.tm_year = t.year - 1900;
    local.tm_mon = t.month - 1;
    local.tm_mday = t.day;
    local.tm_hour = t.hours;
    local.tm_min = t.minutes;
    local.tm_sec = t.seconds;
    local.tm_isdst = -1;
    return mktime(&local);
}

} // namespace qob::platform
