// The threads of the main window's tools (printing, and any other tool that works on a thread
// of its own): the window owns their owners for its whole life, and before the exit check lets
// the records and windows go it asks every one to stop and waits for them. The wait keeps the
// main thread dispatching, since a worker may be waiting for it (a message box), and ends when
// the last thread's end has been posted here: nothing polls, and nothing is joined while it
// still runs.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qob {

class ToolThreads {
public:
    // What the window needs of one owner of threads.
    class Group {
    public:
        virtual ~Group() = default;
        virtual void RequestStop() = 0;
        virtual bool Alive() const = 0; // a started thread has not ended yet
        virtual void Join() = 0;        // only called once Alive() is false
    };

    // Any owner with RequestStop(), Alive() and Join(), kept as a group.
    template <class Threads> class Owned : public Group {
    public:
        template <class... Args>
        explicit Owned(Args&&... args) : threads(std::forward<Args>(args)...) {}
        void RequestStop() override { threads.RequestStop(); }
        bool Alive() const override { return threads.Alive(); }
        void Join() override { threads.Join(); }
        Threads threads;
    };

    ToolThreads();
    // Asks every thread to stop and joins them. By then no worker may be waiting for the main
    // thread (the program releases such calls before its windows go).
    ~ToolThreads();
    ToolThreads(const ToolThreads&) = delete;
    ToolThreads& operator=(const ToolThreads&) = delete;

    // Makes an owner of threads that lives as long as this object. Whoever starts its threads
    // has each of them call ThreadEnded (or the function of EndedNotice) when it has ended.
    template <class Threads, class... Args> Threads& Make(Args&&... args) {
        auto group = std::make_unique<Owned<Threads>>(std::forward<Args>(args)...);
        Threads& threads = group->threads;
        groups_.push_back(std::move(group));
        return threads;
    }
    // Takes an owner made elsewhere.
    void Adopt(std::unique_ptr<Group> group) { groups_.push_back(std::move(group)); }

    // A thread has ended; callable from any thread, also after this object has gone.
    void ThreadEnded() const;
    std::function<void()> EndedNotice() const;

    // Whether a thread of any owner still runs.
    bool Alive() const;
    // Waits on the main thread, dispatching meanwhile, until no thread runs any more, then joins
    // them all; with stop, every thread is asked to stop first. At once when none runs.
    enum class Wait { ForEnd, StopFirst };
    void WaitForAll(Wait how);

private:
    struct Waiting; // the local event loops waiting now (main thread only)
    std::shared_ptr<Waiting> waiting_;
    std::vector<std::unique_ptr<Group>> groups_;
};

} // namespace qob
