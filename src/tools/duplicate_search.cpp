// The duplicate search's sinks: the collector, the confirmation and the totals.
#include "tools/duplicate_search.h"

#include "search/result_list.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

void DuplicateSearch::AttachTo(SearchSinks& sinks) {
    // With the switch off neither pointer is set, so the search runs as if this object were
    // absent. With it on, the sinks hold a plain pointer to this object, which therefore has to
    // outlive the run.
    if (!state_.enabled) return;
    sinks.duplicates = this;
    sinks.stages.push_back(this);
}

void DuplicateSearch::CollectFound(SearchServices&, const FoundFile& file, SearchContext&) {
    kept_.Add(file);
}

void DuplicateSearch::SearchStarted(SearchServices&) {
    // WalkEnded returns without releasing anything when the switch has gone off during a run, so
    // matches can remain from then. Clearing here keeps them out of this run's groups.
    kept_.Clear();
}

std::string DuplicateConfirmationText(bool compareContents) {
    std::string text = "You are searching for duplicate files now. QOB V7.5a will search all "
                       "files on the specified drives and sort them. This will take a while. ";
    if (compareContents)
        text += "After this search files with same names and sizes will be compared against "
                "each other. ";
    return text;
}

bool DuplicateSearch::MayWalk(SearchServices& s) {
    if (!state_.enabled) return true;
    // Any answer but Ok counts as a refusal.
    return AskQuestion(s.messages, DuplicateConfirmationText(state_.compareContents != 0),
                       MessageButtons::OkCancel, MessageButton::Ok,
                       MessageIcon::Exclamation) == MessageButton::Ok;
}

void DuplicateSearch::WalkEnded(SearchServices& s, SearchContext&) {
    if (!state_.enabled) return;
    // The sort has to come first: the walk compares an entry only with the ones following it, so
    // equal names must be neighbours or a group would fall apart.
    kept_.SortByName();
    RunDuplicateWalk(s, state_, kept_, opener_);
}

// The share is a whole percentage, rounded down: 1 of 3 gives 33. It is worked out in 64 bits
// because 100 times the count passes the 32-bit range from about 21.5 million files on.
std::vector<std::string> DuplicateTotalsLines(int32_t same, int32_t taken, bool marking,
                                              int32_t outPath, int32_t inPath) {
    auto plural = [](int32_t n) { return n == 1 ? "" : "s"; };
    // Nothing taken (a Cancel, an empty list): no share rather than a division by zero.
    const int64_t share = taken > 0 ? int64_t{100} * same / taken : 0;
    std::vector<std::string> lines;
    lines.push_back(FormatText("  There are %s identical file%s among %s searched file%s. (%s %%)",
                               GroupedNumber(same, '.').c_str(), plural(same),
                               GroupedNumber(taken, '.').c_str(), plural(taken),
                               GroupedNumber(share, '.').c_str()));
    // The two path counts are raised only while members are listed with marking on, so without it
    // they would say nothing.
    if (marking) {
        lines.push_back(FormatText("  %20s file%s are not in a search path.",
                                   GroupedNumber(outPath, '.').c_str(), plural(outPath)));
        lines.push_back(FormatText("  %20s file%s are     in a search path.",
                                   GroupedNumber(inPath, '.').c_str(), plural(inPath)));
    }
    return lines;
}

void DuplicateSearch::SearchEnded(SearchServices& s) {
    if (!state_.enabled) return;
    // The counters read here are the ones the duplicate walk raised, so the totals are right only
    // after WalkEnded. The first line refused ends the report.
    for (const std::string& line :
         DuplicateTotalsLines(s.run.SameCount, s.run.TakenCount, state_.markInPaths != 0,
                              s.run.OutPathCount, s.run.InPathCount))
        if (!s.results.AddReportLine(line)) break;
}

} // namespace qob
