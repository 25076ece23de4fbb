// Calls from worker threads onto the main thread, which owns every window. A worker may wait for
// the answer (a message box); the main thread never waits for a worker: a call made on the main
// thread runs at once.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qob {

bool IsMainThread();

// Runs fn on the main thread later; never blocks. On the main thread it is queued as well.
void PostToMainThread(std::function<void()> fn);
// The same, no sooner than delayMs from when the main thread takes it up.
void PostToMainThreadAfter(int delayMs, std::function<void()> fn);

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
// floods the window. apply runs on the main thread. With a minimum interval the updates are
// applied at most that often; the latest value still arrives, at most one interval late. Many
// workers may post at once: they only exchange a pointer, never wait for each other.
template <class T> class LatestOnMainThread {
public:
    explicit LatestOnMainThread(std::function<void(const T&)> apply,
                                std::chrono::milliseconds minInterval = {})
        : state_(std::make_shared<State>()) {
        state_->apply = std::move(apply);
        state_->minInterval = minInterval;
    }
    void Post(T value) {
        auto fresh = std::make_unique<T>(std::move(value));
        // A value that was still waiting has its delivery on the way already: it is replaced.
        if (std::unique_ptr<T> waiting{state_->value.exchange(fresh.release())}) return;
        std::shared_ptr<State> state = state_;
        PostToMainThread([state] { Deliver(state); });
    }
    // On the main thread: applies a value still on its way at once, so that what the window
    // writes next is not overwritten by an older value arriving later.
    void Settle() { Apply(state_); }

private:
    struct State {
        std::atomic<T*> value{nullptr}; // the latest value not applied yet
        std::function<void(const T&)> apply;
        std::chrono::milliseconds minInterval{};
        std::chrono::steady_clock::time_point applied{}; // on the main thread only
        ~State() { delete value.load(); }
    };

    // On the main thread: applies the latest value, or comes back when the interval is over.
    static void Deliver(const std::shared_ptr<State>& state) {
        if (!state->value.load()) return; // settled meanwhile
        const auto now = std::chrono::steady_clock::now();
        if (state->minInterval.count() > 0 && now < state->applied + state->minInterval) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
                state->applied + state->minInterval - now);
            PostToMainThreadAfter(static_cast<int>(wait.count()), [state] { Deliver(state); });
            return;
        }
        Apply(state);
    }

    static void Apply(const std::shared_ptr<State>& state) {
        std::unique_ptr<T> latest{state->value.exchange(nullptr)};
        if (!latest) return;
        state->applied = std::chrono::steady_clock::now();
        state->apply(*latest);
    }

    std::shared_ptr<State> state_;
};

// At teardown: waiting workers are released and later calls are refused.
void CloseMainThreadCalls();
// For a fresh start after CloseMainThreadCalls (tests run several windows in one process).
void OpenMainThreadCalls();

} // namespace qob
