// The fill run over the result list.
#include "tools/folder_fill.h"

#include "search/result_list.h"
#include "system/message_service.h"

#include <algorithm>

namespace qob {
namespace {

constexpr std::size_t kFillThreadStack = 81920;
constexpr int kLinesAtOnce = 4096;

bool HasFileLine(const ResultList& results) {
    bool found = false;
    results.VisitLines(0, results.Count(), [&](int, const std::string& line) {
        found = IsFileNameLine(line);
        return !found;
    });
    return found;
}

} // namespace

void RunFolderFill(const FolderFill& fill) {
    if (fill.enableButtons) fill.enableButtons(false);
    if (!HasFileLine(fill.results)) {
        ShowError(fill.messages, kNoFilesToFill);
    } else if (!fill.folder.Prepare(fill.request, RuntimeStartText(fill.results),
                                    [&stop = fill.stopFilling] { return stop.load() != 0; })) {
        ShowError(fill.messages, kFolderOpenFailed);
    } else {
        // Each line whole: a path cut short could name another file. The list is read a
        // piece at a time, so that the window is never kept from it for long.
        const int count = fill.results.Count();
        for (int first = 0; first < count && !fill.stopFilling; first += kLinesAtOnce) {
            fill.results.VisitLines(first, std::min(kLinesAtOnce, count - first),
                                    [&](int, const std::string& line) {
                                        if (fill.stopFilling) return false;
                                        if (IsFileNameLine(line)) fill.folder.Add(line);
                                        return true;
                                    });
        }
        // The objects are all in place (or the rest dropped) before the user hears of it.
        fill.folder.Finish();
        ShowError(fill.messages, fill.stopFilling ? kFillStopped : kFillDone);
    }
    fill.stopFilling = 0;
    fill.filling = 0;
    if (fill.enableButtons) fill.enableButtons(true);
}

int FolderFillThread::Start(FolderFill fill) {
    {
        std::lock_guard lock(mutex_);
        if (running_) return 0;
        running_ = true;
    }
    // The run before has cleared its flags and waits for nothing any more.
    thread_.Join();
    fill.filling = 1;
    const platform::ReturnCode rc = thread_.Start(
        [this, fill] {
            RunFolderFill(fill);
            // Together with the mark, so that a start in between neither waits for this run
            // nor leaves filling set without a run.
            std::lock_guard lock(mutex_);
            fill.filling = 0;
            running_ = false;
        },
        kFillThreadStack);
    if (rc != platform::NO_ERROR) {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    return static_cast<int>(rc);
}

} // namespace qob
