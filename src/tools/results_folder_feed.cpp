// The results folder following a search.
#include "tools/results_folder_feed.h"

#include "search/search_services.h"

namespace qob {

void ResultsFolderFeed::Arm(bool on, const WpsFolderSettings& settings) {
    on_ = on;
    request_ = TakeFolderRequest(settings);
}

void ResultsFolderFeed::AttachTo(SearchSinks& sinks) {
    if (!on_) return;
    sinks.reported.push_back(this);
    sinks.stages.push_back(this);
}

void ResultsFolderFeed::SearchStarted(SearchServices& s) {
    // A folder that cannot be had leaves the search without it.
    StopFlags& stops = s.run.Stops;
    folder_.Prepare(request_, RuntimeStartText(s.results), [&stops] { return stops.Any(); });
}

void ResultsFolderFeed::FileReported(SearchServices&, std::string_view name,
                                     const FoundFile* record) {
    if (record && !record->HostName.empty())
        folder_.AddHostPath(record->HostName);
    else
        folder_.Add(name);
}

void ResultsFolderFeed::SearchEnded(SearchServices&) {
    folder_.Finish();
}

} // namespace qob
