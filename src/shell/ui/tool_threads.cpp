// The tool threads' owners, and the wait for their end in a local event loop.
#include "shell/ui/tool_threads.h"

#include "gui/main_thread_call.h"

#include <QEventLoop>

#include <algorithm>

namespace qob {

struct ToolThreads::Waiting {
    std::vector<QEventLoop*> loops;
};

ToolThreads::ToolThreads() : waiting_(std::make_shared<Waiting>()) {}

ToolThreads::~ToolThreads() {
    for (const auto& group : groups_)
        group->RequestStop();
    for (const auto& group : groups_)
        group->Join();
}

void ToolThreads::ThreadEnded() const {
    EndedNotice()();
}

std::function<void()> ToolThreads::EndedNotice() const {
    std::weak_ptr<Waiting> waiting = waiting_;
    return [waiting] {
        PostToMainThread([waiting] {
            // Every wait looks again: a nested one must not keep an outer one asleep.
            if (std::shared_ptr<Waiting> w = waiting.lock())
                for (QEventLoop* loop : w->loops)
                    loop->quit();
        });
    };
}

bool ToolThreads::Alive() const {
    return std::any_of(groups_.begin(), groups_.end(),
                       [](const auto& group) { return group->Alive(); });
}

void ToolThreads::WaitForAll(Wait how) {
    // An end posted between the look and the loop's start is dispatched by the loop itself.
    // Asked to stop, a thread started meanwhile (the window works on) is asked too.
    for (;;) {
        if (how == Wait::StopFirst)
            for (const auto& group : groups_)
                group->RequestStop();
        if (!Alive()) break;
        QEventLoop loop;
        waiting_->loops.push_back(&loop);
        loop.exec();
        waiting_->loops.erase(std::find(waiting_->loops.begin(), waiting_->loops.end(), &loop));
    }
    for (const auto& group : groups_)
        group->Join();
}

} // namespace qob
