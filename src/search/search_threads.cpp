// The search threads: one run at a time, each on an owned thread that its successor or the
// owner joins.
#include "search/search_threads.h"

#include "platform/thread.h"
#include "search/search_driver.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

namespace {

constexpr std::size_t kDriverStack = 163840;
constexpr std::size_t kDirectorySearchStack = 81920;

} // namespace

struct SearchThreads::Run {
    explicit Run(SearchServices s) : services(std::move(s)) {}
    SearchServices services;
    bool ended = false; // under the owner's mutex
    // A run whose thread was still ending when this one started: this run's thread joins it
    // before it begins.
    std::unique_ptr<Run> previous;
    platform::OwnedThread thread;
};

SearchThreads::SearchThreads(std::function<SearchServices()> services)
    : services_(std::move(services)) {}

SearchThreads::~SearchThreads() {
    RequestStop();
    Join();
}

int SearchThreads::Start(bool dirsOnly) {
    std::unique_ptr<Run> previous;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        previous = std::move(current_);
    }
    bool previousEnded = false;
    if (previous) {
        std::lock_guard<std::mutex> lock(mutex_);
        previousEnded = previous->ended;
    }
    if (previousEnded) previous.reset(); // joins a thread that has only returning left to do

    auto run = std::make_unique<Run>(services_());
    run->previous = std::move(previous);
    Run* r = run.get();
    const platform::ReturnCode rc = r->thread.Start(
        [this, r, dirsOnly] {
            if (r->previous) {
                r->previous->thread.Join();
                r->previous.reset();
            }
            if (dirsOnly)
                RunDirectorySearch(r->services);
            else
                RunSearchDriver(r->services);
            std::function<void()> ended;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                r->ended = true;
                ended = ended_;
            }
            if (ended) ended();
        },
        dirsOnly ? kDirectorySearchStack : kDriverStack);
    std::lock_guard<std::mutex> lock(mutex_);
    if (rc != platform::NO_ERROR) {
        current_ = std::move(run->previous); // still to be joined
        return rc != 0 ? static_cast<int>(rc) : 1;
    }
    current_ = std::move(run);
    return 0;
}

bool SearchThreads::Alive() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_ && !current_->ended;
}

void SearchThreads::RequestStop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (current_ && !current_->ended) current_->services.run.Stops.SetAll();
}

void SearchThreads::Join() {
    Run* run = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run = current_.get();
    }
    // Only the owner replaces the run, so it stays while it is joined here.
    if (run) run->thread.Join();
}

void SearchThreads::SetEndedCallback(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = std::move(fn);
}

SearchThread::SearchThread() = default;

SearchThread::~SearchThread() {
    Wait();
}

bool SearchThread::StartSearch(SearchServices& s) {
    return Start(s, false);
}

bool SearchThread::StartDirectorySearch(SearchServices& s) {
    return Start(s, true);
}

bool SearchThread::Start(SearchServices& s, bool directories) {
    Wait();
    threads_.reset();
    s.run.Stops.ClearAll();
    s.run.Running = true;
    SearchServices* services = &s;
    threads_ = std::make_unique<SearchThreads>([services] { return *services; });
    const int rc = threads_->Start(directories);
    if (rc == 0) return true;
    s.run.Running = false;
    ShowError(s.messages,
              FormatText(directories ? "Can't start thread DirSearch_Proc. Returncode is %i"
                                     : "Can't start thread Drives_Select_Proc. Returncode is %i",
                         rc));
    return false;
}

void SearchThread::Wait() {
    if (threads_) threads_->Join();
}

bool SearchThread::Active() const {
    return threads_ && threads_->Alive();
}

} // namespace qob
