// qobsearch options of the results folder: the search fills a folder as the window's does while
// "WPS Folder" is ticked (nothing is opened on a desktop), and --stage-times tells how long the
// walk took and how long the search then waited for the folder.
#include <chrono>
#include <cstdio>
#include <memory>

#include "options.h"
#include "tools/results_folder.h"
#include "tools/results_folder_feed.h"

namespace qobsearch {

namespace {

using namespace qob;
using Clock = std::chrono::steady_clock;

WpsFolderSettings folderSettings;
bool folderOn = false;
bool stageTimes = false;

// Times the stages of the run: attached after the folder, so that the walk is timed from the
// end of the folder's preparation and the end includes the wait for the folder.
class StageClock : public SearchStageSink {
public:
    void SearchStarted(SearchServices&) override { started_ = Clock::now(); }
    void WalkEnded(SearchServices&, SearchContext&) override { walked_ = Clock::now(); }
    void SearchEnded(SearchServices&) override {
        const auto ms = [](Clock::duration d) {
            return std::chrono::duration<double, std::milli>(d).count();
        };
        std::fprintf(stderr, "stages: walk %.1f ms, after the walk %.1f ms", ms(walked_ - started_),
                     ms(Clock::now() - walked_));
        if (folder)
            std::fprintf(stderr, ", %llu objects in the folder",
                         static_cast<unsigned long long>(folder->ObjectsMade()));
        std::fputc('\n', stderr);
    }
    ResultsFolder* folder = nullptr;

private:
    Clock::time_point started_, walked_;
};

const UsageLines usage(35, "  --folder DOSPATH  --folder-mode new|add|empty  --copies (the results "
                           "folder)\n  --stage-times (stderr: the walk and the wait after it)\n");

const Option folderOption({"--folder"}, [](Cli&, const std::string&, OptionValues& values) {
    if (!values.Next(folderSettings.folderPath) || folderSettings.folderPath.size() < 3)
        return std::string("--folder needs a DOS path (X:\\DIR on a mapped drive)");
    folderOn = true;
    return std::string();
});

const Option modeOption({"--folder-mode"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v) || (v != "new" && v != "add" && v != "empty"))
        return std::string("--folder-mode new|add|empty");
    folderSettings.folderBehaviour = v == "new"   ? kCreateNewFolder
                                     : v == "add" ? kAddToOldFolder
                                                  : kEmptyOldFolder;
    return std::string();
});

const Option flagOptions({"--copies", "--stage-times"},
                         [](Cli&, const std::string& name, OptionValues&) {
                             if (name == "--copies")
                                 folderSettings.objectBehaviour = kCopyObjects;
                             else
                                 stageTimes = true;
                             return std::string();
                         });

// After the walk options (the drives are mapped by then).
const Finish attach(50, [](Cli& cli) {
    static std::unique_ptr<ResultsFolder> folder;
    static std::unique_ptr<ResultsFolderFeed> feed;
    static StageClock clock;
    if (folderOn) {
        if (!folderSettings.folderBehaviour) folderSettings.folderBehaviour = kEmptyOldFolder;
        if (!folderSettings.objectBehaviour) folderSettings.objectBehaviour = kShadowObjects;
        folder = std::make_unique<ResultsFolder>();
        feed = std::make_unique<ResultsFolderFeed>(*folder);
        feed->Arm(true, folderSettings);
        feed->AttachTo(cli.setup.sinks);
        clock.folder = folder.get();
    }
    if (stageTimes) cli.setup.sinks.stages.push_back(&clock);
    return std::string();
});

} // namespace

} // namespace qobsearch
