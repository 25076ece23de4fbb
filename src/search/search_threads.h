// The threads a search runs on: SearchThreads owns the search driver's (or the directory-name
// search's) thread for whoever starts searches, stops it and waits for it when it goes;
// SearchThread is the Search command's start for one set of services (the checks passed, the
// stop flags cleared, Running set, a failed start reported).
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "search/search_services.h"

namespace qob {

class SearchThreads {
public:
    // services is called on the starting thread for every start; the run keeps what it gives
    // (the sinks it composes must outlive the run).
    explicit SearchThreads(std::function<SearchServices()> services);
    // Sets the run's stop flags and joins.
    ~SearchThreads();
    SearchThreads(const SearchThreads&) = delete;
    SearchThreads& operator=(const SearchThreads&) = delete;

    // Starts the driver (dirsOnly: the directory-name search) on a thread of its own: 0 when
    // the thread started, else its return code. A previous thread that has not ended yet (its
    // last steps after Running was cleared) is waited for by the new thread before it begins,
    // never by the caller.
    int Start(bool dirsOnly);
    // A started thread has not ended yet.
    bool Alive() const;
    // Sets the run's four stop flags (while its thread has not ended).
    void RequestStop();
    // Waits for the thread to end. Never on a thread the search may be waiting for (the main
    // window's, while the search may call onto it).
    void Join();
    // fn runs on the search thread right after each run has ended (Alive() is false by then);
    // once it is set, a thread that Alive() then still reports calls it. It must not wait for
    // the thread that owns this object.
    void SetEndedCallback(std::function<void()> fn);
    // Start, Join and the destructor belong to the owner's thread; Alive, RequestStop and
    // SetEndedCallback may be called from any thread.

private:
    struct Run;
    std::function<SearchServices()> services_;
    mutable std::mutex mutex_;
    std::function<void()> ended_;
    std::unique_ptr<Run> current_;
};

// Starts a search's driver (or the directory-name search) on a thread of its own, as the
// Search command does after its checks. The services must stay alive until Wait returns; the
// destructor waits.
class SearchThread {
public:
    SearchThread();
    ~SearchThread();
    SearchThread(const SearchThread&) = delete;
    SearchThread& operator=(const SearchThread&) = delete;

    // Clears the stop flags, sets Running and starts the thread; false (Running cleared, the
    // message shown) when the thread cannot be started.
    bool StartSearch(SearchServices& s);
    bool StartDirectorySearch(SearchServices& s);
    // Until the thread has ended.
    void Wait();
    bool Active() const;

private:
    bool Start(SearchServices& s, bool directories);
    std::unique_ptr<SearchThreads> threads_;
};

} // namespace qob
