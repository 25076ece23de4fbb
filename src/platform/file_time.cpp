// Packing and unpacking of FDATE / FTIME values.
#include "platform/file_time.h"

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

FileDateTime FileDateTimeFromUnix(std::time_t seconds) {
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return seconds < 0 ? kEarliestFileDateTime : kLatestFileDateTime;
    return PackFileDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec});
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

}  // namespace qob::platform
