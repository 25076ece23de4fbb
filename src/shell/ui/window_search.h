// The main window with the search behind it, as the program builds it: the frame, the window
// the search reports to, the sinks every window search attaches (content, duplicates,
// extremes, the results folder and the container view) and the owned search threads. The
// engine, its result list and its window services are set up before; the threads end before
// the windows go, the folder and the container after them.
#pragma once

#include "search/content_search_sinks.h"
#include "search/search_services.h"
#include "search/search_threads.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/main_search_window.h"
#include "tools/duplicate_search.h"
#include "tools/extremes_search.h"
#include "tools/ui/container_commands.h"
#include "tools/ui/folder_commands.h"

#include <memory>

namespace qob {

class ClientWindow;
struct MainWindowEngine;

class WindowSearch {
public:
    explicit WindowSearch(MainWindowEngine& engine);
    ~WindowSearch();
    WindowSearch(const WindowSearch&) = delete;
    WindowSearch& operator=(const WindowSearch&) = delete;

    MainFrame& Frame() const { return *frame_; }
    ClientWindow* Client() const { return frame_->Client(); }
    // Replaces the default end of a search (the client's SearchThreadEnded).
    SearchThreads& Threads() const { return *threads_; }

    WindowFolder& Folder() { return folder_; }
    ContainerViewHost& Container() { return container_; }

    // Stops and joins a search still ending; the windows stay.
    void EndThreads();
    // The windows go (the threads first, if still there).
    void EndWindows();

private:
    MainWindowEngine& engine_;
    ContentSearchSinks content_;
    DuplicateSearch duplicates_;
    ExtremesSearch extremes_;
    WindowFolder folder_;
    ContainerViewHost container_;
    std::unique_ptr<MainFrame> frame_;
    std::unique_ptr<MainSearchWindow> searchWindow_;
    std::unique_ptr<SearchThreads> threads_;
};

} // namespace qob
