// The results folder on the desktop: found objects put into a folder while a search, a directory
// report or the duplicate walk lists them, or afterwards by the fill run. Each run prepares the
// folder (new, reused and added to, or reused emptied), adds its objects and finishes it. Adding
// only queues the object: a writer thread of the run makes the shadows and copies meanwhile, so
// the walk that lists them is not held up; finishing waits until they are all in place, or until
// the run is stopped.
//
// For a run of its own (a tool's worker thread):
//     ResultsFolder& folder = ...;                       // the program's one folder
//     FolderRequest request = TakeFolderRequest(records.wpsFolderSettings); // at the start
//     if (folder.Prepare(request, RuntimeStartText(results), [&] { return stop; })) {
//         folder.Add(dosPath); ...                        // every object listed
//         folder.Finish();
//     }
#pragma once

#include "platform/thread.h"
#include "shell/client_data_records.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

class FolderDirectory;
class ResultList;

// The behaviours, stored as the ids of the radio buttons of the folder dialog.
inline constexpr std::int32_t kCreateNewFolder = 28006;
inline constexpr std::int32_t kAddToOldFolder = 28007;
inline constexpr std::int32_t kEmptyOldFolder = 28008;
inline constexpr std::int32_t kCopyObjects = 28012;
inline constexpr std::int32_t kShadowObjects = 28013;

inline constexpr char kFolderTitleFormat[] = "QOB V7.5a search results\n%s";
inline constexpr char kReusedFolderTitle[] = "QOB Search Results Folder";
inline constexpr char kFolderOpenFailed[] = "I can't open the search results folder.";

// Where the folder goes and how it behaves, as the settings stood when a run started.
struct FolderRequest {
    std::string folderPath; // DOS path of the directory the folder is made in
    std::int32_t folderBehaviour = 0;
    std::int32_t objectBehaviour = 0;
};
// On the thread that owns the settings (the main window's), when a run starts.
FolderRequest TakeFolderRequest(const WpsFolderSettings& settings);

// The report line holding "Runtime Start: ", from that text on; empty when there is none.
std::string RuntimeStartText(const ResultList& results);
// The folder's title by behaviour: a new folder's names the run's start; a reused one's is fixed.
std::string FolderTitle(std::int32_t folderBehaviour, std::string_view runtimeStart);
// The title as a directory name: line breaks become " - ", "/" becomes "-", trailing blanks go.
std::string FolderDirectoryName(std::string_view title);

class ResultsFolder {
public:
    // Opens a folder in the desktop's file manager; called without waiting for it, and its
    // failure (no desktop at all) does not make the folder unusable.
    using Opener = std::function<void(const std::string& hostDirectory)>;

    explicit ResultsFolder(Opener open = {});
    // Ends a run still going (its queued objects are dropped).
    ~ResultsFolder();
    ResultsFolder(const ResultsFolder&) = delete;
    ResultsFolder& operator=(const ResultsFolder&) = delete;

    // Sets the folder up for one run and opens it; false when it cannot be had (no folder
    // path, no such directory, an old folder of that name that is not this program's, ...).
    // A run still going is finished first. stopped is asked before each object; once it says
    // yes the run's remaining objects are dropped.
    bool Prepare(const FolderRequest& request, std::string_view runtimeStart,
                 std::function<bool()> stopped = {});
    // Queues one found object by its DOS path (or its host path). Any thread; nothing while no
    // run is prepared. Objects inside the folder itself are never added.
    void Add(std::string_view dosPath);
    void AddHostPath(std::string_view hostPath);
    // Ends the run: returns once every object queued is in the folder (or dropped after a
    // stop). It waits: call it from a worker thread, never from the window's.
    void Finish();

    // Whether a run is prepared and not yet finished.
    bool Prepared() const { return prepared_.load(std::memory_order_acquire); }
    // The folder of the run last prepared: its title and host path ("" before any), and a
    // number that names it (0 when none was made).
    std::string Title() const;
    std::string HostPath() const;
    std::uint32_t Handle() const;
    // Objects put into the folder by the runs so far.
    std::uint64_t ObjectsMade() const { return made_.load(); }

private:
    // Queued paths, one after the other in one text (no allocation per object, and nothing
    // freed on another thread than the one that allocated it): each starts with 'D' for a DOS
    // path or 'H' for a host path and ends at its entry of ends.
    struct Queue {
        std::string text;
        std::vector<std::size_t> ends;
        void Clear() {
            text.clear();
            ends.clear();
        }
    };
    void Enqueue(char kind, std::string_view path);
    // Ends the run going (under runMutex_): its writer has put or dropped every object.
    void EndRun();
    void Write();
    void Put(std::string_view entry);

    Opener open_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Queue queue_;
    Queue writing_; // the writer's batch (kept with its room from run to run)
    Queue held_;    // what the writer has gathered before it writes
    bool ending_ = false;
    std::atomic<bool> prepared_{false};
    std::unique_ptr<FolderDirectory> folder_;
    bool copies_ = false;
    std::function<bool()> stopped_;
    std::string title_;
    std::string hostPath_;
    std::uint32_t handle_ = 0;
    std::uint32_t nextHandle_ = 1;
    std::atomic<std::uint64_t> made_{0};
    std::mutex runMutex_; // one Prepare or Finish at a time
    platform::OwnedThread writer_;
};

} // namespace qob
