// The records that describe a search: size/date/8.3 options, file patterns 2-5, attributes,
// the five search strings, the pattern meta characters, the working options, the extremes
// options, the main window's search inputs and the state shared by a running search. Also the
// values derived from them when a text changes or a search starts, and the start checks.
//
// Texts are std::string held to the limits below (characters, without a terminating NUL).
// Flags are int32/int16 holding 0 or 1, as the settings profile and the dialogs expect.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "search/drive_list.h"
#include "search/stop_flags.h"

namespace qob {

class MessageService;

// Text limits.
inline constexpr size_t kPatternLimit = 30;      // main pattern (field 1004)
inline constexpr size_t kSearchPathLimit = 259;  // search path (box 1005)
inline constexpr size_t kEnvNameLimit = 260;     // environment variable name (box 1020)
inline constexpr size_t kExtraPatternLimit = 32; // patterns 2-5
inline constexpr size_t kString1Limit = 999;     // string 1 and its replacement
inline constexpr size_t kStringLimit = 259;      // strings 2-5 and their replacements
inline constexpr size_t kSizeTextLimit = 9;
inline constexpr size_t kDateTextLimit = 10;
inline constexpr int kSlotCount = 5;

// Radio ids of dialog 101, stored as the operator and date-kind values.
inline constexpr int32_t kSizeEqual = 3013;
inline constexpr int32_t kSizeGreater = 3008;
inline constexpr int32_t kSizeSmaller = 3007;
inline constexpr int32_t kDateEqual = 3010;
inline constexpr int32_t kDateGreater = 3011;
inline constexpr int32_t kDateSmaller = 3009;
inline constexpr int32_t kDateFromTo = 3002;
inline constexpr int32_t kDateLastWrite = 3027;
inline constexpr int32_t kDateLastAccess = 3028;
inline constexpr int32_t kDateCreation = 3029;

// Size, date and 8.3 criteria (dialog 101).
struct ExtSearchOptions {
    int32_t SizeCheck = 0;
    int32_t SizeOperator = kSizeGreater;
    int32_t DateCheck = 0;
    int32_t DateOperator = kDateGreater; // the dialog's Reset sets kDateEqual
    int32_t SizeValue = 0;               // from SizeText when the dialog is confirmed
    std::string SizeText;                // at most 9 digits
    std::string DateFromText;            // national date format, 10 characters
    std::string DateToText;              // second date (FromTo only)
    int32_t Check83 = 0;                 // list only names that break the 8.3 rule
    int32_t DateKind = kDateLastWrite;
    // The two packed dates (FDATE: day bits 0-4, month 5-8, year-1980 9-15) converted from the
    // texts when the dialog is confirmed with DateCheck on. Unsigned order is chronological.
    uint16_t DateFrom = 0;
    uint16_t DateTo = 0;
};

// File-name patterns 2 to 5 (dialog 105).
struct FilePatternSet {
    std::array<std::string, 4> Patterns; // upper-cased, at most 32 characters each
    int32_t UsePatterns = 0;    // 1 only while AcceptSelected and some pattern is non-empty
    int32_t AcceptSelected = 0; // "Accept above file patterns" as last confirmed
};
// Sets UsePatterns from AcceptSelected and the four patterns (upper-casing and cutting them).
void RefreshUsePatterns(FilePatternSet& set);

// Attribute states: 0 = must be clear, 1 = must be set, 2 = either.
inline constexpr int32_t kAttrClear = 0;
inline constexpr int32_t kAttrSet = 1;
inline constexpr int32_t kAttrEither = 2;

struct AttributeFilter {
    int32_t ReadOnly = kAttrEither;
    int32_t Hidden = kAttrEither;
    int32_t System = kAttrEither;
    int32_t Archive = kAttrEither;
    int32_t UseAttributes = 0;
};

// One search string with its replacement and options.
struct StringSlot {
    std::string Text;            // as entered: slot 0 at most 999, slots 1-4 at most 259
    std::string HexBytes;        // Text read as hexadecimal pairs
    std::string ReplaceText;     // same limits as Text
    std::string ReplaceHexBytes; // ReplaceText read as hexadecimal pairs
    std::string SavedText;       // copies taken when a search starts (display lines)
    std::string SavedReplaceText;
    int32_t Link = 0; // slots 1-4: 1 = AND with the condition so far, anything else = OR
    int32_t Not = 0;
    int32_t All = 0;
    int32_t Word = 0;
    int32_t Case = 0;
    int32_t AndSelected = 0;
    int32_t OrSelected = 1;
    int32_t Hex = 0;
    int32_t InUse = 0;
    int32_t ReplaceOn = 0;
    int32_t Regex = 0;
    int32_t AnchorStart = 0;
    int32_t AnchorEnd = 0;
    int32_t AnchorEndAdjust = 0; // -1 when AnchorEnd, else 0
    uint16_t TextLength = 0;
    uint16_t HexLength = 0;
    uint16_t ReplaceLength = 0;
    uint16_t ReplaceHexLength = 0;
};

// The five search strings; Slots[0] is string 1 on the main window.
struct TextSearchSpec {
    std::array<StringSlot, kSlotCount> Slots;
    int32_t UseSelectedValues = 0; // "Use selected values": strings 2-5 take part
    int32_t WriteBackOk = 0;       // last write-back of a changed file; only under ReportMutex
    std::string ScratchText;       // work text of the report for long strings (2000 bytes)
};

// Meta characters of the pattern dialect (dialog 116), defaults as below.
struct MetaCharSet {
    char Escape = '\\';
    char Joker = '*';
    char WildCard = '?';
    char Numeric = '#';
    char Alpha = '@';
    char AlphaNum = '%';
    char NotAlphaNum = '!';
    char Asci = '/';
    char NotAsci = '>';
    char StartOfLine = '^';
    char EndOfLine = '$';
    char StartBracket = '[';
    char EndBracket = ']';
    char StartRepeat = '{';
    char EndRepeat = '}';
    int16_t Loaded = 0; // 1 once read from the settings profile
};

// Reads the meta characters when Loaded is 0 (through the loader set with SetMetaCharLoader,
// the settings profile's reader; without one the defaults stay) and sets Loaded.
void EnsureMetaCharsLoaded(MetaCharSet& meta);
// Installs the process's loader and returns the one it replaces.
std::function<void(MetaCharSet&)> SetMetaCharLoader(std::function<void(MetaCharSet&)> loader);

// Working options (dialog 120).
struct WorkingOptions {
    int32_t FileSizeLimit = 0;
    int32_t ThreadsLimit = 100; // 1 to 4095
    int16_t ScheduleMethod = 1; // 1 = by available memory, 0 = by allowed threads
    int16_t WarnOnAccessDenied = 0;
    int16_t WarnOnReplaceStrings = 1;
    int16_t VerboseSearchResults = 0;
    int16_t DispFoundLine = 1;
    int32_t ContextLines = 3; // 0 to 99
    int16_t BubbleHelp = 1;
};

// Extremes search options (dialog 128). Exactly one of the four choices is 1.
struct ExtremesOptions {
    int32_t Count = 100; // 0 to 100000
    int16_t Largest = 0;
    int16_t Smallest = 0;
    int16_t Oldest = 1;
    int16_t MostRecent = 0;
    int16_t UseExtremes = 0;
};

// The main window's search inputs that a search reads when it starts. The window writes them;
// string 1 and its check boxes live in Slots[0] of the TextSearchSpec.
struct SearchInputs {
    std::string Pattern;     // field 1004, at most 30 characters
    std::string SearchPath;  // box 1005: directory below each drive's root; empty = the root
    std::string EnvName;     // box 1020: variable whose path list is searched
    int32_t Environment = 0; // check box 1021
    DriveList Drives;        // list 1002
    int32_t AllDrives = 0;   // check box 1032
    int32_t DirsOnly = 0;    // check box 1010
    int32_t NoSubdirs = 0;   // check box 1015
    int32_t Exclude = 0;     // check box 1014
};

// Exclude may only be on while the pattern or UsePatterns is set: clears Exclude otherwise.
// Returns whether the Exclude box is enabled.
bool RefreshExcludeBox(SearchInputs& inputs, const FilePatternSet& patterns);

// State of the running search, shared by its threads.
struct SearchRun {
    int StringCount = 0;
    bool ContentMode = false;
    bool AllOccurrencesMode = false;
    bool EnvMode = false;
    bool NoSubdirs = false;
    bool Exclude = false;
    bool DirsOnly = false;
    std::string Pattern; // upper-cased main pattern
    std::string EnvName; // environment variable name

    StopFlags Stops; // Stops.Search is the search's stop flag
    std::atomic<bool> Running{false};

    // Counters shown in the status fields.
    std::atomic<int32_t> EntriesSeen{0};  // "Files:" (directories in the directory search)
    std::atomic<int32_t> FilesFound{0};   // "Found:"
    std::atomic<int32_t> ContentFiles{0}; // "Matched:"
    // Scheduler counters of the content-search threads.
    std::atomic<uint32_t> ThreadsStarted{0};
    std::atomic<uint32_t> ThreadsFinished{0};
    std::atomic<int32_t> FilesDone{0}; // "Done:"
    std::atomic<uint32_t> MemoryInUseKB{0};
    std::atomic<int32_t> BigFiles{0};
    // The duplicate search's counts: entries taken from the found-file list, files listed as
    // duplicates, and of those the ones in and not in a chosen path setting.
    std::atomic<int32_t> TakenCount{0};
    std::atomic<int32_t> SameCount{0};
    std::atomic<int32_t> InPathCount{0};
    std::atomic<int32_t> OutPathCount{0};

    bool StopRequested() const { return Stops.Search; }

    // Back to zero before a search or tool starts.
    void ZeroCounters() {
        EntriesSeen = 0;
        FilesFound = 0;
        ContentFiles = 0;
        FilesDone = 0;
        ThreadsStarted = 0;
        ThreadsFinished = 0;
        MemoryInUseKB = 0;
        BigFiles = 0;
        TakenCount = 0;
        SameCount = 0;
        InPathCount = 0;
        OutPathCount = 0;
    }
};

// Hexadecimal pairs: byte k from characters 2k and 2k+1 (0-9, A-F, a-f; any other counts as
// 0); a last single character gives the value of that one digit.
std::string HexPairsToBytes(std::string_view text);
// Two upper-case hexadecimal digits per byte.
std::string BytesToHexPairs(std::string_view bytes);

// Most characters of a slot's search or replacement text.
size_t SlotTextLimit(int slot);

// The slot's search text (Text) changed. Returns InUse: whether the slot's other controls are
// to be enabled. An empty text also loses its replacement, hex bytes and anchors.
bool RefreshSlotText(TextSearchSpec& spec, int slot, MetaCharSet& meta);
// The slot's replacement text (ReplaceText) changed.
void RefreshSlotReplace(TextSearchSpec& spec, int slot);
// The slot's Regex box or text changed.
void RefreshSlotAnchors(TextSearchSpec& spec, int slot, MetaCharSet& meta);
// The slot's Hex box changed to on: Text and ReplaceText are rewritten as hexadecimal pairs,
// Case is set and Regex cleared; to off: they are read back as bytes and Case is cleared.
// The window writes both texts back into the slot's fields afterwards.
void ToggleSlotHex(TextSearchSpec& spec, int slot, bool on, MetaCharSet& meta);

// Number of slots taking part in a search.
int ComputeStringCount(const TextSearchSpec& spec);
bool AnyReplaceOn(const TextSearchSpec& spec, int stringCount);
bool AnyInUse(const TextSearchSpec& spec, int stringCount);
bool AnyAllOccurrences(const TextSearchSpec& spec, int stringCount);

// The start checks of the Search command: true when the search may NOT start (the messages
// have been shown). Skipped entirely in environment mode.
bool CheckSearchInputs(const SearchInputs& inputs, const FilePatternSet& patterns,
                       MessageService& messages);
// False when a slot in [first, end) has a replacement that contains its search text (the
// loop message has been shown for each such slot).
bool CheckReplaceLoop(const TextSearchSpec& spec, int first, int end, MessageService& messages);

// What the search driver does to the slots before walking: upper-cases the texts of the
// slots without Case, computes StringCount and the modes, takes the saved copies and the
// upper-cased pattern. The display form of the saved copies is made by the report afterwards.
// Returns the upper-cased text of slot 0 for the window to write back into its field.
std::string PrepareSlotsForSearch(TextSearchSpec& spec, const SearchInputs& inputs, SearchRun& run);

} // namespace qob
