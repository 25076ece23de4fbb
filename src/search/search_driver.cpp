// The search driver and the directory-name search, and the default seams of a search.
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

constexpr std::string_view kRuntimeEnd = "Runtime End:   ";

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

FoundOrder FoundListOrder(bool duplicates, const ExtremesOptions& extremes) {
    if (duplicates) return FoundOrder::ByName;
    return extremes.Largest || extremes.Smallest ? FoundOrder::BySize : FoundOrder::ByDate;
}

int FoundListDateKind(const ExtSearchOptions& ext) {
    if (ext.DateKind == kDateLastAccess) return 1;
    if (ext.DateKind == kDateCreation) return 2;
    return 0;
}

void RunSearchDriver(SearchServices& s) {
    RaisePriority(s);
    s.run.ZeroCounters();
    s.run.Running = true;
    s.results.SetResultKind(kResultKindFiles);

    TakeInputs(s);
    std::string slot0 = PrepareSlotsForSearch(s.spec, s.inputs, s.run);
    s.window.SetSlotText(0, slot0);
    s.hooks.StartReport(s);
    s.hooks.ResetSummary(s);
    s.window.EnableSearchControls(false);

    bool duplicates = s.hooks.DuplicateSearchOn(s);
    bool extremes = s.extremes.UseExtremes != 0;
    SearchContext context;
    std::unique_ptr<FoundFileList> found;
    if (duplicates)
        s.window.SetCounterLabels("Files:", "Found:", "Total:", "Same:");
    else if (extremes)
        s.window.SetCounterLabels("Files:", "Found:", "Total:", "Done:");
    else
        s.window.SetCounterLabels("Files:", "Found:", "Matched:", "Done:");
    if (duplicates || extremes) {
        found = std::make_unique<FoundFileList>(FoundListOrder(duplicates, s.extremes),
                                                FoundListDateKind(s.ext));
        context.SortedList = found.get();
    }

    s.window.WriteCounters(s.run);
    s.window.ShowThirdAndFourthCounters(s.run.ContentMode || duplicates);
    if (s.run.ContentMode) s.hooks.FormatSavedTexts(s);
    s.hooks.PrepareFolder(s);
    if (!s.run.AllOccurrencesMode && !s.run.ContentMode)
        s.results.AddReportLine("Files Found on each Drive...");

    std::string path = LimitText(s.inputs.SearchPath, kSearchPathLimit);
    if (s.run.ContentMode) context.TotalMemoryKB = TotalMemoryKB(s);

    if (s.hooks.ConfirmReplaceRun(s) && s.hooks.PrepareDuplicates(s)) {
        if (s.run.EnvMode)
            WalkEnvironment(s, context);
        else
            WalkDrives(s, path, context);
    }

    s.hooks.AfterWalk(s, context);
    s.window.SetRunningColours(false);
    if (s.working.VerboseSearchResults) s.hooks.WriteOptionsReport(s);
    s.hooks.EndSearch(s);
    if (found) found->FreeLines();
}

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
    s.hooks.StartReport(s);
    s.hooks.PrepareFolder(s);

    std::string path = LimitText(s.inputs.SearchPath, kSearchPathLimit);
    SearchContext context;
    WalkDrives(s, path, context);

    s.results.AddReportLine("search Subdirectories in Path:");
    s.results.AddReportLine(FormatText("      %s", path.empty() ? "Root!" : path.c_str()));
    s.results.AddReportLine("Matching Dos-Pattern:");
    if (!s.run.Pattern.empty())
        s.results.AddReportLine(FormatText("      %s", s.run.Pattern.c_str()));
    s.results.AddReportLine("Directories Matching Search Criteria:");
    s.hooks.WriteRuntimeEnd(s);
    s.run.Running = false;
    s.window.WriteCounters(s.run);
    s.window.EnableSearchControls(true);
    s.results.SetResultKind(kResultKindDirectories);
    s.hooks.FinishFolder(s);
}

// Default seams.

void SearchHooks::StartReport(SearchServices& s) {
    s.results.Clear();
    s.results.AddReportLine("+++  QOB V7.5a Search Report        +++");
    s.results.AddReportLine(DateTimeStamp("Runtime Start: "));
    s.results.AddReportLine(kRuntimeEnd);
}

void SearchHooks::WaitForDrive(SearchServices& s) {
    while (s.run.ThreadsFinished.load() != s.run.ThreadsStarted.load())
        platform::Sleep(50);
    s.run.ThreadsStarted = 0;
    s.run.ThreadsFinished = 0;
}

void SearchHooks::CollectFound(SearchServices&, const FoundFile& file, SearchContext& context) {
    if (!context.SortedList) return;
    FoundNode node;
    node.LineText = file.FullName;
    node.NodeSize = static_cast<uint32_t>(file.Size > UINT32_MAX ? UINT32_MAX : file.Size);
    node.NodeAlloc = static_cast<uint32_t>(file.Alloc > UINT32_MAX ? UINT32_MAX : file.Alloc);
    node.NodeDates = {file.WriteDate,  file.WriteTime,  file.AccessDate,
                      file.AccessTime, file.CreateDate, file.CreateTime};
    context.SortedList->InsertFound(std::move(node));
}

void SearchHooks::WriteRuntimeEnd(SearchServices& s) {
    int line = s.results.FindLineStartingWith(kRuntimeEnd);
    if (line >= 0) s.results.SetLine(line, DateTimeStamp(kRuntimeEnd));
}

void SearchHooks::EndSearch(SearchServices& s) {
    FinishFolder(s);
    WriteRuntimeEnd(s);
    s.run.Running = false;
    RefreshExcludeBox(s.inputs, s.patterns);
    s.window.EnableSearchControls(true);
    s.results.SetResultKind(kResultKindFiles);
    RefreshSlotText(s.spec, 0, s.meta);
    if (s.run.StopRequested()) s.window.WriteCounters(s.run);
}

} // namespace qob
