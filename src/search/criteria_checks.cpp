// Checks of typed criteria: sizes, dates, thread counts, meta characters.
#include "search/criteria_checks.h"

#include <iterator>
#include <limits>

#include "system/national_dates.h"

namespace qob {

namespace {

// The value of a text of decimal digits only (at most maxDigits of them); nullopt otherwise.
std::optional<int64_t> Digits(std::string_view text, size_t maxDigits) {
    // The length limit is what prevents overflow, as the loop has no check of its own: 18 digits,
    // the largest limit passed in this file, still fit 64 bits. Leading zeros count towards it,
    // and a sign, blank or separator makes the whole text invalid.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The eighth character of a date is blank while the date is not filled in.
bool EighthBlank(std::string_view date) {
    return date.size() < 8 || date[7] == ' ';
}

} // namespace

std::string ExtOptionsFaultText(ExtOptionsFault fault) {
    switch (fault) {
    case ExtOptionsFault::None:
        return {};
    case ExtOptionsFault::SizeMissing:
        return std::string("Search for file size is set but no value specified. ") +
               "Correct it or deselect search for file size or press cancel";
    case ExtOptionsFault::DateIncorrect:
        return std::string("Search for file date is set but incorrect value specified. ") +
               "Correct it or deselect search for file date or press cancel";
    case ExtOptionsFault::ToDateMissing:
        return std::string("Search for file date From ... To is set but no to value specified.") +
               "Correct this and try again.";
    case ExtOptionsFault::FromAfterTo:
        return "Search for file date from ... To is set. The from date is greater then the to "
               "date. Correct this and try again.";
    }
    // Reached only by a value without a case above, so a newly added fault would have an empty
    // message until it gets one.
    return {};
}

// Converts into locals and stores them only after the last check, which is how a fault leaves ext
// untouched. The first fault found is returned, so a bad size hides a bad date.
ExtOptionsFault ConfirmExtSearchOptions(ExtSearchOptions& ext, const DateLayout& layout) {
    std::optional<int32_t> size;
    if (ext.SizeCheck) {
        size = SizeTextValue(ext.SizeText);
        if (!size) return ExtOptionsFault::SizeMissing;
    }
    std::optional<uint16_t> from, to;
    const bool fromTo = ext.DateOperator == kDateFromTo;
    if (ext.DateCheck) {
        // A date the packed form cannot hold (a day that does not exist, a year outside
        // 1980-2107) would wrap into a different day: it counts as not filled in.
        if (!EighthBlank(ext.DateFromText)) from = PackDateText(ext.DateFromText, layout);
        // Covers both a blank first date and one that can't be packed. For the second date the two
        // are told apart, as ToDateMissing and DateIncorrect.
        if (!from) return ExtOptionsFault::DateIncorrect;
        if (fromTo) {
            if (EighthBlank(ext.DateToText)) return ExtOptionsFault::ToDateMissing;
            to = PackDateText(ext.DateToText, layout);
            if (!to) return ExtOptionsFault::DateIncorrect;
            // Equal dates pass, so a range may cover a single day. The comparison relies on packed
            // values growing with the date.
            if (*from > *to) return ExtOptionsFault::FromAfterTo;
        }
    }
    if (ext.DateCheck) {
        // from holds a value here, because with DateCheck on an empty one has already returned. to
        // is empty for the operators other than From/to and is stored as 0.
        ext.DateFrom = *from;
        ext.DateTo = to.value_or(0);
    }
    if (ext.SizeCheck) ext.SizeValue = *size;
    return ExtOptionsFault::None;
}

std::optional<int32_t> SizeTextValue(std::string_view text) {
    std::optional<int64_t> value = Digits(text, kSizeTextLimit);
    if (!value) return std::nullopt;
    // Nine digits give at most 999999999, which fits 32 bits.
    return static_cast<int32_t>(*value);
}

ThreadsCheck CheckThreadsLimit(std::string_view text) {
    // The limit is far wider than 4095 needs, so that a number such as 1000000 is still read and
    // refused as too high instead of as no number.
    std::optional<int64_t> value = Digits(text, 18);
    if (!value || *value == 0) return {ThreadsFault::Zero, 0};
    if (*value > 4095) return {ThreadsFault::TooHigh, 0};
    return {ThreadsFault::None, static_cast<int32_t>(*value)};
}

// The view refers to string literals, so it stays valid after the call.
std::string_view ThreadsFaultText(ThreadsFault fault) {
    switch (fault) {
    case ThreadsFault::None:
        return {};
    case ThreadsFault::Zero:
        return "0 threads are no good Idea because you would be looping for the rest of your "
               "life! QOB sets the value back to the old one!";
    case ThreadsFault::TooHigh:
        return "Values higher then 4095 threads are not accepted! QOB sets the value back to the "
               "old one!";
    }
    return {};
}

std::optional<int32_t> FileSizeLimitValue(std::string_view text) {
    // Has to come before Digits, which refuses an empty text.
    if (text.empty()) return 0;
    std::optional<int64_t> value = Digits(text, 10);
    // Ten digits are allowed because 2147483647 has ten; the comparison then refuses the rest,
    // from 2147483648 to 9999999999.
    if (!value || *value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(*value);
}

// Compares each pair once by starting j behind i. The outer loop still runs to the last field,
// which has no partner left but must be checked for NUL.
bool MetaCharsUnequivocal(const MetaCharSet& meta) {
    for (size_t i = 0; i < std::size(kMetaCharFields); ++i) {
        const char c = meta.*(kMetaCharFields[i].field);
        if (c == 0) return false;
        for (size_t j = i + 1; j < std::size(kMetaCharFields); ++j)
            if (meta.*(kMetaCharFields[j].field) == c) return false;
    }
    return true;
}

} // namespace qob
