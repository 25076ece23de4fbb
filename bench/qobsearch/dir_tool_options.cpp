// qobsearch options of the directory tools (the directory report and the directory deleter
// instead of a search), the counters at the end, and a stop after a number of lines.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "options.h"
#include "platform/drive_table.h"
#include "search/result_list.h"
#include "system/text_utils.h"
#include "system/window_services.h"
#include "tools/dir_tool_threads.h"

namespace qobsearch {

namespace {

using namespace qob;

enum class Tool { None, Report, Deleter };

// Tool::None means that an ordinary search or --list fills the result list.
Tool tool = Tool::None;
std::string toolPath;
bool emptyOnly = false;
bool status = false;
// Zero means no limit; the option itself accepts only 1 and above.
long long stopAfterLines = 0;

const UsageLines usage(
    30, "  --dir-report PATH  the directory report on PATH (a DOS path) instead of a search\n"
        "  --empty-only       with --dir-report: only the empty directories\n"
        "  --delete-tree PATH the directory deleter on PATH; only on drives mapped with --drive\n"
        "  --status           at the end, each counter on standard error (\"STATUS: Dirs : 12\")\n"
        "  --stop-after-lines N   set the four stop flags once the list holds N lines\n");

// The counter labels as the window would show them; the values are the run's counters.
class StatusWindow : public SearchWindow, public DirToolWindow {
public:
    // Changes the texts only. Whether the third and fourth are printed is decided by
    // ShowThirdAndFourthCounters.
    void SetCounterLabels(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view d) override {
        labels_ = {std::string(a), std::string(b), std::string(c), std::string(d)};
    }
    void ShowThirdAndFourthCounters(bool on) override { four_ = on; }
    // The two-label form also switches the last two counters off. Their old texts stay in the
    // array but are not printed.
    void SetCounterLabels(std::string_view a, std::string_view b) override {
        labels_[0] = std::string(a);
        labels_[1] = std::string(b);
        four_ = false;
    }

    void Print(const SearchRun& run) const {
        // The order must match the labels: entries seen, files found, content files, files done.
        const long long values[] = {run.EntriesSeen.load(), run.FilesFound.load(),
                                    run.ContentFiles.load(), run.FilesDone.load()};
        for (int i = 0; i < (four_ ? 4 : 2); ++i)
            std::fprintf(stderr, "STATUS: %s %lld\n", labels_[static_cast<size_t>(i)].c_str(),
                         values[i]);
    }

private:
    std::array<std::string, 4> labels_{"Files:", "Found:", "Match:", "Done:"};
    bool four_ = false;
};

// Lives at file scope because setup.window keeps its address after toolChecks has returned. The
// directory tools get it even without --status, which only decides whether it is printed.
StatusWindow statusWindow;

// Sets the stop flags once the list holds the number of lines asked for.
class LineLimit : public ResultListObserver {
public:
    LineLimit(ResultList& results, long long limit) : results_(results), limit_(limit) {}
    void LinesInserted(int, int) override {
        // The test is >= because one insertion can add several lines: with a limit of 10, a step
        // from 8 to 12 lines still sets the flags. The list can therefore end up longer than the
        // limit.
        if (results_.Count() >= limit_) results_.Stops().SetAll();
    }
    void LinesRemoved(int, int) override {}
    void LineChanged(int) override {}
    void ListReset() override {}
    void LineSelected(int, bool) override {}

private:
    ResultList& results_;
    long long limit_;
};

// Owns the observer, as the result list is given only a plain pointer; it has to stay alive as
// long as lines can be inserted.
std::unique_ptr<LineLimit> lineLimit;

std::string TakePath(OptionValues& values, const std::string& name, Tool kind) {
    // Checked before the path is taken, so a second tool option is refused even if it is the same
    // one again.
    if (tool != Tool::None) return std::string("only one of --dir-report and --delete-tree");
    if (!values.Next(toolPath) || toolPath.empty()) return name + " needs a DOS path";
    // The tool is chosen only once a path is there, so a tool other than None implies a path that
    // is not empty.
    tool = kind;
    return std::string();
}

const Option reportOption({"--dir-report"},
                          [](Cli&, const std::string& name, OptionValues& values) {
                              return TakePath(values, name, Tool::Report);
                          });

const Option deleterOption({"--delete-tree"},
                           [](Cli&, const std::string& name, OptionValues& values) {
                               return TakePath(values, name, Tool::Deleter);
                           });

const Option emptyOption({"--empty-only"}, [](Cli&, const std::string&, OptionValues&) {
    emptyOnly = true;
    return std::string();
});

const Option statusOption({"--status"}, [](Cli&, const std::string&, OptionValues&) {
    status = true;
    return std::string();
});

const Option stopOption({"--stop-after-lines"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    char* end = nullptr;
    if (!values.Next(v)) return std::string("--stop-after-lines needs a number");
    stopAfterLines = std::strtoll(v.c_str(), &end, 10);
    // strtoll leaves end at the first character it did not use: "12x" stops at the x and is
    // refused, as are 0 and negative numbers.
    if (v.empty() || *end != 0 || stopAfterLines < 1)
        return std::string("--stop-after-lines needs a number of at least 1");
    return std::string();
});

// Runs as the fillList callback that toolChecks installs, so the tool's output goes to the result
// list where the search would have put its own.
int RunTool(Cli& cli) {
    SearchSetup& setup = cli.setup;
    DirToolServices services{setup.run,   setup.results, cli.messages, Windows(), statusWindow,
                             &setup.spec, &setup.meta,   nullptr,      nullptr};
    // The callback refers to the local services object, which is declared before threads and so is
    // destroyed after it.
    DirToolThreads threads([&services] { return services; });
    bool started = false;
    if (tool == Tool::Report) {
        DirReportSettings settings;
        started = threads.StartReport(settings, toolPath, emptyOnly);
    } else {
        DirDeleterSettings settings;
        started = threads.StartDeleter(settings, toolPath);
    }
    // Waits for the tool's work, as the list must be complete on return and the threads use
    // objects of this function. The result tells only whether the tool started.
    threads.Join();
    return started ? 0 : 1;
}

// Before the drive list is completed: only the drives of --drive are mapped yet.
const Finish toolChecks(50, [](Cli& cli) {
    // Checked here and not in the handler, so --empty-only may stand before --dir-report.
    if (emptyOnly && tool != Tool::Report) return std::string("--empty-only needs --dir-report");
    if (tool == Tool::Deleter) {
        // The length is tested first so that index 1 exists. A path without a drive letter, such
        // as \TMP, is refused; for D:\TMP the letter D must belong to a mapped drive.
        const bool lettered = toolPath.size() >= 2 && toolPath[1] == ':';
        if (!lettered || !platform::DriveExists(toolPath[0]))
            return std::string("--delete-tree works only on a drive mapped with --drive");
    }
    if (tool != Tool::None) {
        // fillList has room for one source of lines. If --list has already taken it, the tool must
        // not silently replace it.
        if (cli.fillList)
            return std::string("--dir-report and --delete-tree do not go with --list");
        // The tool fills the result list in place of a search.
        cli.fillList = [](Cli& c) { return RunTool(c) == 0; };
    }
    if (status) {
        cli.setup.window = &statusWindow;
        // Printing waits for the afterList stage, when the counters have their final values. It
        // returns 0, so showing them does not turn the run into a failure.
        cli.afterList.push_back([](Cli& c) {
            statusWindow.Print(c.setup.run);
            return 0;
        });
    }
    if (stopAfterLines > 0) {
        lineLimit = std::make_unique<LineLimit>(cli.setup.results, stopAfterLines);
        // The limit watches the list and not whoever fills it, so it is set up in the same way for
        // a search and for a directory tool.
        cli.setup.results.AddObserver(lineLimit.get());
    }
    return std::string();
});

} // namespace

} // namespace qobsearch
