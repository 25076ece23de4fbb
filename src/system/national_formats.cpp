// National settings from the host locale, the date-and-time stamp and file dates.
#include "system/national_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <utility>

#include "system/text_utils.h"

namespace qob {

namespace {

// Guards both values below. It is not recursive, so no function here may call another that locks
// it while holding it.
std::mutex settingsMutex;
std::optional<NationalSettings> overrideSettings;
std::optional<NationalSettings> lastSettings;

// The C locale in any encoding ("C", "C.UTF-8") and POSIX carry no national settings.
bool IsNeutralLocale(const char* name) {
    // Null means that none of the variables is set, which leaves the program in the C locale.
    if (name == nullptr || *name == 0) return true;
    std::string_view locale(name);
    return locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

// The name of the environment's LC_TIME locale, as setlocale would pick it.
const char* EnvironmentTimeLocale() {
    // The first variable with a non-empty value wins: LC_ALL=C hides LANG=de_DE.UTF-8, while an
    // empty LC_ALL counts as unset.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) return value;
    }
    return nullptr;
}

// Works on a locale object of its own instead of calling setlocale, so the rest of the process
// keeps its locale. A neutral locale, or one the host cannot load, gives the defaults of
// NationalSettings.
NationalSettings HostSettings() {
    const char* name = EnvironmentTimeLocale();
    if (IsNeutralLocale(name)) return {};
    // LC_CTYPE is needed besides LC_TIME because it decides the encoding that MB_CUR_MAX reports
    // on.
    locale_t locale = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0)) return {};
    // Whether every byte of the formats is a character of its own in the locale's encoding.
    const locale_t previous = uselocale(locale);
    // MB_CUR_MAX speaks of the calling thread's current locale, hence the short switch by
    // uselocale. The previous locale must be put back before this one is freed.
    const bool singleByte = MB_CUR_MAX == 1;
    uselocale(previous);
    NationalSettings settings = NationalSettingsFromFormats(
        nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale), singleByte);
    // The format strings belong to the locale, so it may be freed only now that they have been
    // parsed. The settings hold plain values and point to none of them.
    freelocale(locale);
    return settings;
}

} // namespace

namespace {

// A separator is one byte of the format; a byte that only begins a character of several bytes
// (as in "%Y年%m月%d日") would stand alone in every date line, so it is no separator.
bool WholeCharacter(char c, bool singleByteCharacters) {
    return c != 0 && (singleByteCharacters || static_cast<unsigned char>(c) < 0x80);
}

// Skips a conversion's flags and modifiers ("%-d", "%Ey", "%OH") from just after its "%".
size_t ConversionLetter(std::string_view format, size_t k) {
    // May return the size of the format when it ends inside a conversion, so callers must check
    // before reading the letter.
    while (k < format.size() &&
           (format[k] == 'E' || format[k] == 'O' || format[k] == '-' || format[k] == '_' ||
            format[k] == '0' || format[k] == '^' || format[k] == '#'))
        ++k;
    return k;
}

} // namespace

// Works on the format texts alone, without asking the host. For example "%d.%m.%Y" gives order 1
// with ".", "%m/%d/%y" gives order 0 with "/", and "%Y-%m-%d" gives order 2 with "-".
NationalSettings NationalSettingsFromFormats(std::string_view dateFormat,
                                             std::string_view timeFormat,
                                             bool singleByteCharacters) {
    NationalSettings settings;
    // The short forms are written out first, because they contain neither the single conversions
    // nor the separators that the loop looks for.
    if (dateFormat == "%F") dateFormat = "%Y-%m-%d";
    if (dateFormat == "%D") dateFormat = "%m/%d/%y";
    // The order of the day, month and year conversions, and the first literal between them.
    std::string order;
    char separator = 0;
    bool separatorSeen = false;
    for (size_t k = 0; k < dateFormat.size(); ++k) {
        if (dateFormat[k] != '%') {
            // Literals before the first day, month or year do not count: in "%a %d.%m.%Y" the
            // blank after the weekday is passed over and "." is taken. Only the first byte after
            // that is looked at, so in "%d. %m. %Y" the blank does not replace the ".".
            if (!order.empty() && !separatorSeen) {
                separatorSeen = true;
                separator =
                    WholeCharacter(dateFormat[k], singleByteCharacters) ? dateFormat[k] : '.';
            }
            continue;
        }
        // Leaves k on the conversion letter, and the loop's own step then moves past it.
        k = ConversionLetter(dateFormat, k + 1);
        if (k >= dateFormat.size()) break;
        char c = dateFormat[k];
        if (c == 'd' || c == 'e') order += 'd';
        if (c == 'm' || c == 'b' || c == 'B') order += 'm';
        if (c == 'y' || c == 'Y' || c == 'C') order += 'y';
    }
    // Only the beginning of the order decides. Anything that starts neither with month and day nor
    // with the year, including a format without any of these conversions, reads as day-month-year.
    if (order.rfind("md", 0) == 0)
        settings.dateOrder = 0;
    else if (order.rfind("y", 0) == 0)
        settings.dateOrder = 2;
    else
        settings.dateOrder = 1;
    // Zero means that no literal stood between the parts, as in "%d%m%Y". A byte of a longer
    // character has already become "." above and so does not turn into "/" here.
    settings.dateSeparator =
        separator == 0 || std::isspace(static_cast<unsigned char>(separator)) ? '/' : separator;

    // Written out for the same reason as the dates: "%T" alone would show no separator, and "%r"
    // would hide its 12-hour clock.
    if (timeFormat == "%T" || timeFormat == "%R") timeFormat = "%H:%M:%S";
    if (timeFormat == "%r") timeFormat = "%I:%M:%S %p";
    settings.clock24 = timeFormat.find("%I") == std::string_view::npos &&
                               timeFormat.find("%l") == std::string_view::npos &&
                               timeFormat.find("%p") == std::string_view::npos
                           ? 1
                           : 0;
    // The byte right after the first conversion.
    char timeSeparator = ':';
    for (size_t k = 0; k < timeFormat.size(); ++k) {
        if (timeFormat[k] != '%') continue;
        k = ConversionLetter(timeFormat, k + 1);
        // In "%H:%M:%S" k stands on the H and the ":" follows it. If another conversion, the end
        // or part of a longer character follows instead, the ":" set above stays.
        if (k + 1 < timeFormat.size() && timeFormat[k + 1] != '%' &&
            WholeCharacter(timeFormat[k + 1], singleByteCharacters))
            timeSeparator = timeFormat[k + 1];
        break;
    }
    settings.timeSeparator = timeSeparator;
    return settings;
}

// The override is copied under the lock, but the host's locale is read without it, so other
// threads are not held up by loading a locale. The second lock covers only storing the result.
NationalSettings ReadNationalSettings() {
    std::optional<NationalSettings> fixed;
    {
        std::lock_guard lock(settingsMutex);
        fixed = overrideSettings;
    }
    NationalSettings settings = fixed ? *fixed : HostSettings();
    std::lock_guard lock(settingsMutex);
    lastSettings = settings;
    return settings;
}

NationalSettings LastNationalSettings() {
    {
        std::lock_guard lock(settingsMutex);
        if (lastSettings) return *lastSettings;
    }
    return ReadNationalSettings();
}

std::optional<NationalSettings>
SetNationalSettingsOverride(std::optional<NationalSettings> settings) {
    std::lock_guard lock(settingsMutex);
    // Drops the remembered settings, so that LastNationalSettings reads afresh and does not go on
    // returning values from before the change.
    lastSettings.reset();
    // Callers can keep the returned value and pass it back to restore the earlier state.
    return std::exchange(overrideSettings, settings);
}

namespace {
std::mutex clockMutex;
std::optional<ClockTime> fixedClock;
} // namespace

void SetClockOverride(std::optional<ClockTime> time) {
    std::lock_guard lock(clockMutex);
    fixedClock = time;
}

ClockTime CurrentClockTime() {
    {
        std::lock_guard lock(clockMutex);
        if (fixedClock) return *fixedClock;
    }
    timespec now{};
    // One reading supplies both the seconds and the hundredths, so they belong to the same moment.
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    ClockTime clock;
    // The C library counts years from 1900 and months from 0.
    clock.year = static_cast<unsigned>(local.tm_year + 1900);
    clock.month = static_cast<unsigned>(local.tm_mon + 1);
    clock.day = static_cast<unsigned>(local.tm_mday);
    clock.hours = static_cast<unsigned>(local.tm_hour);
    clock.minutes = static_cast<unsigned>(local.tm_min);
    clock.seconds = static_cast<unsigned>(local.tm_sec);
    // Whole hundredths, rounded down to 0 to 99: 987654321 ns gives 98.
    clock.hundredths = static_cast<unsigned>(now.tv_nsec / 10000000);
    return clock;
}

std::string_view ClockSuffix(const NationalSettings& settings, unsigned hours) {
    if (settings.clock24) return "";
    return hours <= 12 ? "AM" : "PM";
}

std::string FormatDateTimeStamp(const NationalSettings& s, const ClockTime& now) {
    char d = s.dateSeparator, t = s.timeSeparator;
    // Copied into a string because "%s" needs terminated text, which a view does not promise.
    std::string suffix(ClockSuffix(s, now.hours));
    // The three date parts are put in national order here, so that one FormatText call serves all
    // orders. Each format must therefore keep the same sequence of argument types.
    unsigned a, b, c;
    const char* format;
    switch (s.dateOrder) {
    case 0:
        a = now.month, b = now.day, c = now.year;
        format = "Date: %u%c%u%c%u Time: %.2u%c%.2u%c%.2u%c%u %s";
        break;
    case 1:
        a = now.day, b = now.month, c = now.year;
        format = "Date: %u%c%u%c%u Time:  %.2u%c%.2u%c%.2u%c%u %s";
        break;
    case 2:
        a = now.year, b = now.month, c = now.day;
        format = "Date: %u%c%u%c%u Time:  %.2u%c%.2u%c%.2u%c%u %s";
        break;
    default:
        return {};
    }
    // With order 1, "." and ":" in 24-hour mode, 5 March 2024 at 09:07:03 and 4 hundredths reads
    // "Date: 5.3.2024 Time:  09:07:03:4 ". The hundredths are not padded, and the blank before the
    // empty suffix stays.
    return FormatText(format, a, d, b, d, c, now.hours, t, now.minutes, t, now.seconds, t,
                      now.hundredths, suffix.c_str());
}

std::string DateTimeStamp(std::string_view prefix, const std::string* suffix, std::string* stamp) {
    // Reads afresh rather than using the last settings, which also refreshes them for later file
    // dates.
    NationalSettings settings = ReadNationalSettings();
    std::string text = FormatDateTimeStamp(settings, CurrentClockTime());
    if (stamp) *stamp = text;
    std::string output(prefix);
    output += text;
    if (suffix) output += *suffix;
    return output;
}

std::string FormatFileDateTime(const NationalSettings& s, uint16_t fdate, uint16_t ftime) {
    // 22629 is 44 * 512 + 3 * 32 + 5, so it gives 5 March 2024. The fields are not checked: a date
    // of 0 shows day 0 and month 0 of 1980.
    unsigned day = fdate & 31, month = (fdate >> 5) & 15, year = 1980u + (fdate >> 9);
    // Seconds are stored in steps of two, so odd seconds do not occur. 29642 gives 14:30:20.
    unsigned hours = ftime >> 11, minutes = (ftime >> 5) & 63, seconds = (ftime & 31) * 2u;
    char d = s.dateSeparator, t = s.timeSeparator;
    std::string suffix(ClockSuffix(s, hours));
    switch (s.dateOrder) {
    case 0:
        return FormatText("%02u%c%02u%c%04u  %02u%c%02u%c%02u %s", month, d, day, d, year, hours, t,
                          minutes, t, seconds, suffix.c_str());
    case 1:
        return FormatText("%02u%c%02u%c%04u  %02u%c%02u%c%02u %s", day, d, month, d, year, hours, t,
                          minutes, t, seconds, suffix.c_str());
    case 2:
        return FormatText("%04u%c%02u%c%02u  %02u%c%02u%c%02u %s", year, d, month, d, day, hours, t,
                          minutes, t, seconds, suffix.c_str());
    default:
        return {};
    }
}

void FormatFileDateTime(std::string& output, uint16_t fdate, uint16_t ftime) {
    NationalSettings settings = LastNationalSettings();
    // Must come before the assignment, because the other overload returns an empty text for such
    // an order and would wipe the output.
    if (settings.dateOrder > 2) return;
    output = FormatFileDateTime(settings, fdate, ftime);
}

} // namespace qob
