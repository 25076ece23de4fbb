// The content search, its scheduler, the report and the replacement plugged into the search
// driver's seams: what the main window and the command-line driver hand the driver as its
// hooks. Other tools (desktop folder, container view, duplicates) derive from it.
#pragma once

#include <memory>

#include "search/content_search.h"
#include "search/scheduler.h"
#include "search/search_mutexes.h"
#include "search/search_report.h"
#include "search/search_services.h"

namespace qob {

class ContentSearchHooks : public SearchHooks {
public:
    // The shell's mutexes (created at start-up); without them the hooks use their own.
    explicit ContentSearchHooks(SearchMutexes* mutexes = nullptr)
        : mutexes_(mutexes ? mutexes : &ownMutexes_) {}

    void StartReport(SearchServices& s) override;
    void ResetSummary(SearchServices& s) override;
    void FormatSavedTexts(SearchServices& s) override;
    bool ConfirmReplaceRun(SearchServices& s) override;
    void ScheduleFile(SearchServices& s, FoundFile& file) override;
    void WaitForDrive(SearchServices& s) override;
    void EntriesHandled(SearchServices& s) override;
    void WriteOptionsReport(SearchServices& s) override;
    void EndSearch(SearchServices& s) override;

    const SummaryTable& Summary() const { return summary_; }

private:
    void PrepareEnv(SearchServices& s);

    SearchMutexes ownMutexes_;
    SearchMutexes* mutexes_;
    SummaryTable summary_;
    ContentSearchEnv env_;
    std::unique_ptr<ContentScheduler> scheduler_;
};

} // namespace qob
