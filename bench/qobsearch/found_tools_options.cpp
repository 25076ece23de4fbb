// qobsearch options of the found-file tools: the duplicate search with its path marking, the
// extremes search, and writing the result list to the results file after the run.
#include <cstdlib>

#include "options.h"
#include "system/window_services.h"
#include "tools/duplicate_search.h"
#include "tools/extremes_search.h"
#include "tools/results_file.h"

namespace qobsearch {

namespace {

using namespace qob;

// Lets a run find duplicates or extreme files among the found files and save the list afterwards.
// The option handlers fill the file-level state and the setup's extremes fields while the command
// line is read. A finish step of order 400 then rejects combinations that cannot run together.
// Sinks reach the search through cli.attach, the duplicate search's from its option handler and
// the extremes search's from the finish step, while the writing of the list is queued in
// cli.afterList. The state sits at file level because these queued callbacks run long after the
// handlers have returned.
DuplicateSearchState duplicateState;
DuplicateSearch duplicates(duplicateState);
ExtremesSearch extremes;
bool countGiven = false;
bool markGiven = false;
std::string resultsPath;
bool writeResults = false;

const UsageLines usage(
    40,
    "  --dups name|size|contents   duplicate search (contents implies size); asks via --answer\n"
    "  --mark-paths NAMES  marks listed duplicates as in or not in these comma-separated path\n"
    "                     settings (\"\" = none chosen)\n"
    "  --extremes largest|smallest|oldest|newest [--count N]   the N (100) extreme files;\n"
    "                     --date-kind orders oldest and newest\n"
    "  --write-results PATH   after the run, writes the list to PATH (a DOS path); asks via\n"
    "                     --answer\n");

const Option dupsOption({"--dups"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v) || (v != "name" && v != "size" && v != "contents"))
        return std::string("--dups name|size|contents");
    duplicateState.enabled = 1;
    duplicateState.sameSize = v != "name";
    duplicateState.compareContents = v == "contents";
    // A repeated --dups changes the mode, and the last one wins, but the sinks must be queued once
    // only, or the duplicate search would be attached twice to the same run.
    static bool attached = false;
    if (!attached) {
        attached = true;
        cli.attach.push_back([](SearchSinks& sinks) { duplicates.AttachTo(sinks); });
    }
    return std::string();
});

const Option markOption({"--mark-paths"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v)) return std::string("--mark-paths needs comma-separated names");
    markGiven = true;
    duplicateState.markInPaths = 1;
    duplicateState.pathItems = {};
    size_t count = 0;
    // Empty names are skipped: "A,,B" stores A from 0 to 1, finds nothing between the commas at 2,
    // then stores B from 3 to 4. An empty value never enters the loop, so marking stays on with a
    // count of 0.
    for (size_t start = 0; start < v.size();) {
        size_t end = v.find(',', start);
        if (end == std::string::npos) end = v.size();
        if (end > start) {
            if (count == duplicateState.pathItems.size())
                return std::string("--mark-paths takes at most 100 names");
            duplicateState.pathItems[count++] = v.substr(start, end - start);
        }
        start = end + 1;
    }
    duplicateState.pathItemCount = static_cast<int16_t>(count);
    return std::string();
});

const Option extremesOption({"--extremes"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v)) return std::string("--extremes largest|smallest|oldest|newest");
    // The four flags are assigned anew each time, so with a repeated --extremes the last kind
    // replaces the earlier one instead of adding to it.
    ExtremesOptions& x = cli.setup.extremes;
    x.Largest = v == "largest";
    x.Smallest = v == "smallest";
    x.Oldest = v == "oldest";
    x.MostRecent = v == "newest";
    if (!x.Largest && !x.Smallest && !x.Oldest && !x.MostRecent)
        return std::string("--extremes largest|smallest|oldest|newest");
    x.UseExtremes = 1;
    return std::string();
});

const Option countOption({"--count"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    char* end = nullptr;
    if (!values.Next(v) || v.empty()) return std::string("--count needs a number 0 to 100000");
    const long n = std::strtol(v.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end on the x and is
    // refused. A number too large for long is clamped to the type's limit, which the range check
    // then refuses.
    if (*end != 0 || n < 0 || n > 100000) return std::string("--count needs a number 0 to 100000");
    cli.setup.extremes.Count = static_cast<int32_t>(n);
    countGiven = true;
    return std::string();
});

const Option writeOption({"--write-results"}, [](Cli&, const std::string&, OptionValues& values) {
    if (!values.Next(resultsPath)) return std::string("--write-results needs a DOS path");
    writeResults = true;
    return std::string();
});

// After the strings are in their slots: the searches that exclude each other.
const Finish exclusions(400, [](Cli& cli) {
    const bool strings = ComputeStringCount(cli.setup.spec) > 0;
    const bool extremesOn = cli.setup.extremes.UseExtremes != 0;
    const bool dups = duplicateState.enabled != 0;
    if (dups && extremesOn) return std::string("--dups and --extremes exclude each other");
    if (dups && strings) return std::string("--dups and --string exclude each other");
    if (extremesOn && strings) return std::string("--extremes and --string exclude each other");
    if ((dups || extremesOn) && cli.setup.inputs.DirsOnly)
        return std::string(dups ? "--dups" : "--extremes") + " and --dirs-only exclude each other";
    // The Given flags are needed because a count or path list left in the setup does not show
    // whether its option was read. Checking here instead of in the handlers lets --count stand
    // before --extremes.
    if (countGiven && !extremesOn) return std::string("--count belongs to --extremes");
    if (markGiven && !dups) return std::string("--mark-paths belongs to --dups");
    if (extremesOn)
        cli.attach.push_back([&options = cli.setup.extremes](SearchSinks& sinks) {
            extremes.AttachTo(sinks, options);
        });
    if (writeResults)
        cli.afterList.push_back([](Cli& c) {
            return WriteResults(resultsPath, c.setup.results, c.messages, Windows());
        });
    return std::string();
});

} // namespace

} // namespace qobsearch
