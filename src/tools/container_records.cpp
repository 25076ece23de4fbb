// The container view's feed and record store.
#include "tools/container_records.h"

#include "search/search_services.h"

#include <algorithm>
#include <iterator>

namespace qob {

// Hands records from the search's threads to the view and keeps them findable by path.
// ContainerFeed queues under its mutex while open, and Take drains the queue in portions.
// ContainerRecordStore keeps rows in a deque in order of rising ids, and each row points to a path
// key in one of 256 hash maps. The map entry remembers the id of the path's first row rather than
// its position, because removals shift positions but not ids.
void ContainerFeed::SetOpen(bool open) {
    std::lock_guard lock(mutex_);
    open_ = open;
    // Closing also drops a clearing not yet taken, so a reopened view starts with nothing pending.
    if (!open) {
        pending_.clear();
        cleared_ = false;
    }
}

void ContainerFeed::AttachTo(SearchSinks& sinks) {
    // The sinks receive this object's address, so the feed must outlive their use of it.
    sinks.reported.push_back(this);
    sinks.stages.push_back(this);
}

void ContainerFeed::FileReported(SearchServices& s, std::string_view name,
                                 const FoundFile* record) {
    if (!record || s.run.Stops.Search || !IsOpen()) return;
    Add({std::string(name), record->Size, record->Alloc, record->Dates});
}

void ContainerFeed::SearchStarted(SearchServices&) {
    Clear();
}

void ContainerFeed::Add(ContainerRecord record) {
    // This look without the lock spares a closed view the mutex. The test is repeated under the
    // lock because SetOpen(false) may run in between, and a record queued after that would survive
    // the closing.
    if (!IsOpen()) return;
    std::lock_guard lock(mutex_);
    if (open_) pending_.push_back(std::move(record));
}

void ContainerFeed::Clear() {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    // Records from before the clearing go at once, so whatever a batch with cleared set carries
    // was added after it.
    pending_.clear();
    cleared_ = true;
}

ContainerFeed::Batch ContainerFeed::Take(std::size_t most) {
    Batch batch;
    std::lock_guard lock(mutex_);
    // The flag is handed out once. With 5 records queued after a clearing and most = 3, the first
    // batch has cleared and 3 records, the second 2 records without it.
    batch.cleared = std::exchange(cleared_, false);
    const std::size_t count = std::min(most, pending_.size());
    batch.records.reserve(count);
    std::move(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count),
              std::back_inserter(batch.records));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    return batch;
}

bool ContainerFeed::Pending() const {
    std::lock_guard lock(mutex_);
    return cleared_ || !pending_.empty();
}

ContainerRecordStore::ContainerRecordStore() : parts_(kParts) {}

ContainerRecordStore::Index& ContainerRecordStore::PartOf(std::string_view path) {
    // The top byte of the hash picks the part: with a 64-bit size_t the shift is 56, giving 0 to
    // 255. The const overload must compute the same, or lookups would miss what Append stored.
    return parts_[(PathHash{}(path) >> (8 * sizeof(std::size_t) - 8)) % kParts];
}

const ContainerRecordStore::Index& ContainerRecordStore::PartOf(std::string_view path) const {
    return parts_[(PathHash{}(path) >> (8 * sizeof(std::size_t) - 8)) % kParts];
}

void ContainerRecordStore::Append(std::vector<ContainerRecord>&& records) {
    for (ContainerRecord& record : records) {
        const std::uint64_t id = nextId_++;
        Index& part = PartOf(record.path);
        // The part is chosen before the path is moved from. Keys of an unordered_map keep their
        // address through a rehash, so the pointer stored in the row below stays valid until the
        // entry is erased.
        auto [entry, made] = part.try_emplace(std::move(record.path));
        if (made) entry->second.firstId = id;
        ++entry->second.count;
        rows_.push_back({&entry->first, id, record.size, record.alloc, record.dates});
    }
}

int ContainerRecordStore::RowOfId(std::uint64_t id) const {
    // Binary search works because ids rise along the rows, even with gaps after removals: in rows
    // with ids 4, 7 and 9, id 7 is row 1 and id 8 gives -1.
    auto at =
        std::lower_bound(rows_.begin(), rows_.end(), id,
                         [](const Row& row, std::uint64_t wanted) { return row.id < wanted; });
    if (at == rows_.end() || at->id != id) return -1;
    return static_cast<int>(at - rows_.begin());
}

int ContainerRecordStore::FindPath(std::string_view path) const {
    const Index& part = PartOf(path);
    auto entry = part.find(path);
    return entry == part.end() ? -1 : RowOfId(entry->second.firstId);
}

int ContainerRecordStore::RecordsOf(std::string_view path) const {
    const Index& part = PartOf(path);
    auto entry = part.find(path);
    return entry == part.end() ? 0 : static_cast<int>(entry->second.count);
}

std::vector<int> ContainerRecordStore::RemovePath(std::string_view path) {
    std::vector<int> removed;
    Index& part = PartOf(path);
    auto entry = part.find(path);
    if (entry == part.end()) return removed;
    // A single record is found through its id; only repeated paths cost a scan of all rows, which
    // compares key addresses instead of texts.
    if (entry->second.count == 1) {
        if (const int row = RowOfId(entry->second.firstId); row >= 0) removed.push_back(row);
    } else {
        // A path listed more than once (an environment search naming a directory twice).
        for (int row = Count() - 1; row >= 0; --row)
            if (rows_[static_cast<std::size_t>(row)].path == &entry->first) removed.push_back(row);
    }
    // Going from the highest row down keeps the remaining numbers right: erasing row 5 does not
    // move row 2.
    for (const int row : removed)
        rows_.erase(rows_.begin() + row);
    part.erase(entry);
    return removed;
}

void ContainerRecordStore::Clear() {
    // The rows hold nothing of their own; the index's names are many small blocks.
    std::deque<Row>().swap(rows_);
    for (Index& part : parts_)
        if (!part.empty()) released_.push_back(std::move(part));
    // Moved-from maps have no defined content, so fresh ones replace them. nextId_ runs on, so ids
    // are not reused after an emptying.
    parts_.assign(kParts, Index());
}

bool ContainerRecordStore::ReleaseSome() {
    // A few parts at a time: each holds about one 256th of what was there.
    for (int k = 0; k < 2 && !released_.empty(); ++k)
        released_.pop_back();
    return !released_.empty();
}

} // namespace qob
