// The extremes search: the bounded collection and the listing.
#include "tools/extremes_search.h"

#include <algorithm>

#include "search/result_list.h"
#include "search/walker.h"
#include "system/text_utils.h"
#include "tools/found_record.h"

namespace qob {

namespace {

constexpr int32_t kMostExtremes = 100000;

// Brings the record's count into the usable range: -5 becomes 0, which keeps nothing, and 250000
// becomes 100000. Collecting, the report line and the listing all go through here, so they agree
// on the number.
int32_t CountOf(const ExtremesOptions& options) {
    return std::clamp<int32_t>(options.Count, 0, kMostExtremes);
}

// The list runs upwards, from small to large or from old to recent. The wanted files are thus at
// its head for these two kinds and at its end for the others; surplus entries are dropped from the
// opposite side.
bool FromHead(ExtremeKind kind) {
    return kind == ExtremeKind::Smallest || kind == ExtremeKind::Oldest;
}

} // namespace

ExtremeKind ExtremeKindOf(const ExtremesOptions& options) {
    // Exactly one choice is on; should a damaged record hold more, the size choices win, as
    // they decide the list's order.
    if (options.Largest) return ExtremeKind::Largest;
    if (options.Smallest) return ExtremeKind::Smallest;
    // With both date choices on, or with no choice at all, the result is Oldest.
    if (options.MostRecent && !options.Oldest) return ExtremeKind::MostRecent;
    return ExtremeKind::Oldest;
}

void ExtremesSearch::AttachTo(SearchSinks& sinks, const ExtremesOptions& options) {
    if (!options.UseExtremes) return;
    sinks.extremes = this;
    sinks.stages.push_back(this);
}

void ExtremesSearch::CollectFound(SearchServices& s, const FoundFile& file,
                                  SearchContext& context) {
    if (!context.SortedList) return;
    FoundFileList& list = *context.SortedList;
    const size_t count = static_cast<size_t>(CountOf(s.extremes));
    // Besides keeping nothing, this return protects the test below, which reads the first or last
    // entry and needs a list that is not empty.
    if (count == 0) return;
    // The candidate is filled in before the bound is tested because Before compares whole nodes.
    scratch_.LineText.assign(file.FullName);
    scratch_.NodeSize = file.Size;
    scratch_.NodeAlloc = file.Alloc;
    scratch_.NodeDates = file.Dates;
    const bool fromHead = FromHead(ExtremeKindOf(s.extremes));
    if (list.Size() >= count) {
        // A match that would be dropped at once is not inserted: listing from the head, one
        // that sorts after the last entry kept (equal keys go after it: it was found later);
        // from the end, one that sorts before the first.
        if (fromHead ? !list.Before(scratch_, *list.rbegin())
                     : list.Before(scratch_, *list.begin()))
            return;
    }
    list.InsertFound(scratch_);
    // With a count of 3 and 10, 20, 30 kept, a size of 15 drops 30 when the smallest are wanted,
    // and a size of 25 drops 10 when the largest are. The list exceeds the count by one entry at
    // most, and only until here.
    if (list.Size() > count) {
        if (fromHead)
            list.PopBack();
        else
            list.PopFront();
    }
}

std::string ExtremesReportLine(const ExtremesOptions& options) {
    const char* format = "Search the %i oldest files";
    switch (ExtremeKindOf(options)) {
    case ExtremeKind::Smallest:
        format = "Search the %i smallest files";
        break;
    case ExtremeKind::Largest:
        format = "Search the %i largest files";
        break;
    case ExtremeKind::Oldest:
        break;
    case ExtremeKind::MostRecent:
        format = "Search the %i most recent files";
        break;
    }
    return FormatText(format, static_cast<int>(CountOf(options)));
}

void ExtremesSearch::WalkEnded(SearchServices& s, SearchContext& context) {
    // While the duplicate search is on, the matches are listed from its own list, so nothing is
    // listed here.
    if (!context.SortedList || s.sinks.DuplicateSearchOn()) return;
    ListExtremes(s, *context.SortedList);
}

// Lists the collected files with the most extreme one first, then frees the list. The freeing
// stands outside the condition, so it also happens when nothing may be listed.
void ListExtremes(SearchServices& s, FoundFileList& list) {
    s.run.FilesDone = 0;
    s.window.SetCounterLabels("Files:", "Found:", "Done:", "Done:");
    // A content search keeps nothing: the extremes have no effect on its listing.
    if (s.extremes.UseExtremes && !s.run.ContentMode && !s.run.StopRequested() &&
        s.results.AddReportLine(ExtremesReportLine(s.extremes))) {
        const ExtremeKind kind = ExtremeKindOf(s.extremes);
        const bool bySize = kind == ExtremeKind::Smallest || kind == ExtremeKind::Largest;
        const size_t count = static_cast<size_t>(CountOf(s.extremes));
        // Writes one file's lines, with the value the search was sorted by first. False ends the
        // listing. A stop is looked at only after the file's last line, so it does not cut an
        // entry in half.
        auto listOne = [&](const FoundNode& node) {
            const FoundFile record = FoundRecordOf(node);
            const std::string sizes =
                FormatText("  File Size/Alloc: %16s / %16s",
                           GroupedNumber(static_cast<int64_t>(node.NodeSize), '.').c_str(),
                           GroupedNumber(static_cast<int64_t>(node.NodeAlloc), '.').c_str());
            if (!ListKeptFile(s, node)) return false;
            if (bySize) {
                if (!s.results.AddResultLine(sizes)) return false;
                AddDateLines(s, record);
            } else {
                AddDateLines(s, record);
                if (!s.results.AddResultLine(sizes)) return false;
            }
            ++s.run.FilesDone;
            return !s.run.StopRequested();
        };
        size_t listed = 0;
        if (FromHead(kind)) {
            for (auto it = list.begin(); it != list.end() && listed < count; ++it, ++listed)
                if (!listOne(*it)) break;
        } else {
            // Walked backwards so that the largest or most recent file comes first: 10, 20, 30 is
            // listed as 30, 20, 10.
            for (auto it = list.rbegin(); it != list.rend() && listed < count; ++it, ++listed)
                if (!listOne(*it)) break;
        }
        s.window.WriteCounters(s.run);
    }
    s.window.SetStatusLine(2, "Freeing linked list...");
    list.FreeLines();
    s.window.SetStatusLine(2, "");
}

} // namespace qob
