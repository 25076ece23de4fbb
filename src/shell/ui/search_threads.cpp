// The search threads of the main window.
#include "shell/ui/search_threads.h"

#include "platform/thread.h"
#include "search/search_driver.h"
#include "shell/ui/main_window_engine.h"

namespace qob {

SearchThreads::SearchThreads(MainWindowEngine& engine, MessageService& messages,
                             SearchWindow& window, SearchHooks& hooks)
    : engine_(engine), messages_(messages), window_(window), hooks_(hooks) {}

int SearchThreads::Start(bool dirsOnly) {
    if (!engine_.results) return platform::ERROR_INVALID_PARAMETER;
    MainWindowEngine& e = engine_;
    SearchServices services{e.inputs,  e.text,    e.extOptions, e.patterns, e.attributes,
                            e.meta,    e.working, e.extremes,   e.run,      *e.results,
                            messages_, window_,   hooks_};
    auto alive = alive_;
    *alive = true;
    platform::ReturnCode rc = 0;
    const std::size_t stack = dirsOnly ? 81920 : 163840;
    platform::ThreadId id = platform::StartThread(
        [services, dirsOnly, alive]() mutable {
            if (dirsOnly)
                RunDirectorySearch(services);
            else
                RunSearchDriver(services);
            *alive = false;
        },
        stack, rc);
    if (id < 0) {
        *alive = false;
        return rc ? static_cast<int>(rc) : 1;
    }
    return 0;
}

} // namespace qob
