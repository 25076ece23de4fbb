// Guards for process-wide replaceable services (the beep sink, the message responder, the window
// services and the like): what a guard installs is put back when the guard goes, however its
// scope is left, so a test that fails half-way leaves nothing behind for the next one.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace qob {

// Runs its action once when it goes out of scope (unless released).
class [[nodiscard]] ScopeExit {
public:
    ScopeExit() = default;
    explicit ScopeExit(std::function<void()> action) : action_(std::move(action)) {}
    ScopeExit(ScopeExit&& other) noexcept : action_(std::exchange(other.action_, nullptr)) {}
    ScopeExit& operator=(ScopeExit&& other) noexcept {
        if (this != &other) {
            Run();
            action_ = std::exchange(other.action_, nullptr);
        }
        return *this;
    }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { Run(); }

    // Runs the action now instead of at the end of the scope.
    void Run() {
        if (auto action = std::exchange(action_, nullptr)) action();
    }
    // Forgets the action.
    void Release() { action_ = nullptr; }

private:
    std::function<void()> action_;
};

// Installs value through a setter that returns the value it replaces, and installs that one again
// when the returned guard goes: `const auto guard = InstallSeam(platform::SetBeepSink, sink);`.
template <class Setter, class Value>
[[nodiscard]] ScopeExit InstallSeam(Setter set, Value&& value) {
    auto previous = set(std::forward<Value>(value));
    return ScopeExit([set, previous = std::move(previous)]() mutable { set(std::move(previous)); });
}

} // namespace qob
