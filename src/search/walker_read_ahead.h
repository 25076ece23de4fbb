// Reading directories ahead of the walk: a few threads list the directories of a tree (names
// and the status of every entry, in batches of 50 as a find call returns them) in the order the
// depth-first walk will reach them, so that the walk itself only goes through entries that are
// already there. The walk still takes each directory's entries in the order the file system gave
// them, files before subdirectories; what it sees is exactly what reading the directory at that
// moment would have given, only read a little earlier.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/directory_search.h"
#include "platform/thread.h"

namespace qob {

// One directory as the find calls returned it: the code of the first call and the batches up
// to the first call that returned no entries.
struct DirectoryListing {
    platform::ReturnCode firstRc = platform::NO_ERROR;
    std::vector<std::vector<platform::FindEntry>> batches;
    // The directory kept open when asked for (its files are opened relative to it).
    std::shared_ptr<const platform::DirectoryHandle> handle;
};

// Which entries of a listing the walk descends into.
struct DescendRule {
    bool noSubdirs = false;
    bool checkDevice = false; // stay on the drive's file system
    dev_t device = 0;
};

// Whether the walk goes down into entry (a directory whose name does not begin with ".",
// nothing behind a link, nothing on another file system).
bool WalkDescends(const platform::FindEntry& entry, const DescendRule& rule);
// The host path of a subdirectory.
std::string ChildHostPath(const std::string& parent, const std::string& name);

// The cores this process may run on (a taskset narrows them).
unsigned AvailableCores();

// How a directory is read.
struct ListingOptions {
    uint32_t attributes = 0x37;
    size_t batch = 50;
    bool leaveOutFileStatus = false; // as DirectorySearch::LeaveOutFileStatus
    bool keepHandle = false;         // keep the directory open (DirectoryListing::handle)
    bool openFiles = false;          // as DirectorySearch::OpenRegularFiles
};

// Reads one directory batch by batch.
DirectoryListing ReadListing(const std::string& hostPath, const ListingOptions& options);

class DirectoryReadAhead {
public:
    DirectoryReadAhead(const ListingOptions& options, DescendRule rule,
                       const std::atomic<bool>& stop, unsigned threads);
    // Stops the readers and waits for them.
    ~DirectoryReadAhead();
    DirectoryReadAhead(const DirectoryReadAhead&) = delete;
    DirectoryReadAhead& operator=(const DirectoryReadAhead&) = delete;

    // The walk begins at root.
    void Start(const std::string& root);
    // The listing of a directory the walk has reached; waits while it is being read, reads it
    // at once when no reader has begun it.
    DirectoryListing Take(const std::string& hostPath);
    // A listing the walk is done with: a reader frees it (the readers allocated it).
    void Discard(DirectoryListing&& listing);

private:
    struct Node {
        std::vector<uint32_t> order; // position in the walk: indexes of the subdirectories taken
        std::string hostPath;
        enum class State { Waiting, Reading, Read } state = State::Waiting;
        DirectoryListing listing;
    };
    struct ByWalkOrder {
        bool operator()(const Node* a, const Node* b) const { return a->order < b->order; }
    };
    void Reader();
    // Adds the subdirectories of a listing as directories to read (lock held).
    void AddChildren(const Node& parent);

    // Whether a reader may begin one more directory (lock held).
    bool MayReadAhead() const;

    const ListingOptions options_;
    const DescendRule rule_;
    const std::atomic<bool>& stop_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable read_;
    std::map<std::string, std::unique_ptr<Node>> nodes_;
    std::set<Node*, ByWalkOrder> waiting_;
    std::set<Node*, ByWalkOrder> ahead_; // being read or read, not yet taken by the walk
    std::vector<DirectoryListing> discarded_;
    size_t readAhead_ = 0; // directories read or being read that the walk has not taken
    bool shutdown_ = false;
    std::vector<platform::OwnedThread> threads_;
};

} // namespace qob
