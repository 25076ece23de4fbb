// Calls from worker threads onto the main thread, which owns every window. A worker may wait for
// the answer (a message box); the main thread never waits for a worker: a call made on the main
// thread runs at once.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qob {

bool IsMainThread();

// Runs fn on the main thread later; never blocks. On the main thread it is queued as well.
void PostToMainThread(std::function<void()> fn);

// Runs fn on the main thread and returns when it has run. On the main thread it runs at once.
// Returns false when the window layer has shut down and fn was not run.
bool RunOnMainThread(const std::function<void()>& fn);

// The same with a result; empty when fn could not run.
template <class T> std::optional<T> CallOnMainThread(const std::function<T()>& fn) {
    std::optional<T> result;
    RunOnMainThread([&] { result = fn(); });
    return result;
}

// Carries the latest of a stream of values to the main thread without waiting (status texts,
// counters): while one update is on its way, later values replace it, so a fast worker never
// floods the window. apply runs on the main thread.
template <class T> class LatestOnMainThread {
public:
    explicit LatestOnMainThread(std::function<void(const T&)> apply)
        : state_(std::make_shared<State>()) {
        state_->apply = std::move(apply);
    }
    void Post(T value) {
        {
            std::lock_guard lock(state_->mutex);
            state_->value = std::move(value);
            if (state_->pending) return;
            state_->pending = true;
        }
        std::shared_ptr<State> state = state_;
        PostToMainThread([state] {
            T latest;
            {
                std::lock_guard lock(state->mutex);
                latest = state->value;
                state->pending = false;
            }
            state->apply(latest);
        });
    }

private:
    struct State {
        std::mutex mutex;
        T value{};
        bool pending = false;
        std::function<void(const T&)> apply;
    };
    std::shared_ptr<State> state_;
};

// At teardown: waiting workers are released and later calls are refused.
void CloseMainThreadCalls();
// For a fresh start after CloseMainThreadCalls (tests run several windows in one process).
void OpenMainThreadCalls();

} // namespace qob
