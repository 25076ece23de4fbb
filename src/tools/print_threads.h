// The owner of the printing threads (one found file printed on its own thread, the result list
// printed item by item): it starts them, asks them to stop, tells whether any still runs and
// joins every one of them; nothing runs detached. The main window keeps one for the program's
// life and its exit check stops and waits for them.
#pragma once

#include "platform/return_codes.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

namespace qob {

class PrintThreads {
public:
    // What a thread runs; stop is set when the owner asks it to stop.
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    PrintThreads() = default;
    // Asks every thread to stop and joins them all.
    ~PrintThreads();
    PrintThreads(const PrintThreads&) = delete;
    PrintThreads& operator=(const PrintThreads&) = delete;

    // Starts body on a thread of its own with at least stackSize bytes of stack. NO_ERROR, or
    // the reason it could not start (nothing runs then).
    platform::ReturnCode Start(Body body, std::size_t stackSize);

    // Every thread running now is to stop at its next step.
    void RequestStop();
    // True while a started thread has not ended.
    bool Alive() const;
    // Threads started and not ended yet.
    std::size_t Running() const;
    // Waits for every thread. A thread may wait for the main thread (a message box): the main
    // thread waits only once Alive() is false and keeps dispatching until then.
    void Join();
    // fn runs on each thread started from now on, right after it has ended (Alive() no longer
    // counts it), so that its owner learns of the end without looking again and again.
    void SetEndedCallback(std::function<void()> fn);

private:
    struct Worker;
    void ReapEnded(); // joins the threads that have ended; under mutex_

    mutable std::mutex mutex_;
    std::list<std::shared_ptr<Worker>> workers_;
    std::function<void()> ended_;
};

} // namespace qob
