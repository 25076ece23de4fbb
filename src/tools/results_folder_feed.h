// The results folder following a search: when the "WPS Folder" box was ticked as the run started,
// the search prepares the folder at its start, every file or directory it lists goes in, and the
// folder is finished at the search's end. The feed is attached to a run only while the box is on,
// so a search without the folder pays nothing for it.
#pragma once

#include "search/search_sinks.h"
#include "tools/results_folder.h"

#include <atomic>

namespace qob {

class ResultsFolderFeed : public ReportedFileSink, public SearchStageSink {
public:
    explicit ResultsFolderFeed(ResultsFolder& folder) : folder_(folder) {}

    // On the thread that starts the run (the window's), before it starts: whether the folder is
    // on for it, and the folder settings as they stand then.
    void Arm(bool on, const WpsFolderSettings& settings);
    // Attaches the feed to the run's sinks when it is armed on.
    void AttachTo(SearchSinks& sinks);

    void SearchStarted(SearchServices& s) override;
    void FileReported(SearchServices& s, std::string_view name, const FoundFile* record) override;
    void SearchEnded(SearchServices& s) override;

    ResultsFolder& Folder() { return folder_; }

private:
    ResultsFolder& folder_;
    bool on_ = false;
    FolderRequest request_;
};

} // namespace qob
