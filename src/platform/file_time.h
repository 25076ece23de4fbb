// Packed file dates and times (FDATE / FTIME) as directory entries carry them.
// FDATE: day bits 0-4, month bits 5-8, years since 1980 bits 9-15.
// FTIME: seconds / 2 bits 0-4, minutes bits 5-10, hours bits 11-15.
#pragma once

#include <cstdint>
#include <ctime>

namespace qob::platform {

struct FileDateTime {
    std::uint16_t date = 0; // FDATE
    std::uint16_t time = 0; // FTIME
};

// The three packed date and time pairs of a file, in the order a directory entry carries
// them. One record, so that whoever keeps a file's dates copies them at once.
struct FileDates {
    std::uint16_t fdateCreation = 0; // birth time, or the last write when the host has none
    std::uint16_t ftimeCreation = 0;
    std::uint16_t fdateLastAccess = 0;
    std::uint16_t ftimeLastAccess = 0;
    std::uint16_t fdateLastWrite = 0;
    std::uint16_t ftimeLastWrite = 0;

    // kind: 0 the last write, 1 the last access, 2 the creation.
    FileDateTime Of(int kind) const {
        if (kind == 1) return {fdateLastAccess, ftimeLastAccess};
        if (kind == 2) return {fdateCreation, ftimeCreation};
        return {fdateLastWrite, ftimeLastWrite};
    }
};

// Broken-down date and time, with ordinary values (year 1999, month 1-12, day 1-31).
struct CalendarTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// The earliest and latest moments a packed value can hold: 1980-01-01 00:00:00 and
// 2107-12-31 23:59:58.
inline constexpr FileDateTime kEarliestFileDateTime{0x0021, 0x0000};
inline constexpr FileDateTime kLatestFileDateTime{0xFF9F, 0xBF7D};

// Packs a calendar time; earlier than 1980 gives the earliest value, later than 2107 the
// latest. Odd seconds are rounded down.
FileDateTime PackFileDateTime(const CalendarTime& time);

// Unpacks both parts (no validation; a zero date reads as 1980-00-00).
CalendarTime UnpackFileDateTime(FileDateTime packed);

// The packed value of a host time stamp in local time, clamped as above.
FileDateTime FileDateTimeFromUnix(std::time_t seconds);

// The host time stamp (local time) of a packed value; -1 when it is not a valid date.
std::time_t UnixFromFileDateTime(FileDateTime packed);

} // namespace qob::platform
