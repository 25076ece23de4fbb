// The checks that the criteria dialogs make on what was typed before they store it, shared with
// the command-line driver: the size and date criteria with their messages, the number fields of
// the working options, and the meta characters, which must all be set and all differ.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "search/search_criteria.h"

namespace qob {

struct DateLayout;

// What the size and date check found wrong, in the order the checks are made.
enum class ExtOptionsFault {
    None,
    SizeMissing,   // size on, and no number (empty, or not a whole number of bytes)
    DateIncorrect, // date on, and a date that is not filled in or does not exist
    ToDateMissing, // From/to, and no second date
    FromAfterTo,   // From/to, and the first date later than the second
};

// The message of a fault, all its sentences in one text; empty for None.
std::string ExtOptionsFaultText(ExtOptionsFault fault);

// The checks of the size and date criteria as typed (SizeText, DateFromText, DateToText with
// the operators and the two check flags). When none fails, SizeValue (with the size on) and the
// packed DateFrom and DateTo (with the date on; DateTo only for From/to, else 0) are converted
// from the texts; on a fault they stay as they were.
ExtOptionsFault ConfirmExtSearchOptions(ExtSearchOptions& ext, const DateLayout& layout);

// A size as typed: one to nine digits; nullopt for anything else (a minus sign included).
std::optional<int32_t> SizeTextValue(std::string_view text);

// The threads limit as typed: 1 to 4095 is taken. 0, an empty field and a negative number are
// refused as no threads, 4096 and more as too many.
enum class ThreadsFault { None, Zero, TooHigh };
struct ThreadsCheck {
    ThreadsFault fault = ThreadsFault::None;
    int32_t value = 0; // the limit when fault is None
};
ThreadsCheck CheckThreadsLimit(std::string_view text);
// The message of a refused threads limit; empty for None.
std::string_view ThreadsFaultText(ThreadsFault fault);

// The file size limit as typed: digits (an empty field is 0) up to the largest 32-bit number;
// nullopt for a negative number or anything else.
std::optional<int32_t> FileSizeLimitValue(std::string_view text);

// The fifteen meta characters with their settings keys, in the record's order.
struct MetaCharField {
    const char* key;
    char MetaCharSet::*field;
};
inline constexpr MetaCharField kMetaCharFields[15] = {
    {"Escape", &MetaCharSet::Escape},
    {"Joker", &MetaCharSet::Joker},
    {"WildCard", &MetaCharSet::WildCard},
    {"Numeric", &MetaCharSet::Numeric},
    {"Alpha", &MetaCharSet::Alpha},
    {"AlphaNum", &MetaCharSet::AlphaNum},
    {"NotAlphaNum", &MetaCharSet::NotAlphaNum},
    {"Asci", &MetaCharSet::Asci},
    {"NotAsci", &MetaCharSet::NotAsci},
    {"StartOfLine", &MetaCharSet::StartOfLine},
    {"EndOfLine", &MetaCharSet::EndOfLine},
    {"StartBracket", &MetaCharSet::StartBracket},
    {"EndBracket", &MetaCharSet::EndBracket},
    {"StartRepeat", &MetaCharSet::StartRepeat},
    {"EndRepeat", &MetaCharSet::EndRepeat},
};

// Every meta character is set (not NUL) and no two are the same.
bool MetaCharsUnequivocal(const MetaCharSet& meta);
inline constexpr std::string_view kMetaCharsRefused =
    "You choose the same character for two different meanings.These characters have to be "
    "unequivocal.Correct it please.";

} // namespace qob
