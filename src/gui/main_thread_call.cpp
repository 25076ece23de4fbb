// Main-thread calls over Qt's event queue, with waiting workers released at teardown.
#include "gui/main_thread_call.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qob {
namespace {

// Hands functions to the main thread through Qt's event queue, either without waiting or, in
// RunOnMainThread, with the worker blocked until its function has run or the calls are closed. One
// mutex guards the closed flag and the state of every pending call, and one condition variable
// wakes all waiting workers.
std::mutex callMutex;
std::condition_variable callDone;
bool closed = false;

struct PendingCall {
    const std::function<void()>* fn = nullptr;
    bool done = false;
    bool abandoned = false;
};

} // namespace

bool IsMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void PostToMainThread(std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void PostToMainThreadAfter(int delayMs, std::function<void()> fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The timer is started on the main thread, which runs it.
    QMetaObject::invokeMethod(
        app,
        [app, delayMs, fn = std::move(fn)]() mutable {
            // A negative delay counts as zero.
            QTimer::singleShot(std::max(0, delayMs), app, std::move(fn));
        },
        Qt::QueuedConnection);
}

bool RunOnMainThread(const std::function<void()>& fn) {
    // Queueing and waiting here would deadlock, since the main thread would be waiting for its own
    // event loop.
    if (IsMainThread()) {
        fn();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    // Shared with the queued function, which may still be in the queue after the worker has
    // returned.
    auto call = std::make_shared<PendingCall>();
    call->fn = &fn;
    {
        std::lock_guard lock(callMutex);
        if (closed) return false;
    }
    QMetaObject::invokeMethod(
        app,
        [call] {
            {
                std::lock_guard lock(callMutex);
                if (call->abandoned) return;
            }
            (*call->fn)();
            std::lock_guard lock(callMutex);
            call->done = true;
            callDone.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(callMutex);
    // The condition variable serves every worker, so each one woken checks its own call and goes
    // back to sleep if another's was finished.
    callDone.wait(lock, [&] { return call->done || closed; });
    if (!call->done) call->abandoned = true; // fn refers to the caller's frame: never run it now
    return call->done;
}

void CloseMainThreadCalls() {
    std::lock_guard lock(callMutex);
    closed = true;
    callDone.notify_all();
}

void OpenMainThreadCalls() {
    std::lock_guard lock(callMutex);
    closed = false;
}

} // namespace qob
