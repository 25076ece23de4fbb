// The duplicate-file search as sinks of a file search: while it is on, every match is kept in
// the found-file list (name order) instead of being listed; after the walk the list is cut
// into groups of one name (and size), their contents compared where asked, and each group of
// duplicates is listed under its heading, its files optionally marked as in or not in a chosen
// path setting. The totals follow in the report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/search_services.h"
#include "shell/client_data_records.h"
#include "tools/content_comparison.h"
#include "tools/kept_files.h"

namespace qob {

// Most files in one group.
inline constexpr size_t kDuplicateGroupLimit = 500;

class DuplicateSearch : public FoundFileSink, public SearchStageSink {
public:
    // state: the dialog's record, read when a run is composed and while it runs. opener: where
    // the files compared are read (null: the host's files).
    explicit DuplicateSearch(DuplicateSearchState& state, ComparedFileOpener* opener = nullptr)
        : state_(state), opener_(opener) {}

    // Attaches the collector and the stages to a run while the duplicate search is on.
    void AttachTo(SearchSinks& sinks);

    // A match is kept (its name order is made after the walk, by one stable sort).
    void CollectFound(SearchServices& s, const FoundFile& file, SearchContext& context) override;
    // Comparing contents always means equal sizes.
    bool RespectsSize() const override { return state_.sameSize || state_.compareContents; }
    bool ComparesContents() const override { return state_.compareContents != 0; }

    void SearchStarted(SearchServices& s) override;
    // The confirmation box: Cancel walks nothing.
    bool MayWalk(SearchServices& s) override;
    // The duplicate walk (also after a Cancel or a Stop); the list is released at its end.
    void WalkEnded(SearchServices& s, SearchContext& context) override;
    // The totals.
    void SearchEnded(SearchServices& s) override;

private:
    DuplicateSearchState& state_;
    ComparedFileOpener* opener_;
    KeptFiles kept_;
};

// The confirmation's text.
std::string DuplicateConfirmationText(bool compareContents);

// The totals' report lines: the duplicates among the files taken, and with marking the files
// not in and in a chosen path setting.
std::vector<std::string> DuplicateTotalsLines(int32_t same, int32_t taken, bool marking,
                                              int32_t outPath, int32_t inPath);

// The duplicate walk over the kept matches in name order (SortByName done), as the search
// runs it; the matches are released at its end.
void RunDuplicateWalk(SearchServices& s, const DuplicateSearchState& state, KeptFiles& kept,
                      ComparedFileOpener* opener = nullptr);

} // namespace qob
