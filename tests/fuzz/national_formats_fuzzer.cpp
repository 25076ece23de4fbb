// Feeds arbitrary locale date and time formats to the national-settings reading, and arbitrary
// dates, times and numbers to the texts built from them. The input is: the date format (up to
// the first NUL), the time format (up to the next NUL), then the values. Nothing may crash or
// read out of bounds; the settings must be ones the program can show (a known date order, a date
// separator that is no blank), the stamps must have their fixed frame, and a grouped number must
// read back as the number once its separators are taken out.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "system/national_formats.h"
#include "system/text_utils.h"

namespace {

// Takes the bytes up to the next NUL (all that is left when there is none).
std::string_view Field(std::string_view& rest) {
    const size_t nul = rest.find('\0');
    std::string_view field = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return field;
}

template <typename T> T Value(std::string_view& rest) {
    T value{};
    const size_t n = std::min(sizeof value, rest.size());
    if (n) std::memcpy(&value, rest.data(), n);
    rest.remove_prefix(n);
    return value;
}

std::string WithoutChar(const std::string& text, char c) {
    std::string out;
    for (char k : text)
        if (k != c) out.push_back(k);
    return out;
}

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(bytes), size);
    const std::string_view dateFormat = Field(rest);
    const std::string_view timeFormat = Field(rest);
    const qob::NationalSettings s = qob::NationalSettingsFromFormats(dateFormat, timeFormat);
    if (s.dateOrder > 2 || s.dateSeparator == 0 ||
        std::isspace(static_cast<unsigned char>(s.dateSeparator)))
        std::abort();

    qob::ClockTime now;
    now.year = Value<uint16_t>(rest);
    now.month = Value<uint8_t>(rest);
    now.day = Value<uint8_t>(rest);
    now.hours = Value<uint8_t>(rest);
    now.minutes = Value<uint8_t>(rest);
    now.seconds = Value<uint8_t>(rest);
    now.hundredths = Value<uint8_t>(rest);
    const std::string suffix(qob::ClockSuffix(s, now.hours));
    const std::string stamp = qob::FormatDateTimeStamp(s, now);
    if (stamp.rfind("Date: ", 0) != 0 || !EndsWith(stamp, " " + suffix)) std::abort();

    const uint16_t fdate = Value<uint16_t>(rest);
    const uint16_t ftime = Value<uint16_t>(rest);
    const std::string date = qob::FormatFileDateTime(s, fdate, ftime);
    if (date.size() < 21 || date.size() > 23 || date.find("  ") == std::string::npos) std::abort();

    const int32_t number = Value<int32_t>(rest);
    const char group = Value<char>(rest);
    const char decimal = Value<char>(rest);
    std::string grouped = "unchanged";
    const std::string result = qob::UtMakeNumber(grouped, number, group, decimal);
    if (result != grouped) std::abort();
    const bool plainSeparator = !std::isdigit(static_cast<unsigned char>(group)) && group != '-';
    if (plainSeparator && WithoutChar(grouped, group) != std::to_string(number)) std::abort();
    const int64_t wide = Value<int64_t>(rest);
    if (plainSeparator &&
        WithoutChar(qob::GroupedNumber(wide, group), group) != std::to_string(wide))
        std::abort();

    // The path and blank helpers over the rest of the input.
    const std::string path(rest);
    const std::string name = qob::NamePart(path);
    if (!EndsWith(path, name)) std::abort();
    std::string cut = path;
    qob::CutAtLastSeparator(cut);
    if (path.rfind(cut, 0) != 0) std::abort();
    std::string trimmed = path;
    qob::TrimBlanks(trimmed);
    if (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.back() == ' ')) std::abort();
    return 0;
}
