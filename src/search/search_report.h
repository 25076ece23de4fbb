// The search report at the top of the result list: the title and run times, the display form
// of the search strings, the options that were in force, and for content searches the
// summary table of hits per drive or path and per string, with the box shown when nothing
// was found.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_criteria.h"

namespace qob {

class ResultList;
struct ContentSearchEnv;
struct FileScan;

struct SummaryRow {
    std::array<int32_t, kSlotCount> Hits{};         // occurrences per string
    std::array<int32_t, kSlotCount> FilesWithHit{}; // reported files in which it was hit
    int32_t FilesReported = 0;
    std::string RowName; // environment rows: the directory
};

// Rows 0-25 are the drives A to Z, rows from 26 on the directories of an environment search
// in the order first met. Guarded by the SummaryMutex while content searches run.
struct SummaryTable {
    static constexpr int kRowCount = 126;
    static constexpr int kDriveRows = 26;
    std::array<SummaryRow, kRowCount> Rows;
    int16_t SummaryRows = kDriveRows;

    // Search start: the counts of the strings taking part and every FilesReported zeroed, the
    // environment rows given up.
    void Reset(int stringCount);
    // End of an environment search: the row names are given up.
    void FreeRowNames();
};

// One reported file's counts into its row (no locking). Files of a further directory when
// every row is taken are not counted.
void AddCountsToSummary(SummaryTable& table, std::string_view fileName, bool envMode,
                        int stringCount, const std::array<int, kSlotCount>& found,
                        const std::array<uint32_t, kSlotCount>& hitCount);
// Block 5 of a reported file: its counts under the SummaryMutex, then "Found:" rises.
void AddToSummary(const ContentSearchEnv& env, const FileScan& scan);

// Clears the list and writes the three title lines; dateTime is the national date and time
// text ("Date: ...").
void StartReport(ResultList& results, std::string_view dateTime);
// Turns the SavedText and SavedReplaceText of each in-use slot taking part into its display
// line.
void FormatSavedTexts(TextSearchSpec& spec, int stringCount);

// What the options report reads.
struct OptionsReportInputs {
    const TextSearchSpec* Spec = nullptr;
    const SearchRun* Run = nullptr;
    const SearchInputs* Inputs = nullptr;
    const FilePatternSet* Patterns = nullptr;
    const AttributeFilter* Attributes = nullptr;
    const ExtSearchOptions* Ext = nullptr;
    // National date order (0 month-day-year, 1 day-month-year, 2 year-month-day) and separator.
    int DateOrder = 1;
    char DateSeparator = '.';
    // The duplicate search's options when it is on.
    bool Duplicates = false;
    bool DuplicatesSameSize = false;
    bool DuplicatesCompare = false;
};
std::vector<std::string> OptionsReportLines(const OptionsReportInputs& in);
void WriteOptionsReport(ResultList& results, const OptionsReportInputs& in);

// The summary lines of a content search (with the box when no row has a hit). Drive rows in
// the order of the selected drives.
std::vector<std::string> SummaryLines(const SummaryTable& table, bool envMode, bool verbose,
                                      const std::vector<char>& selectedDrives);

// What the end-of-search steps need besides the report.
struct EndSearchInputs {
    ResultList* Results = nullptr;
    SearchRun* Run = nullptr;
    SummaryTable* Summary = nullptr;
    bool Verbose = false;
    std::vector<char> SelectedDrives; // letters in list order
    std::string DateTime;             // the national date and time of the end
    // The steps that belong to the window and to other tools (each may be empty): write the
    // duplicate totals, enable the main window again.
    std::function<void()> DuplicateTotals;
    std::function<void()> EnableWindow;
};
void EndSearch(const EndSearchInputs& in);

} // namespace qob
