// Starts the search driver or the directory-name search on a thread of its own for the main
// window and tells whether it still runs.
#pragma once

#include "search/search_services.h"

#include <atomic>
#include <memory>

namespace qob {

struct MainWindowEngine;

class SearchThreads {
public:
    SearchThreads(MainWindowEngine& engine, MessageService& messages, SearchWindow& window,
                  SearchHooks& hooks);

    // 0 when the thread started, else its return code.
    int Start(bool dirsOnly);
    bool Alive() const { return *alive_; }

private:
    MainWindowEngine& engine_;
    MessageService& messages_;
    SearchWindow& window_;
    SearchHooks& hooks_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace qob
