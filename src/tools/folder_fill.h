// The fill run (thread FillWpsFolder_Proc): every file or directory of the result list into the
// results folder, on a thread of its own, until it is done or the user stops it.
#pragma once

#include "platform/return_codes.h"
#include "platform/thread.h"
#include "tools/results_folder.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

namespace qob {

class MessageService;
class ResultList;

inline constexpr char kNoFilesToFill[] = "No Files in Output of last Search";
inline constexpr char kFillStopped[] = "Filling search results folder with found objects stopped.";
inline constexpr char kFillDone[] = "Search results folder successfully created.";

struct FolderFill {
    ResultList& results;
    ResultsFolder& folder;
    FolderRequest request; // the settings as they stood when the user asked
    // The record's flags: the user asked to stop; the fill runs.
    std::atomic<std::int32_t>& stopFilling;
    std::atomic<std::int32_t>& filling;
    MessageService& messages;
    // off at the start: the window's fill and search buttons; on at the end: those two and the
    // stop button. Must not wait for the window's thread.
    std::function<void(bool on)> enableButtons;
};

// The run itself, on the calling thread: it ends with both flags 0.
void RunFolderFill(const FolderFill& fill);

// Owns the fill run's thread: it starts it and waits for it when it goes.
class FolderFillThread {
public:
    FolderFillThread() = default;
    ~FolderFillThread() { thread_.Join(); }
    FolderFillThread(const FolderFillThread&) = delete;
    FolderFillThread& operator=(const FolderFillThread&) = delete;

    // Starts the run on the window's thread (filling is 1 then). A run still going is the one
    // asked for: nothing more starts, and it is not waited for (it may be waiting for this
    // thread to show its message). 0, or the start's return code.
    int Start(FolderFill fill);
    // Waits until the run has ended.
    void Join() { thread_.Join(); }

private:
    std::mutex mutex_;
    bool running_ = false; // a run has not yet cleared its flags
    platform::OwnedThread thread_;
};

} // namespace qob
