// National date and time settings (from the host locale) and the texts built from them: the
// date-and-time stamp of reports and generated files, and the short date and time of a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qob {

// The values the system profile kept under "PM_National"; here they come from the locale.
struct NationalSettings {
    uint16_t dateOrder = 1;   // "iDate": 0 month-day-year, 1 day-month-year, 2 year-month-day
    char dateSeparator = '.'; // "sDate"
    char timeSeparator = ':'; // "sTime"
    int16_t clock24 = 1;      // "iTime": 0 gives the 12-hour suffix "AM"/"PM"
};

// The settings a locale's date and time formats (nl_langinfo D_FMT and T_FMT) stand for. An
// empty or white-space date separator reads as "/". A separator is taken only when it is a
// character of one byte (any byte when singleByteCharacters, else ASCII); one that is part of
// a longer character gives the default "." or ":".
NationalSettings NationalSettingsFromFormats(std::string_view dateFormat,
                                             std::string_view timeFormat,
                                             bool singleByteCharacters = false);

// Reads the settings from the host locale (the environment's LC_TIME; the "C" locale in any
// encoding and "POSIX" have no national settings and give the defaults), or from the override, and
// keeps them as the last read settings.
NationalSettings ReadNationalSettings();
// The settings as last read (read first when none were).
NationalSettings LastNationalSettings();
// Tests and the profile replace the host's settings with these (nullopt: the host again);
// returns the override it replaces.
std::optional<NationalSettings>
SetNationalSettingsOverride(std::optional<NationalSettings> settings);

// A moment as the clock gives it.
struct ClockTime {
    unsigned year = 1980, month = 1, day = 1;
    unsigned hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};
ClockTime CurrentClockTime();
// The command-line driver and tests stop the clock at this moment (nullopt: the host's again).
void SetClockOverride(std::optional<ClockTime> time);

// The stamp text "Date: ... Time: ... " for a moment with the given settings (empty for an
// unknown date order).
std::string FormatDateTimeStamp(const NationalSettings& settings, const ClockTime& now);

// Reads the settings, then returns prefix + stamp (+ suffix when given); the stamp alone goes
// into stamp when it is given.
std::string DateTimeStamp(std::string_view prefix, const std::string* suffix = nullptr,
                          std::string* stamp = nullptr);

// A file's packed date and time as text with the last read settings; output is left as it
// was for an unknown date order.
void FormatFileDateTime(std::string& output, uint16_t fdate, uint16_t ftime);
std::string FormatFileDateTime(const NationalSettings& settings, uint16_t fdate, uint16_t ftime);

// The suffix word of the 12-hour display: "" in 24-hour mode, "AM" up to hour 12, else "PM".
std::string_view ClockSuffix(const NationalSettings& settings, unsigned hours);

} // namespace qob
