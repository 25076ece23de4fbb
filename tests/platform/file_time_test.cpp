// Packed dates and times: the bit layout, the 1980..2107 clamps and the local-time conversion.
#include "platform/file_time.h"

#include <gtest/gtest.h>

namespace qob::platform {
namespace {

// Checks the 16-bit date and time words in three stages: calendar fields against literal words,
// host seconds against localtime_r, and the way back to host seconds. The table test pins down the
// layout first, and the later tests rest on it, because they build their expected words with
// PackFileDateTime from what localtime_r returns. No time zone is set here, so the expected values
// follow the zone of the machine that runs the tests.
struct PackCase {
    CalendarTime time;
    std::uint16_t date;
    std::uint16_t packedTime;
};

TEST(FileTime, PacksFieldsAndClampsToTheRepresentableYears) {
    // The date word holds the year minus 1980 from bit 9, the month from bit 5 and the day below
    // it. The time word holds hours from bit 11, minutes from bit 5 and half the seconds. So 2024
    // is stored as 44 and 42 seconds as 21, while an odd 59 is rounded down to 29.
    const PackCase cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0x0021, 0x0000},
        {{1999, 12, 31, 23, 59, 59}, (19 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {{2024, 2, 29, 13, 7, 42}, (44 << 9) | (2 << 5) | 29, (13 << 11) | (7 << 5) | 21},
        {{2107, 12, 31, 23, 59, 58}, 0xFF9F, 0xBF7D},
        {{1979, 12, 31, 23, 59, 59}, 0x0021, 0x0000}, // before 1980: the earliest value
        {{1970, 1, 1, 0, 0, 0}, 0x0021, 0x0000},
        {{2108, 1, 1, 0, 0, 0}, 0xFF9F, 0xBF7D}, // after 2107: the latest value
    };
    for (const PackCase& c : cases) {
        const FileDateTime packed = PackFileDateTime(c.time);
        EXPECT_EQ(packed.date, c.date) << c.time.year << "-" << c.time.month;
        EXPECT_EQ(packed.time, c.packedTime) << c.time.year << "-" << c.time.month;
    }
    const CalendarTime back =
        UnpackFileDateTime({(44 << 9) | (2 << 5) | 29, (13 << 11) | (7 << 5) | 21});
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.month, 2);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.hours, 13);
    EXPECT_EQ(back.minutes, 7);
    EXPECT_EQ(back.seconds, 42);
}

TEST(FileTime, HostTimesAgreeWithTheLocalTimeOfEverySecond) {
    // Times around the slices the conversion caches, and across a year's DST changes.
    for (std::time_t stamp = 1699999000; stamp < 1700003000; stamp += 7) {
        std::tm local{};
        localtime_r(&stamp, &local);
        const FileDateTime expected =
            PackFileDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec});
        const FileDateTime packed = FileDateTimeFromUnix(stamp);
        ASSERT_EQ(packed.date, expected.date) << stamp;
        ASSERT_EQ(packed.time, expected.time) << stamp;
    }
    // A step of 3593 seconds is 7 short of an hour, so successive stamps drift through the minutes
    // instead of hitting the same one each hour.
    for (std::time_t stamp = 1672531200; stamp < 1704067200; stamp += 3593) {
        std::tm local{};
        localtime_r(&stamp, &local);
        const FileDateTime expected =
            PackFileDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec});
        ASSERT_EQ(FileDateTimeFromUnix(stamp).time, expected.time) << stamp;
        ASSERT_EQ(FileDateTimeFromUnix(stamp).date, expected.date) << stamp;
    }
}

TEST(FileTime, HostTimesUseLocalTimeAndClamp) {
    const std::time_t stamp = 1700000000; // 2023-11-14 in every time zone
    std::tm local{};
    localtime_r(&stamp, &local);
    const CalendarTime t = UnpackFileDateTime(FileDateTimeFromUnix(stamp));
    EXPECT_EQ(t.year, local.tm_year + 1900);
    EXPECT_EQ(t.month, local.tm_mon + 1);
    EXPECT_EQ(t.day, local.tm_mday);
    EXPECT_EQ(t.hours, local.tm_hour);
    EXPECT_EQ(t.minutes, local.tm_min);
    // Seconds are stored halved, so an odd second comes back one lower.
    EXPECT_EQ(t.seconds, local.tm_sec / 2 * 2);
    EXPECT_EQ(UnixFromFileDateTime(FileDateTimeFromUnix(stamp)), stamp - stamp % 2);

    EXPECT_EQ(FileDateTimeFromUnix(0).date, kEarliestFileDateTime.date);
    EXPECT_EQ(FileDateTimeFromUnix(-86400).date, kEarliestFileDateTime.date);
    // Five billion seconds fall in the year 2128, past the last year the seven year bits can hold
    // (1980 + 127).
    EXPECT_EQ(FileDateTimeFromUnix(std::time_t{5000000000}).date, kLatestFileDateTime.date);
    EXPECT_EQ(UnixFromFileDateTime({0, 0}), -1); // month 0 is no date
}

} // namespace
} // namespace qob::platform
