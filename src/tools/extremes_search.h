// The extremes search as sinks of a file search: while it is on, the matches are kept in the
// found-file list in size or date order instead of being listed, and after the walk the first
// Count of them from the chosen end are listed, each with its sizes and dates. Only as many
// entries as will be listed are kept, so the memory does not grow with the number of matches.
#pragma once

#include <string>

#include "search/search_services.h"

namespace qob {

// Which end of the found-file list the options ask for.
enum class ExtremeKind { Smallest, Largest, Oldest, MostRecent };
ExtremeKind ExtremeKindOf(const ExtremesOptions& options);

class ExtremesSearch : public FoundFileSink, public SearchStageSink {
public:
    // Attaches the collector and the listing to a run while the extremes search is on.
    void AttachTo(SearchSinks& sinks, const ExtremesOptions& options);

    // CollectExtreme: the match goes into the list unless Count nearer ones are kept already.
    void CollectFound(SearchServices& s, const FoundFile& file, SearchContext& context) override;
    // ListExtremes.
    void WalkEnded(SearchServices& s, SearchContext& context) override;

private:
    FoundNode scratch_; // the match being looked at, its room kept from file to file
};

// The report line of the listing ("Search the %i smallest files" ...).
std::string ExtremesReportLine(const ExtremesOptions& options);

// ListExtremes over a found-file list in the order the options ask for.
void ListExtremes(SearchServices& s, FoundFileList& list);

} // namespace qob
