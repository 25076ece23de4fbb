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

unsigned AvailableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool WalkDescends(const platform::FindEntry& entry, const DescendRule& rule) {
    if (!(entry.attrFile & platform::FILE_DIRECTORY)) return false;
    if (entry.achName.empty() || entry.achName[0] == '.' || rule.noSubdirs) return false;
    if (!platform::IsDosRepresentable(entry.achName)) return false;
    if (entry.isLink) return false;
    return !rule.checkDevice || rule.device == entry.device;
}

std::string ChildHostPath(const std::string& parent, const std::string& name) {
    std::string child = parent;
    if (child.empty() || child.back() != '/') child += '/';
    child += name;
    return child;
}

DirectoryListing ReadListing(const std::string& hostPath, uint32_t attributes, size_t batch,
                             bool leaveOutFileStatus, bool keepHandle) {
    DirectoryListing listing;
    platform::DirectorySearch find;
    find.LeaveOutFileStatus(leaveOutFileStatus);
    std::vector<platform::FindEntry> entries;
    listing.firstRc = find.FirstInHostDirectory(hostPath, "*.*", attributes, entries, batch);
    platform::ReturnCode rc = listing.firstRc;
    if (keepHandle && rc == platform::NO_ERROR) listing.handle = find.KeepDirectory();
    while (rc == platform::NO_ERROR) {
        listing.batches.push_back(std::move(entries));
        entries = {};
        rc = find.Next(entries, batch);
    }
    return listing;
}

DirectoryReadAhead::DirectoryReadAhead(uint32_t attributes, size_t batch, DescendRule rule,
                                       const std::atomic<bool>& stop, unsigned threads,
                                       bool leaveOutFileStatus, bool keepHandles)
    : attributes_(attributes), batch_(batch), leaveOutFileStatus_(leaveOutFileStatus),
      keepHandles_(keepHandles), rule_(rule), stop_(stop) {
    for (unsigned k = 0; k < std::max(1u, threads); ++k)
        threads_.emplace_back([this] { Reader(); });
}

DirectoryReadAhead::~DirectoryReadAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shutdown_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void DirectoryReadAhead::Start(const std::string& root) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto node = std::make_unique<Node>();
    node->hostPath = root;
    waiting_.insert(node.get());
    nodes_[root] = std::move(node);
    work_.notify_one();
}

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

void DirectoryReadAhead::Reader() {
    pthread_setname_np(pthread_self(), "qob-readahead");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] {
            return shutdown_ || !discarded_.empty() ||
                   (!waiting_.empty() && readAhead_ < kMostReadAhead && !stop_);
        });
        if (!discarded_.empty()) {
            std::vector<DirectoryListing> done;
            done.swap(discarded_);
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
        const std::string path = node->hostPath;
        lock.unlock();
        DirectoryListing listing =
            ReadListing(path, attributes_, batch_, leaveOutFileStatus_, keepHandles_);
        lock.lock();
        node->listing = std::move(listing);
        node->state = Node::State::Read;
        AddChildren(*node);
        read_.notify_all();
        if (!waiting_.empty()) work_.notify_one();
    }
}

void DirectoryReadAhead::Discard(DirectoryListing&& listing) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        discarded_.push_back(std::move(listing));
    }
    work_.notify_one();
}

DirectoryListing DirectoryReadAhead::Take(const std::string& hostPath) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto it = nodes_.find(hostPath);
    if (it == nodes_.end()) {
        lock.unlock();
        return ReadListing(hostPath, attributes_, batch_, leaveOutFileStatus_, keepHandles_);
    }
    Node* node = it->second.get();
    if (node->state == Node::State::Waiting) {
        // No reader has begun it: read it here rather than wait.
        waiting_.erase(node);
        node->state = Node::State::Reading;
        ++readAhead_;
        lock.unlock();
        node->listing =
            ReadListing(hostPath, attributes_, batch_, leaveOutFileStatus_, keepHandles_);
        lock.lock();
        node->state = Node::State::Read;
        AddChildren(*node);
    }
    read_.wait(lock, [&] { return node->state == Node::State::Read; });
    DirectoryListing listing = std::move(node->listing);
    nodes_.erase(it);
    --readAhead_;
    lock.unlock();
    work_.notify_all();
    return listing;
}

} // namespace qob
