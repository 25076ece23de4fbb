// The directory read-ahead of the walk.
#include "search/walker_read_ahead.h"

#include "platform/dos_path.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>

namespace qob {

namespace {

// Directories read ahead of the walk at most (their entries wait in memory).
constexpr size_t kMostReadAhead = 64;

} // namespace

// The affinity mask of the calling thread comes first, so a process pinned to 2 of 16 cores gets
// 2. If the call fails or yields an empty set, the hardware count is used, and since that may be 0
// when unknown, the result is raised to at least 1.
unsigned AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// AddChildren numbers only the entries accepted here, so this rule must agree with what the walk
// really descends into. Otherwise readers list directories nobody takes, and those keep their
// places in the read-ahead.
bool WalkDescends(const platform::FindEntry& entry, const DescendRule& rule) {
    if (!(entry.attrFile & platform::FILE_DIRECTORY)) return false;
    if (entry.achName.empty() || entry.achName[0] == '.' || rule.noSubdirs) return false;
    if (!platform::IsDosRepresentable(entry.achName)) return false;
    if (entry.isLink) return false;
    return !rule.checkDevice || rule.device == entry.device;
}

// The result is also the key in nodes_, so Take must be given the same spelling to find a listing
// read ahead. Parent "/" and name "usr" give "/usr", without a doubled slash.
std::string ChildHostPath(const std::string& parent, const std::string& name) {
    std::string child = parent;
    if (child.empty() || child.back() != '/') child += '/';
    child += name;
    return child;
}

DirectoryListing ReadListing(const std::string& hostPath, const ListingOptions& options) {
    DirectoryListing listing;
    platform::DirectorySearch find;
    find.LeaveOutFileStatus(options.leaveOutFileStatus);
    find.OpenRegularFiles(options.openFiles);
    std::vector<platform::FindEntry> entries;
    listing.firstRc =
        find.FirstInHostDirectory(hostPath, "*.*", options.attributes, entries, options.batch);
    // firstRc keeps the first call's code, while rc moves on to the code that ends the loop. With
    // a failed first call there are no batches and no handle.
    platform::ReturnCode rc = listing.firstRc;
    if (options.keepHandle && rc == platform::NO_ERROR) listing.handle = find.KeepDirectory();
    while (rc == platform::NO_ERROR) {
        listing.batches.push_back(std::move(entries));
        // A moved-from vector has no specified contents, so the next find call gets a fresh one.
        entries = std::vector<platform::FindEntry>();
        rc = find.Next(entries, options.batch);
    }
    return listing;
}

// At least one reader is attempted even when threads is 0. If none starts, Take does all the
// reading and Discard frees listings in the caller.
DirectoryReadAhead::DirectoryReadAhead(const ListingOptions& options, DescendRule rule,
                                       const std::atomic<bool>& stop, unsigned threads)
    : options_(options), rule_(rule), stop_(stop) {
    // Readers that cannot be started are done without: the walk reads what no reader has.
    for (unsigned k = 0; k < std::max(1u, threads); ++k) {
        platform::OwnedThread reader;
        if (reader.Start([this] { Reader(); }, 0) != platform::NO_ERROR) break;
        threads_.push_back(std::move(reader));
    }
}

// The flag is set under the lock so that a reader about to sleep cannot miss it. A reader in the
// middle of a directory finishes it first, and the joins must end before the mutex and maps it
// uses are destroyed.
DirectoryReadAhead::~DirectoryReadAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shutdown_ = true;
    }
    work_.notify_all();
    for (platform::OwnedThread& reader : threads_)
        reader.Join();
}

void DirectoryReadAhead::Start(const std::string& root) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto node = std::make_unique<Node>();
    node->hostPath = root;
    waiting_.insert(node.get());
    nodes_[root] = std::move(node);
    work_.notify_one();
}

// A child's order is its parent's plus its own index, compared lexicographically: {0} comes before
// {0,0}, which comes before {1}, just as a depth-first walk goes. The index runs on across
// batches. A path already in nodes_ is not queued twice.
void DirectoryReadAhead::AddChildren(const Node& parent) {
    uint32_t index = 0;
    for (const auto& batch : parent.listing.batches) {
        for (const platform::FindEntry& entry : batch) {
            if (!WalkDescends(entry, rule_)) continue;
            auto node = std::make_unique<Node>();
            node->order = parent.order;
            node->order.push_back(index++);
            node->hostPath = ChildHostPath(parent.hostPath, entry.achName);
            Node* raw = node.get();
            if (nodes_.emplace(raw->hostPath, std::move(node)).second) waiting_.insert(raw);
        }
    }
}

bool DirectoryReadAhead::MayReadAhead() const {
    if (readAhead_ >= kMostReadAhead || waiting_.empty()) return false;
    // Files opened ahead hold places of the share of kept files: once half of it is taken,
    // the readers only fill in directories the walk reaches before the last one read ahead
    // (a directory's subdirectories come to be known only once it has been read).
    if (!options_.openFiles || ahead_.empty() ||
        platform::KeptFile::InUse() < platform::KeptFile::Limit() / 2)
        return true;
    // For example, with {2} the furthest directory read ahead, a waiting {1,0} may still be read,
    // but {3} must wait.
    return (*waiting_.begin())->order < (*ahead_.rbegin())->order;
}

void DirectoryReadAhead::Reader() {
    pthread_setname_np(pthread_self(), "qob-readahead");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Discarded listings wake a reader even when the walk is stopped or the read-ahead is
        // full, and they are freed before shutdown_ is looked at.
        work_.wait(lock,
                   [&] { return shutdown_ || !discarded_.empty() || (MayReadAhead() && !stop_); });
        if (!discarded_.empty()) {
            std::vector<DirectoryListing> done;
            done.swap(discarded_);
            // Freeing many entries can take a while, so it happens without the lock and does not
            // hold up Take.
            lock.unlock();
            done.clear();
            lock.lock();
            continue;
        }
        if (shutdown_) return;
        Node* node = *waiting_.begin();
        waiting_.erase(waiting_.begin());
        node->state = Node::State::Reading;
        ++readAhead_;
        ahead_.insert(node);
        const std::string path = node->hostPath;
        // The disk is read without the lock. The node stays valid meanwhile, because it has left
        // waiting_ and Take erases it only once its state is Read.
        lock.unlock();
        DirectoryListing listing = ReadListing(path, options_);
        lock.lock();
        node->listing = std::move(listing);
        node->state = Node::State::Read;
        AddChildren(*node);
        read_.notify_all();
        if (!waiting_.empty()) work_.notify_one();
    }
}

// threads_ does not change after construction, so it can be tested without the lock.
void DirectoryReadAhead::Discard(DirectoryListing&& listing) {
    if (threads_.empty()) {
        DirectoryListing done = std::move(listing);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        discarded_.push_back(std::move(listing));
    }
    work_.notify_one();
}

// Each known directory is handed out once: its node is erased, and a second call for the same path
// would read the disk again.
DirectoryListing DirectoryReadAhead::Take(const std::string& hostPath) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = nodes_.find(hostPath);
    if (it == nodes_.end()) {
        lock.unlock();
        return ReadListing(hostPath, options_);
    }
    Node* node = it->second.get();
    if (node->state == Node::State::Waiting) {
        // No reader has begun it: read it here rather than wait.
        waiting_.erase(node);
        // Being out of waiting_ and marked Reading keeps readers away from the node, so its
        // listing can be filled without the lock.
        node->state = Node::State::Reading;
        ++readAhead_;
        ahead_.insert(node);
        lock.unlock();
        node->listing = ReadListing(hostPath, options_);
        lock.lock();
        node->state = Node::State::Read;
        AddChildren(*node);
    }
    read_.wait(lock, [&] { return node->state == Node::State::Read; });
    // The iterator is still valid after the waits, since inserting into a std::map leaves
    // iterators alone. ahead_ compares through the node's order, so the node must leave it before
    // nodes_ frees it.
    DirectoryListing listing = std::move(node->listing);
    ahead_.erase(node);
    nodes_.erase(it);
    --readAhead_;
    lock.unlock();
    // One place in the read-ahead is free again, and the furthest directory may have changed, so
    // the readers check anew whether they may go on.
    work_.notify_all();
    return listing;
}

} // namespace qob
