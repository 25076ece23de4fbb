// Starts the search driver or the directory-name search on a thread of its own for the main
// window, tells whether it still runs, and waits for it.
#pragma once

#include "search/search_services.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qob {

struct MainWindowEngine;

class SearchThreads {
public:
    SearchThreads(MainWindowEngine& engine, MessageService& messages, SearchWindow& window,
                  SearchHooks& hooks);
    // Stops a running search and waits for it.
    ~SearchThreads();

    // 0 when the thread started, else its return code.
    int Start(bool dirsOnly);
    bool Alive() const;
    void RequestStop();
    // Waits until the thread has ended (after its ended callback); at once when none runs.
    void Join();
    // Runs on the search thread after each run, as its last step.
    void SetEndedCallback(std::function<void()> ended);

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable done;
        bool alive = false;
        std::function<void()> ended;
    };

    MainWindowEngine& engine_;
    MessageService& messages_;
    SearchWindow& window_;
    SearchHooks& hooks_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace qob
