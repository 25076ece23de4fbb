// The duplicate walk: the kept matches, in name order, cut into groups of one name (and size),
// each group compared where asked and listed under its heading.
#include <algorithm>
#include <iterator>

#include "search/result_list.h"
#include "system/message_service.h"
#include "system/text_utils.h"
#include "tools/duplicate_search.h"
#include "tools/found_record.h"
#include "tools/path_marking.h"

namespace qob {

namespace {

// One member of a group while it is evaluated.
struct DuplicateEntry {
    FoundNode node;           // its full path, sizes and dates
    // An int16_t is wide enough, since an index within a group stays below kDuplicateGroupLimit
    // (500).
    int16_t group = -1;       // content group: the index of its first member, -1 for none
    int16_t inChosenPath = 0; // path test (0 when marking is off)
};

// Lists one group at a time. Report picks the heading by name, size or contents, List splits the
// members by path where marking is on, and ListMembers writes and counts them. A false from the
// result list is handed up through all of them to RunDuplicateWalk, which then ends its loop.
class GroupReporter {
public:
    GroupReporter(SearchServices& s, const DuplicateSearchState& state, ComparedFileOpener* opener)
        : s_(s), state_(state), sameSize_(state.sameSize || state.compareContents),
          comparison_(MakeEnv(s, opener)) {}

    bool Stopped() const { return s_.run.Stops.Search.load(); }

    // Lists a group of duplicates; false when the result list takes no more lines.
    bool Report(std::vector<DuplicateEntry>& group) {
        if (group.size() <= 1) return true;
        // Equal names and sizes are only candidates here: the comparison may split the group or
        // leave nothing of it, so the headings are written per content group instead.
        if (state_.compareContents) return ReportContentGroups(group);
        SortByPath(group);
        // Taken after the sort, so the heading and the status line show the member whose path
        // sorts first. The size appears only when sizes were part of the key, since otherwise the
        // members may differ in it.
        const FoundNode& first = group.front().node;
        s_.window.SetStatusLine(1, first.LineText);
        if (!s_.results.AddResultLine("")) return false;
        const std::string name(FoundName(first.LineText));
        const std::string heading = sameSize_
                                        ? FormatText("  Identical (size): %30s Size: %s",
                                                     name.c_str(), SizeText(first).c_str())
                                        : FormatText("  Identical (name): %30s", name.c_str());
        return s_.results.AddResultLine(heading) && List(group);
    }

private:
    // The environment keeps pointers into the services and the window, so both must outlive the
    // reporter. The stop flag is passed as a pointer so that a stop set during a long comparison
    // can be seen there.
    static ComparisonEnv MakeEnv(SearchServices& s, ComparedFileOpener* opener) {
        ComparisonEnv env;
        env.opener = opener;
        env.messages = &s.messages;
        env.warnOnAccessDenied = s.working.WarnOnAccessDenied != 0;
        env.stop = &s.run.Stops.Search;
        SearchWindow* window = &s.window;
        env.showFirst = [window](const std::string& path) { window->SetStatusLine(1, path); };
        env.showSecond = [window](const std::string& path) { window->SetStatusLine(2, path); };
        return env;
    }

    static std::string SizeText(const FoundNode& node) {
        return GroupedNumber(static_cast<int64_t>(node.NodeSize), '.');
    }

    static void SortByPath(std::vector<DuplicateEntry>& members) {
        // Bytes compared as unsigned values, as std::string compares them.
        std::stable_sort(members.begin(), members.end(),
                         [](const DuplicateEntry& a, const DuplicateEntry& b) {
                             return a.node.LineText < b.node.LineText;
                         });
    }

    // Compare gives each path the index of its group's first member, or -1. For {0, -1, 0, 3, 3},
    // members 0 and 2 are listed under "[ 1]" and members 3 and 4 under "[ 2]"; member 1 has no
    // equal and is not listed.
    bool ReportContentGroups(std::vector<DuplicateEntry>& group) {
        std::vector<std::string> paths;
        paths.reserve(group.size());
        for (const DuplicateEntry& member : group)
            paths.push_back(member.node.LineText);
        std::vector<int16_t> groups;
        comparison_.Compare(paths, groups);
        // Results are matched to members by position, so the group must keep its order between
        // building the paths and this loop. Only the gathered copies are sorted later.
        for (size_t k = 0; k < group.size(); ++k)
            group[k].group = groups[k];
        int label = 1;
        for (size_t g = 0; g < group.size(); ++g) {
            std::vector<DuplicateEntry> gathered;
            for (const DuplicateEntry& member : group)
                if (member.group == static_cast<int16_t>(g)) gathered.push_back(member);
            // An index that is no group's first member gathers nothing. Skipping it before the
            // label is raised keeps the printed numbers consecutive.
            if (gathered.empty()) continue;
            SortByPath(gathered);
            const FoundNode& first = gathered.front().node;
            const std::string name(FoundName(first.LineText));
            if (!s_.results.AddResultLine("")) return false;
            const std::string number = FormatText("[%2i]", label++);
            if (!s_.results.AddResultLine(FormatText("  Identical (contents): %s %30s Size: %s",
                                                     number.c_str(), name.c_str(),
                                                     SizeText(first).c_str())))
                return false;
            if (!List(gathered)) return false;
        }
        return true;
    }

    // Counts a file only after its line was taken, so a full result list leaves the totals at what
    // is really shown. The tally is null when marking is off.
    bool ListMembers(const std::vector<DuplicateEntry>& members, std::atomic<int32_t>* tally) {
        for (const DuplicateEntry& member : members) {
            if (!ListKeptFile(s_, member.node)) return false;
            ++s_.run.SameCount;
            if (tally) ++*tally;
        }
        return true;
    }

    bool List(std::vector<DuplicateEntry>& members) {
        if (!state_.markInPaths) return ListMembers(members, nullptr);
        // Members are handed out in their sorted order, so both halves stay sorted by path without
        // another sort. A half without members gets no heading.
        std::vector<DuplicateEntry> in, out;
        for (DuplicateEntry& member : members) {
            member.inChosenPath = InChosenPath(s_, state_, member.node.LineText) ? 1 : 0;
            (member.inChosenPath ? in : out).push_back(member);
        }
        // The spacing of these headings is part of the format: the command file maker reads
        // them back.
        if (!in.empty()) {
            if (!s_.results.AddResultLine(in.size() == 1
                                              ? "?? File   IS included in a search path."
                                              : "?? Files ARE included in a search path."))
                return false;
            if (!ListMembers(in, &s_.run.InPathCount)) return false;
        }
        if (!out.empty()) {
            if (!s_.results.AddResultLine(out.size() == 1
                                              ? "!! File  NOT included in a search path."
                                              : "!! Files NOT included in a search path."))
                return false;
            if (!ListMembers(out, &s_.run.OutPathCount)) return false;
        }
        return true;
    }

    SearchServices& s_;
    const DuplicateSearchState& state_;
    const bool sameSize_;
    ContentComparison comparison_;
};

} // namespace

// Each round takes one group off the sorted list. Between rounds inHand is the first entry not yet
// evaluated; it is already counted in TakenCount, since it had to be fetched to see that the
// previous group ended.
void RunDuplicateWalk(SearchServices& s, const DuplicateSearchState& state, KeptFiles& kept,
                      ComparedFileOpener* opener) {
    s.window.SetCounterLabels("Files:", "Found:", "Done:", "Same:");
    s.run.TakenCount = 0;
    GroupReporter reporter(s, state, opener);
    const bool sameSize = state.sameSize || state.compareContents;
    auto sameKey = [&kept, sameSize](size_t a, size_t b) {
        return kept.Name(a) == kept.Name(b) && (!sameSize || kept.FileSize(a) == kept.FileSize(b));
    };

    const size_t count = kept.Size();
    size_t inHand = 0;
    // An empty list or a stop set before the walk skips the loop, but the release at the end still
    // runs.
    bool finished = count == 0 || reporter.Stopped();
    if (count > 0) ++s.run.TakenCount;
    std::vector<DuplicateEntry> group;
    while (!finished) {
        // A group: the entry in hand and the ones after it of the same name (and size), at
        // most 500.
        const size_t current = inHand;
        size_t members = 0;
        // Tells the two ways out of the inner loop apart: true means the list's last entry belongs
        // to this group, false means inHand already points past the group.
        bool lastAppended = false;
        for (;;) {
            ++members;
            if (inHand + 1 == count) {
                lastAppended = true;
                break;
            }
            ++inHand;
            ++s.run.TakenCount;
            // The limit is tested after moving on, so a full group leaves the 501st entry in hand
            // whatever its name. 1200 equal files give groups of 500, 500 and 200, and the message
            // below appears after the first two.
            if (members == kDuplicateGroupLimit || !sameKey(inHand, current)) break;
        }
        // A file alone lists nothing: its record is not even made.
        bool listed = true;
        if (members > 1) {
            group.clear();
            // The range is taken from members and not from inHand, which may lie on the group's
            // last entry or one past it.
            for (size_t k = current; k < current + members; ++k)
                group.push_back({kept.Node(k), -1, 0});
            listed = reporter.Report(group);
            s.window.WriteCounters(s.run);
        }
        // Only when more of that name (and size) follow: they form the next group.
        if (listed && members == kDuplicateGroupLimit && !lastAppended &&
            sameKey(inHand, current)) {
            const std::string name(kept.Name(current));
            ShowError(s.messages, FormatText("Only %i identical files with the name %s have been "
                                             "listed.There are more files with that name!",
                                             static_cast<int>(kDuplicateGroupLimit), name.c_str()));
        }
        // An entry in hand that is the last of the list could only form a group of one, which
        // lists nothing, so the walk may end there. With names A, A, B the first round lists both
        // A and stops with B in hand. The stop flag is tested here between groups.
        finished = !listed || lastAppended || inHand + 1 == count || reporter.Stopped();
    }

    s.window.SetStatusLine(2, "Freeing linked list...");
    // Reached after a stop or a full result list as well, so the kept matches never outlast the
    // walk.
    kept.Clear();
    s.window.SetStatusLine(2, "");
}

} // namespace qob
