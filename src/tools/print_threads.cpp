// Printing threads over joinable pthreads with the stack sizes asked for.
#include "tools/print_threads.h"

#include "platform/thread.h"

#include <algorithm>
#include <cerrno>
#include <pthread.h>
#include <unistd.h>

namespace qob {

// Runs each body on its own pthread and keeps a Worker for it until the thread has been joined.
// Start creates and lists the worker, RequestStop raises the flag its body was given, and the
// ended flag decides what Running counts and ReapEnded joins. mutex_ guards the list and the
// callback, while the two flags are atomic because the threads use them without the lock.
struct PrintThreads::Worker {
    Body body;
    std::function<void()> onEnded; // the owner's callback, copied at the start
    pthread_t thread{};
    std::atomic<bool> stop{false};
    std::atomic<bool> ended{false};
    bool joined = false;
};

PrintThreads::~PrintThreads() {
    // The stop request has to come first, because Join empties the list that RequestStop walks.
    RequestStop();
    Join();
}

platform::ReturnCode PrintThreads::Start(Body body, std::size_t stackSize) {
    if (!body) return platform::ERROR_INVALID_PARAMETER;
    auto worker = std::make_shared<Worker>();
    worker->body = std::move(body);
    const long page = sysconf(_SC_PAGESIZE) > 0 ? sysconf(_SC_PAGESIZE) : 4096;
    std::size_t stack = std::max(stackSize, platform::kMinimumStackSize);
    // Rounds up to whole pages, since some systems refuse other stack sizes: with 4096-byte pages,
    // 33000 becomes 36864.
    stack = (stack + page - 1) / page * page;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = pthread_attr_setstacksize(&attributes, stack);
    // Held until the worker is listed, so a RequestStop from another thread can't slip in between
    // creation and listing and miss it.
    std::lock_guard lock(mutex_);
    ReapEnded();
    worker->onEnded = ended_;
    if (error == 0) {
        // The thread gets a bare pointer; the shared pointer in the list, or in Join's local list,
        // keeps the Worker alive until the join.
        error = pthread_create(
            &worker->thread, &attributes,
            [](void* argument) -> void* {
                auto* w = static_cast<Worker*>(argument);
                w->body(w->stop);
                w->body = nullptr; // what the body holds goes with the thread's work
                const std::function<void()> onEnded = std::move(w->onEnded);
                // Set after the body is released and before the callback, so what the body held is
                // gone once the thread is no longer counted.
                w->ended = true;
                if (onEnded) onEnded();
                return nullptr;
            },
            worker.get());
    }
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        switch (error) {
        case EAGAIN:
            return platform::ERROR_MAX_THRD_REACHED;
        case ENOMEM:
            return platform::ERROR_NOT_ENOUGH_MEMORY;
        default:
            return platform::ERROR_INVALID_PARAMETER;
        }
    }
    workers_.push_back(std::move(worker));
    return platform::NO_ERROR;
}

void PrintThreads::RequestStop() {
    std::lock_guard lock(mutex_);
    for (const auto& worker : workers_)
        worker->stop = true;
}

bool PrintThreads::Alive() const {
    return Running() > 0;
}

std::size_t PrintThreads::Running() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        workers_.begin(), workers_.end(), [](const auto& worker) { return !worker->ended; }));
}

void PrintThreads::ReapEnded() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->ended) {
            // The wait covers at most the callback and the thread's last steps, as the body has
            // already returned.
            pthread_join((*it)->thread, nullptr);
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void PrintThreads::SetEndedCallback(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    ended_ = std::move(fn);
}

void PrintThreads::Join() {
    std::list<std::shared_ptr<Worker>> workers;
    {
        std::lock_guard lock(mutex_);
        // The list is taken out so that the waiting happens without the lock. From here on Running
        // answers 0 and RequestStop no longer reaches these threads.
        workers.swap(workers_);
    }
    for (const auto& worker : workers)
        pthread_join(worker->thread, nullptr);
}

} // namespace qob
