// The search driver and the directory-name search, the end-of-search steps, and what a search
// does where no sink is attached.
#include "search/search_driver.h"

#include "platform/system_info.h"
#include "platform/thread.h"
#include "search/result_list.h"
#include "search/walker.h"
#include "system/message_service.h"
#include "system/national_formats.h"
#include "system/text_utils.h"

namespace qob {

namespace {

// WriteTitleLines adds a line with this text and WriteRuntimeEnd finds that line again by it, so
// both have to use the same constant.
constexpr std::string_view kRuntimeEnd = "Runtime End:   ";

// A failure is reported but does not stop the search.
void RaisePriority(SearchServices& s) {
    platform::ReturnCode rc =
        platform::SetPriority(platform::PRTYS_THREAD, platform::PRTYC_REGULAR, 31, 0);
    if (rc != platform::NO_ERROR)
        ShowError(s.messages,
                  FormatText("DosSetPriority error. Returncode is %i.", static_cast<int>(rc)));
}

// The search inputs the run works with, read from the window's fields.
void TakeInputs(SearchServices& s) {
    s.run.EnvName = LimitText(s.inputs.EnvName, kEnvNameLimit);
    s.run.EnvMode = s.inputs.Environment != 0;
    s.run.NoSubdirs = s.inputs.NoSubdirs != 0;
    s.run.Exclude = s.inputs.Exclude != 0;
    s.run.DirsOnly = s.inputs.DirsOnly != 0;
}

// A figure too large for 32 bits is held at UINT32_MAX (just under 4 TB in KB) instead of
// wrapping; 16 GB gives 16777216. A failed query gives 1, not 0, and the search goes on.
uint32_t TotalMemoryKB(SearchServices& s) {
    platform::MemoryFigures figures;
    platform::ReturnCode rc = platform::QueryMemoryFigures(figures);
    if (rc != platform::NO_ERROR) {
        ShowError(s.messages, FormatText("Error asking system values. Returncode is %ld\n",
                                         static_cast<long>(rc)));
        return 1;
    }
    uint64_t kb = figures.totalPhysical / 1024;
    return kb > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(kb);
}

} // namespace

// Duplicates win over the extremes options. Oldest and MostRecent are not looked at: without
// Largest or Smallest the order is by date.
FoundOrder FoundListOrder(bool duplicates, const ExtremesOptions& extremes) {
    if (duplicates) return FoundOrder::ByName;
    return extremes.Largest || extremes.Smallest ? FoundOrder::BySize : FoundOrder::ByDate;
}

int FoundListDateKind(const ExtSearchOptions& ext) {
    if (ext.DateKind == kDateLastAccess) return 1;
    if (ext.DateKind == kDateCreation) return 2;
    return 0;
}

// The order of the setup matters: PrepareSlotsForSearch sets the modes in s.run that the counters,
// the first report line and the memory query depend on, and it takes the saved texts that
// FormatSavedTexts works on.
void RunSearchDriver(SearchServices& s) {
    RaisePriority(s);
    s.run.ZeroCounters();
    s.run.Running = true;
    s.results.SetResultKind(kResultKindFiles);

    TakeInputs(s);
    std::string slot0 = PrepareSlotsForSearch(s.spec, s.inputs, s.run);
    s.window.SetSlotText(0, slot0);
    SearchSinks& sinks = s.sinks;
    if (sinks.report) {
        sinks.report->StartReport(s);
        sinks.report->ResetSummary(s);
    } else {
        WriteTitleLines(s);
    }
    s.window.EnableSearchControls(false);

    const bool duplicates = sinks.DuplicateSearchOn();
    const bool extremes = s.extremes.UseExtremes != 0;
    SearchContext context;
    std::unique_ptr<FoundFileList> found;
    if (duplicates)
        s.window.SetCounterLabels("Files:", "Found:", "Total:", "Same:");
    else if (extremes)
        s.window.SetCounterLabels("Files:", "Found:", "Total:", "Done:");
    else
        s.window.SetCounterLabels("Files:", "Found:", "Matched:", "Done:");
    // This function owns the list and only lends it to the context, so the list has to live until
    // the stages have had WalkEnded.
    if (duplicates || extremes) {
        found = std::make_unique<FoundFileList>(FoundListOrder(duplicates, s.extremes),
                                                FoundListDateKind(s.ext));
        context.SortedList = found.get();
    }

    s.window.WriteCounters(s.run);
    s.window.ShowThirdAndFourthCounters(s.run.ContentMode || duplicates);
    if (s.run.ContentMode && sinks.report) sinks.report->FormatSavedTexts(s);
    for (SearchStageSink* stage : sinks.stages)
        stage->SearchStarted(s);
    if (!s.run.AllOccurrencesMode && !s.run.ContentMode)
        s.results.AddReportLine("Files Found on each Drive...");

    std::string path = LimitText(s.inputs.SearchPath, kSearchPathLimit);
    if (s.run.ContentMode) context.TotalMemoryKB = TotalMemoryKB(s);

    // One refusal is enough: the loop ends there and later stages are not asked. Only the walk is
    // skipped; WalkEnded and EndSearch still run, so the window gets its controls back.
    bool walk = !sinks.content || sinks.content->ConfirmReplaceRun(s);
    for (size_t k = 0; walk && k < sinks.stages.size(); ++k)
        walk = sinks.stages[k]->MayWalk(s);
    if (walk) {
        if (s.run.EnvMode)
            WalkEnvironment(s, context);
        else
            WalkDrives(s, path, context);
    }

    for (SearchStageSink* stage : sinks.stages)
        stage->WalkEnded(s, context);
    s.window.SetRunningColours(false);
    if (s.working.VerboseSearchResults && sinks.report) sinks.report->WriteOptionsReport(s);
    EndSearch(s);
    if (found) found->FreeLines();
}

// Does not go through PrepareSlotsForSearch, so it sets the content modes and the upper-cased
// pattern itself; otherwise the modes of an earlier search would still hold. DirsOnly is set after
// TakeInputs, which would overwrite it with the check box.
void RunDirectorySearch(SearchServices& s) {
    s.run.ZeroCounters();
    TakeInputs(s);
    s.run.DirsOnly = true;
    s.run.ContentMode = false;
    s.run.AllOccurrencesMode = false;
    s.run.Pattern = UpperCasedAscii(LimitText(s.inputs.Pattern, kPatternLimit));
    s.window.WriteCounters(s.run);
    s.window.SetCounterLabels("Dirs:", "Found:", "", "");
    s.window.ShowThirdAndFourthCounters(false);
    s.window.EnableSearchControls(false);
    s.run.Running = true;
    if (s.sinks.report)
        s.sinks.report->StartReport(s);
    else
        WriteTitleLines(s);
    for (SearchStageSink* stage : s.sinks.stages)
        stage->SearchStarted(s);

    std::string path = LimitText(s.inputs.SearchPath, kSearchPathLimit);
    SearchContext context;
    WalkDrives(s, path, context);

    s.results.AddReportLine("search Subdirectories in Path:");
    s.results.AddReportLine(FormatText("      %s", path.empty() ? "Root!" : path.c_str()));
    s.results.AddReportLine("Matching Dos-Pattern:");
    if (!s.run.Pattern.empty())
        s.results.AddReportLine(FormatText("      %s", s.run.Pattern.c_str()));
    s.results.AddReportLine("Directories Matching Search Criteria:");
    // The closing steps are done here because EndSearch would mark the results as files, not
    // directories.
    WriteRuntimeEnd(s);
    s.run.Running = false;
    s.window.WriteCounters(s.run);
    s.window.EnableSearchControls(true);
    s.results.SetResultKind(kResultKindDirectories);
    for (SearchStageSink* stage : s.sinks.stages)
        stage->SearchEnded(s);
}

// The third line is a placeholder without a time, which WriteRuntimeEnd fills in when the search
// ends.
void WriteTitleLines(SearchServices& s) {
    s.results.Clear();
    s.results.AddReportLine("+++  QOB V7.5a Search Report        +++");
    s.results.AddReportLine(DateTimeStamp("Runtime Start: "));
    s.results.AddReportLine(kRuntimeEnd);
}

// Looks every 50 ms whether as many searches have finished as were started. The stop flag is not
// tested, so a stopped search waits here too. No search may be started while this runs, or the
// reset to 0 could lose its count.
void WaitForDriveContent(SearchRun& run) {
    while (run.ThreadsFinished.load() != run.ThreadsStarted.load())
        platform::Sleep(50);
    run.ThreadsStarted = 0;
    run.ThreadsFinished = 0;
}

void WriteRuntimeEnd(SearchServices& s) {
    int line = s.results.FindLineStartingWith(kRuntimeEnd);
    // A negative index means that no such line was found; the report then stays as it is.
    if (line >= 0) s.results.SetLine(line, DateTimeStamp(kRuntimeEnd));
}

void EndSearch(SearchServices& s) {
    if (s.sinks.report) s.sinks.report->EndReport(s);
    for (SearchStageSink* stage : s.sinks.stages)
        stage->SearchEnded(s);
    WriteRuntimeEnd(s);
    // Cleared before the controls are enabled, so a search started from them does not find this
    // one still marked as running.
    s.run.Running = false;
    RefreshExcludeBox(s.inputs, s.patterns);
    s.window.EnableSearchControls(true);
    s.results.SetResultKind(kResultKindFiles);
    // PrepareSlotsForSearch may have upper-cased this text, so its lengths, hex bytes and anchors
    // are worked out again from what it holds now.
    RefreshSlotText(s.spec, 0, s.meta);
    if (s.run.StopRequested()) s.window.WriteCounters(s.run);
}

// Sinks' defaults.

void ReportSink::StartReport(SearchServices& s) {
    WriteTitleLines(s);
}

// Builds a node from the file's name, sizes and dates and moves it into the list; file itself is
// left unchanged.
void InsertFound(FoundFileList& list, const FoundFile& file) {
    FoundNode node;
    node.LineText = file.FullName;
    node.NodeSize = file.Size;
    node.NodeAlloc = file.Alloc;
    node.NodeDates = file.Dates;
    list.InsertFound(std::move(node));
}

} // namespace qob
