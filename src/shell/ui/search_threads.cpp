// The search threads of the main window.
#include "shell/ui/search_threads.h"

#include "platform/thread.h"
#include "search/search_driver.h"
#include "shell/ui/main_window_engine.h"

namespace qob {

// Runs one search at a time on its own thread over the engine's data. Start marks the shared state
// alive before the thread exists; the thread runs the search, calls the ended callback, then
// clears the mark and wakes Join. The state is held by shared pointer, so the thread keeps it
// valid itself, while the engine, messages, window and hooks are plain references that must
// outlive the run.
SearchThreads::SearchThreads(MainWindowEngine& engine, MessageService& messages,
                             SearchWindow& window, SearchHooks& hooks)
    : engine_(engine), messages_(messages), window_(window), hooks_(hooks) {}

SearchThreads::~SearchThreads() {
    RequestStop();
    Join();
}

bool SearchThreads::Alive() const {
    std::lock_guard lock(state_->mutex);
    return state_->alive;
}

void SearchThreads::RequestStop() {
    engine_.run.Stops.SetAll();
}

void SearchThreads::Join() {
    std::unique_lock lock(state_->mutex);
    state_->done.wait(lock, [&] { return !state_->alive; });
}

void SearchThreads::SetEndedCallback(std::function<void()> ended) {
    std::lock_guard lock(state_->mutex);
    state_->ended = std::move(ended);
}

int SearchThreads::Start(bool dirsOnly) {
    if (!engine_.results) return platform::ERROR_INVALID_PARAMETER;
    // Waits for an earlier run to end without asking it to stop, since both would work on the same
    // engine data.
    Join();
    MainWindowEngine& e = engine_;
    SearchServices services{e.inputs,  e.text,    e.extOptions, e.patterns, e.attributes,
                            e.meta,    e.working, e.extremes,   e.run,      *e.results,
                            messages_, window_,   hooks_};
    std::shared_ptr<State> state = state_;
    {
        std::lock_guard lock(state->mutex);
        state->alive = true;
    }
    platform::ReturnCode rc = 0;
    const std::size_t stack = dirsOnly ? 81920 : 163840;
    platform::ThreadId id = platform::StartThread(
        [services, dirsOnly, state]() mutable {
            if (dirsOnly)
                RunDirectorySearch(services);
            else
                RunSearchDriver(services);
            // Copied under the mutex but called outside it, so the callback may call Alive. It
            // must not call Join: alive is still true here.
            std::function<void()> ended;
            {
                std::lock_guard lock(state->mutex);
                ended = state->ended;
            }
            if (ended) ended();
            std::lock_guard lock(state->mutex);
            state->alive = false;
            state->done.notify_all();
        },
        stack, rc);
    // Without this reset Join would wait for ever.
    if (id < 0) {
        std::lock_guard lock(state->mutex);
        state->alive = false;
        state->done.notify_all();
        return rc ? static_cast<int>(rc) : 1;
    }
    return 0;
}

} // namespace qob
