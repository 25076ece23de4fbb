// Calls from worker threads onto the main thread, which owns every window. A worker may wait for
// the answer (a message box); the main thread never waits for a worker: a call made on the main
// thread runs at once.
#pragma once

#include <functional>
#include <optional>

namespace qob {

bool IsMainThread();

// Runs fn on the main thread later; never blocks. On the main thread it is queued as well.
void PostToMainThread(std::function<void()> fn);

// Runs fn on the main thread and returns when it has run. On the main thread it runs at once.
// Returns false when the window layer has shut down and fn was not run.
bool RunOnMainThread(const std::function<void()>& fn);

// The same with a result; empty when fn could not run.
template <class T>
std::optional<T> CallOnMainThread(const std::function<T()>& fn) {
    std::optional<T> result;
    RunOnMainThread([&] { result = fn(); });
    return result;
}

// At teardown: waiting workers are released and later calls are refused.
void CloseMainThreadCalls();
// For a fresh start after CloseMainThreadCalls (tests run several windows in one process).
void OpenMainThreadCalls();

}  // namespace qob
