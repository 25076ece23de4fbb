// The threads of the directory tools: DirToolThreads owns the thread of the directory report
// or the directory deleter (one tool runs at a time), starts it for the dialogs' Run buttons,
// stops it and waits for it when it goes.
#pragma once

#include "platform/return_codes.h"
#include "platform/thread.h"
#include "shell/client_data_records.h"
#include "tools/dir_tool_services.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace qob {

class DirToolThreads {
public:
    // Starts body on thread with the given stack (the platform's owned thread unless a test
    // gives another); NO_ERROR or why it could not.
    using ThreadStarter = std::function<platform::ReturnCode(
        platform::OwnedThread& thread, std::function<void()> body, std::size_t stackSize)>;

    // services is called on the starting thread for every start; the run keeps what it gives.
    explicit DirToolThreads(std::function<DirToolServices()> services, ThreadStarter starter = {});
    // Sets the tools' stop flags and waits for a thread still running.
    ~DirToolThreads();
    DirToolThreads(const DirToolThreads&) = delete;
    DirToolThreads& operator=(const DirToolThreads&) = delete;

    // The Run buttons. The path typed (at most 260 characters) goes into the record and must
    // be a directory one can change to (ChangeToDirectory shows why not); then the four stop
    // flags are cleared, Running is set, lock(false) disables what the dialog disables, the
    // main window's batch maker and list printing go off and the tool's thread starts. When
    // it cannot start, Running is cleared, the message shown and lock(true) and the main
    // window give back what was disabled. False when nothing started (also while Running is
    // set: a search or a tool runs).
    bool StartReport(DirReportSettings& settings, std::string_view typed, bool emptyOnly,
                     const std::function<void(bool)>& lock = {});
    bool StartDeleter(DirDeleterSettings& settings, std::string_view typed,
                      const std::function<void(bool)>& lock = {});

    // The dialogs' Stop buttons: each tool's own stop flag.
    void StopReport();
    void StopDeleter();

    // A started thread has not ended yet.
    bool Alive() const;
    // Sets the tools' stop flags while a thread runs.
    void RequestStop();
    // Waits for the thread to end; on the owner's thread, never while the thread may be
    // waiting for it.
    void Join();
    // fn runs on the tool's thread right after its run has ended (Alive() is false by then).
    void SetEndedCallback(std::function<void()> fn);
    // Start, Join and the destructor belong to the owner's thread; Alive, RequestStop and
    // SetEndedCallback may be called from any thread.

private:
    struct Run;
    bool Start(std::string_view typed, std::string& recordPath, const char* failureFormat,
               const std::function<void(bool)>& lock,
               std::function<void(DirToolServices&, const std::string&)> body);

    std::function<DirToolServices()> services_;
    ThreadStarter starter_;
    mutable std::mutex mutex_;
    std::function<void()> ended_;
    std::unique_ptr<Run> current_;
};

} // namespace qob
