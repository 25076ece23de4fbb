// The content search as a search's sinks: the report with its summary table, the replacement's
// go-ahead and the scheduler that searches every candidate file. What the main window and the
// command-line driver attach to a run of a search with strings.
#pragma once

#include <memory>

#include "search/content_search.h"
#include "search/scheduler.h"
#include "search/search_mutexes.h"
#include "search/search_report.h"
#include "search/search_services.h"

namespace qob {

class ContentSearchSinks : public ReportSink, public ContentFileSink {
public:
    // The shell's mutexes (created at start-up); without them the sinks use their own.
    explicit ContentSearchSinks(SearchMutexes* mutexes = nullptr)
        : mutexes_(mutexes ? mutexes : &ownMutexes_) {}

    // Attaches the report and the content search to a run.
    void AttachTo(SearchSinks& sinks) {
        sinks.report = this;
        sinks.content = this;
    }

    void StartReport(SearchServices& s) override;
    void ResetSummary(SearchServices& s) override;
    void FormatSavedTexts(SearchServices& s) override;
    void WriteOptionsReport(SearchServices& s) override;
    void EndReport(SearchServices& s) override;

    bool ConfirmReplaceRun(SearchServices& s) override;
    void ScheduleFile(SearchServices& s, FoundFile& file) override;
    void WaitForDrive(SearchServices& s) override;
    void EntriesHandled(SearchServices& s) override;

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
