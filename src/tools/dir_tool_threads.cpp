// The directory tools' threads: one run at a time, each on an owned thread that its successor
// or the owner joins.
#include "tools/dir_tool_threads.h"

#include "search/search_criteria.h"
#include "system/directory_change.h"
#include "system/message_service.h"
#include "system/text_utils.h"
#include "tools/dir_deleter.h"
#include "tools/dir_report.h"

namespace qob {
namespace {

constexpr std::size_t kToolStack = 81920;

} // namespace

struct DirToolThreads::Run {
    explicit Run(DirToolServices s) : services(s) {}
    DirToolServices services;
    bool ended = false; // under the owner's mutex
    // A run whose thread was still ending when this one started: this run's thread joins it
    // before it begins.
    std::unique_ptr<Run> previous;
    platform::OwnedThread thread;
};

DirToolThreads::DirToolThreads(std::function<DirToolServices()> services, ThreadStarter starter)
    : services_(std::move(services)), starter_(std::move(starter)) {
    if (!starter_)
        starter_ = [](platform::OwnedThread& thread, std::function<void()> body,
                      std::size_t stackSize) { return thread.Start(std::move(body), stackSize); };
}

DirToolThreads::~DirToolThreads() {
    RequestStop();
    Join();
}

bool DirToolThreads::StartReport(DirReportSettings& settings, std::string_view typed,
                                 bool emptyOnly, const std::function<void(bool)>& lock) {
    return Start(typed, settings.path, "Can't start thread DirSize_Starter_Proc Returncode is %i",
                 lock, [emptyOnly](DirToolServices& s, const std::string& path) {
                     RunDirReport(s, path, emptyOnly);
                 });
}

bool DirToolThreads::StartDeleter(DirDeleterSettings& settings, std::string_view typed,
                                  const std::function<void(bool)>& lock) {
    return Start(typed, settings.path, "Can't start Thread Deldir_Starter_Proc RC = %i", lock,
                 [](DirToolServices& s, const std::string& path) { RunDirDeleter(s, path); });
}

bool DirToolThreads::Start(std::string_view typed, std::string& recordPath,
                           const char* failureFormat, const std::function<void(bool)>& lock,
                           std::function<void(DirToolServices&, const std::string&)> body) {
    DirToolServices s = services_();
    // One run at a time: a search or the other tool would write the same list, and a fill of
    // the results folder would share its folder with this run.
    if (s.run.Running || (s.folder && s.folder->Filling())) {
        s.messages.Beep(440, 100);
        return false;
    }
    recordPath = LimitText(typed, kDirToolPathLimit);
    if (!ChangeToDirectory(recordPath, false, s.messages)) return false;
    s.run.Stops.ClearAll();
    s.run.Running = true;
    if (lock) lock(false);
    s.window.EnableBatchAndPrint(false);

    std::unique_ptr<Run> previous;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        previous = std::move(current_);
    }
    bool previousEnded = false;
    if (previous) {
        std::lock_guard<std::mutex> guard(mutex_);
        previousEnded = previous->ended;
    }
    if (previousEnded) previous.reset(); // joins a thread that has only returning left to do

    auto run = std::make_unique<Run>(s);
    run->previous = std::move(previous);
    Run* r = run.get();
    const std::string path = recordPath;
    const platform::ReturnCode rc = starter_(
        r->thread,
        [this, r, path, body = std::move(body)] {
            if (r->previous) {
                r->previous->thread.Join();
                r->previous.reset();
            }
            body(r->services, path);
            std::function<void()> ended;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                r->ended = true;
                ended = ended_;
            }
            if (ended) ended();
        },
        kToolStack);
    if (rc == platform::NO_ERROR) {
        std::lock_guard<std::mutex> guard(mutex_);
        current_ = std::move(run);
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(mutex_);
        current_ = std::move(run->previous); // still to be joined
    }
    s.run.Running = false;
    ShowError(s.messages, FormatText(failureFormat, static_cast<int>(rc)));
    if (lock) lock(true);
    s.window.EnableBatchAndPrint(true);
    return false;
}

void DirToolThreads::StopReport() {
    services_().run.Stops.DirReport = true;
}

void DirToolThreads::StopDeleter() {
    services_().run.Stops.Deleter = true;
}

bool DirToolThreads::Alive() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return current_ && !current_->ended;
}

void DirToolThreads::RequestStop() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (current_ && !current_->ended) {
        current_->services.run.Stops.DirReport = true;
        current_->services.run.Stops.Deleter = true;
    }
}

void DirToolThreads::Join() {
    Run* run = nullptr;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        run = current_.get();
    }
    // Only the owner replaces the run, so it stays while it is joined here.
    if (run) run->thread.Join();
}

void DirToolThreads::SetEndedCallback(std::function<void()> fn) {
    std::lock_guard<std::mutex> guard(mutex_);
    ended_ = std::move(fn);
}

} // namespace qob
