// What a running search works with: the per-search context, the record of one file entry
// handed from the walker to the content search, the main window as the search sees it, and the
// bundle of everything a search reads and writes, with the sinks it pushes into.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/file_time.h"
#include "search/found_file_list.h"
#include "search/search_criteria.h"
#include "search/search_sinks.h"

namespace qob {

namespace platform {
class DirectoryHandle;
}

class MessageService;
class ResultList;
struct SearchServices;

// One per search, handed down the walk.
struct SearchContext {
    uint32_t TotalMemoryKB = 0;  // physical memory in KB: the content-search memory budget
    std::string EnvNameOverride; // TestOnly: the variable to test instead of the window's
    std::string TestPath;        // TestOnly: the directory to look for
    int32_t TestOnly = 0;        // 1 = do not walk; only find out whether TestPath is listed
    int32_t TestFound = 0;
    FoundFileList* SortedList = nullptr; // duplicates or extremes: the found-file list
};

// One file entry that passed the filters: what is known of it.
struct FoundRecord {
    int16_t ReportStep = 0; // next block the content search's report writes
    std::string AllocText;  // sizes with digit grouping (when SizeCheck or the container view)
    std::string SizeText;
    uint64_t Size = 0;         // cbFile
    uint64_t Alloc = 0;        // cbFileAlloc
    platform::FileDates Dates; // last write, last access, creation
    int16_t Not83 = 0;
    uint32_t AttrFile = 0; // the entry's attribute bits
    std::string FullName;  // DOS name: directory + name, in the file system's spelling
    std::string HostName;  // the same file as a host path
    // Its directory, kept open by the walk of a content search (null otherwise).
    std::shared_ptr<const platform::DirectoryHandle> HostDirectory;
    char Drive = 0;        // drive letter of the walk ('?' for a path without one)
    SearchContext Context; // the file's copy of the context
};

// The record with the file itself when the walk opened it. A copy is the record only: the open
// file stays with the original.
struct FoundFile : FoundRecord {
    FoundFile() = default;
    FoundFile(const FoundFile& other) : FoundRecord(other) {}
    FoundFile& operator=(const FoundFile& other) {
        FoundRecord::operator=(other);
        return *this;
    }
    FoundFile(FoundFile&&) = default;
    FoundFile& operator=(FoundFile&&) = default;

    // The file, opened for reading when the directory was read (content search).
    platform::KeptFile Opened;
};

// The main window as the search sees it. Every call may come from the search thread; the
// window carries it over to its own thread. The defaults do nothing.
class SearchWindow {
public:
    virtual ~SearchWindow() = default;
    // Labels of the four counter fields ("Files:", "Found:", "Matched:", "Done:" ...).
    virtual void SetCounterLabels(std::string_view, std::string_view, std::string_view,
                                  std::string_view) {}
    virtual void ShowThirdAndFourthCounters(bool) {}
    // The status fields from the counters of the run.
    virtual void WriteCounters(const SearchRun&) {}
    virtual void SetFoundField(int32_t) {}
    // "Currently searching at..." and the small drive field.
    virtual void SetCurrentlySearching(std::string_view) {}
    // The two status lines above the counters (1: the upper one), as the duplicate walk and
    // the extremes listing use them.
    virtual void SetStatusLine(int /*line*/, std::string_view) {}
    virtual void SetDriveField(std::string_view) {}
    virtual void SetRunningColours(bool) {}
    // The search upper-cased slot 0's text: the search text field shows it.
    virtual void SetSlotText(int, std::string_view) {}
    // Off when a search starts (buttons, string slots, command-maker actions), on at its end.
    virtual void EnableSearchControls(bool) {}
    // A path picked from the search path history: the field shows text without "X:\".
    virtual void PostSearchPath(std::string) {}
};

// Everything a search reads and writes; owned by the main window (or a test, or the
// command-line driver), alive for the whole search.
struct SearchServices {
    SearchInputs& inputs;
    TextSearchSpec& spec;
    ExtSearchOptions& ext;
    FilePatternSet& patterns;
    AttributeFilter& attributes;
    MetaCharSet& meta;
    WorkingOptions& working;
    ExtremesOptions& extremes;
    SearchRun& run;
    ResultList& results;
    MessageService& messages;
    SearchWindow& window;
    SearchSinks sinks; // composed by whoever starts the run
};

} // namespace qob
