// The sinks a search pushes into: small interfaces by what they receive (a file kept instead of
// listed, a file listed, the report, a content file to schedule, the stages of the run). The
// walker and the driver call only these; whoever starts a run composes them in the run's
// SearchSinks (the content search, the duplicate walk, the extremes, the desktop-folder and
// container feeds). A sink that is not attached costs nothing: its default is what a plain file
// search does.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qob {

class FoundFileList;
struct FoundFile;
struct SearchContext;
struct SearchServices;

// A match of a search without strings, kept instead of listed while the duplicate or the
// extremes search is on (the run's found-file list is in context.SortedList). Called on the
// search thread.
class FoundFileSink {
public:
    virtual ~FoundFileSink() = default;
    virtual void CollectFound(SearchServices& s, const FoundFile& file, SearchContext& context) = 0;
    // The duplicate collector's choice, for the options report.
    virtual bool RespectsSize() const { return false; }
    virtual bool ComparesContents() const { return false; }
};

// A file or directory the search has listed (its name line is in the result list): the desktop
// folder and the container view follow the list. Called on the search thread, or on a
// content-search thread under the ReportMutex, one file at a time.
class ReportedFileSink {
public:
    virtual ~ReportedFileSink() = default;
    // Whether listed files are to come with their record (sizes as text, dates). Asked for each
    // file, since a view may open while a search runs.
    virtual bool WantsRecords(SearchServices&) { return false; }
    // name: the line as listed; record: the file's record when one was kept (always while
    // records are wanted; null for directories).
    virtual void FileReported(SearchServices& s, std::string_view name,
                              const FoundFile* record) = 0;
};

// The search report around the results: the title lines, the display of the search strings,
// the options report and the summary table. Without one a search writes the title lines and
// the run-time end.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    // Clears the list and writes the title lines ("+++  QOB V7.5a Search Report        +++",
    // "Runtime Start: ...", "Runtime End:   ").
    virtual void StartReport(SearchServices& s);
    // The summary table back to its 26 drive rows, counts zeroed.
    virtual void ResetSummary(SearchServices&) {}
    // Content mode: the display lines of the saved slot texts.
    virtual void FormatSavedTexts(SearchServices&) {}
    // VerboseSearchResults: the options report after the walk.
    virtual void WriteOptionsReport(SearchServices&) {}
    // The report's end-of-search step: the summary table (and the environment rows given up).
    virtual void EndReport(SearchServices&) {}
};

// The content search of the candidate files of a search with strings. Without one, candidates
// are counted in ContentFiles and not searched.
class ContentFileSink {
public:
    virtual ~ContentFileSink() = default;
    // The replacement go-ahead before the walk (false: nothing is walked).
    virtual bool ConfirmReplaceRun(SearchServices&) { return true; }
    // One candidate file, already counted in ContentFiles. The sink takes from the record what
    // it keeps: the walker fills the same record anew for its next entry.
    virtual void ScheduleFile(SearchServices& s, FoundFile& file) = 0;
    // The walker has dealt with one batch of directory entries: files scheduled so far go on.
    virtual void EntriesHandled(SearchServices&) {}
    // The end of a drive or path: waits until its content searches have finished, then sets
    // the started and finished counts back to 0.
    virtual void WaitForDrive(SearchServices& s) = 0;
};

// The stages of a run, for whatever follows a search as a whole (the desktop folder, the
// duplicate walk, the extremes listing). Called on the search thread, in the order attached.
class SearchStageSink {
public:
    virtual ~SearchStageSink() = default;
    // The report is begun and the status fields are set up.
    virtual void SearchStarted(SearchServices&) {}
    // Before the walk, after the replacement go-ahead (false: nothing is walked, and the later
    // stage sinks are not asked).
    virtual bool MayWalk(SearchServices&) { return true; }
    // One drive or environment directory is done and its content searches have ended; count:
    // the matches the walker listed or kept there (0 in a content search).
    virtual void DriveEnded(SearchServices&, std::string_view /*where*/, int32_t /*count*/) {}
    // After the walk (also when it was refused or stopped).
    virtual void WalkEnded(SearchServices&, SearchContext&) {}
    // End of the search: after the report's summary, before the run-time end.
    virtual void SearchEnded(SearchServices&) {}
};

// The sinks of one run. Sinks are not owned; they outlive the run.
struct SearchSinks {
    ReportSink* report = nullptr;
    ContentFileSink* content = nullptr;
    // The duplicate search is on while a collector is attached here; the extremes collector is
    // used while UseExtremes is on. Without a collector, matches kept go into the found-file
    // list as they are.
    FoundFileSink* duplicates = nullptr;
    FoundFileSink* extremes = nullptr;
    std::vector<ReportedFileSink*> reported;
    std::vector<SearchStageSink*> stages;

    bool DuplicateSearchOn() const { return duplicates != nullptr; }
    // Whether some reported-file sink wants the records of listed files.
    bool RecordsWanted(SearchServices& s) const {
        for (ReportedFileSink* sink : reported)
            if (sink->WantsRecords(s)) return true;
        return false;
    }
    void FileReported(SearchServices& s, std::string_view name, const FoundFile* record) const {
        for (ReportedFileSink* sink : reported)
            sink->FileReported(s, name, record);
    }
};

// What a match kept without a collector becomes: a node of the found-file list.
void InsertFound(FoundFileList& list, const FoundFile& file);

} // namespace qob
