// The main window and its search threads, wired as the program runs them.
#include "shell/ui/window_search.h"

#include "gui/qt_message_service.h"
#include "shell/startup.h"
#include "shell/ui/client_window.h"
#include "shell/ui/main_window_engine.h"

namespace qob {

// Builds the windows and the search threads and ties them together through callbacks in the
// engine. The start, stop and join callbacks look up threads_ when called, so they can be set
// before the threads exist but work only while threads_ is filled. The factory given to
// SearchThreads gathers the engine's parts and lets the sink owners attach themselves.
WindowSearch::WindowSearch(MainWindowEngine& engine)
    : engine_(engine), content_(&SharedSearchMutexes()),
      duplicates_(engine.records->duplicateSearchState) {
    // The frame and the client are made before the search threads that talk to them.
    engine.startSearch = [this](bool dirsOnly) { return threads_->Start(dirsOnly); };
    engine.stopSearch = [this] { threads_->RequestStop(); };
    engine.joinSearch = [this] { threads_->Join(); };
    frame_ = std::make_unique<MainFrame>(engine);
    searchWindow_ = std::make_unique<MainSearchWindow>(*frame_->Client());
    threads_ = std::make_unique<SearchThreads>([this] {
        MainWindowEngine& e = engine_;
        SearchServices s{
            e.inputs,  e.text,     e.extOptions, e.patterns, e.attributes,     e.meta,
            e.working, e.extremes, e.run,        *e.results, WindowMessages(), *searchWindow_,
            {}};
        content_.AttachTo(s.sinks);
        duplicates_.AttachTo(s.sinks);
        extremes_.AttachTo(s.sinks, e.extremes);
        folder_.AttachTo(s.sinks, *frame_->Client());
        container_.AttachTo(s.sinks);
        return s;
    });
    // The client belongs to the frame, so this raw pointer relies on the threads ending before the
    // frame goes.
    threads_->SetEndedCallback([client = frame_->Client()] { client->SearchThreadEnded(); });
}

WindowSearch::~WindowSearch() {
    EndWindows();
}

void WindowSearch::EndThreads() {
    threads_.reset();
}

void WindowSearch::EndWindows() {
    EndThreads();
    // Resetting an empty pointer does nothing, so the destructor may repeat an earlier EndWindows.
    searchWindow_.reset();
    frame_.reset();
}

} // namespace qob
