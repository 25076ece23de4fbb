// The container view's records: one per file a search listed while the view was open, with its
// sizes and dates. The feed is the search's sink: it collects the records on the search's
// threads and the window takes them in batches; the store holds them on the window's thread in
// list order, with an index by the whole path, so that a result line finds its own record
// ("C:\X\A" never picks "C:\X\A.BAK") however many there are.
#pragma once

#include "platform/file_time.h"
#include "search/search_sinks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qob {

struct ContainerRecord {
    std::string path; // the file's full path as listed
    std::uint64_t size = 0;
    std::uint64_t alloc = 0;
    platform::FileDates dates;
};

// The sink of the container view: attached to every run, it takes records only while the view
// is open (and the search is not being stopped); a new search empties the view.
class ContainerFeed : public ReportedFileSink, public SearchStageSink {
public:
    // The view opened or closed (its thread). Closing drops what it has not taken.
    void SetOpen(bool open);
    bool IsOpen() const { return open_.load(std::memory_order_relaxed); }

    void AttachTo(SearchSinks& sinks);
    bool WantsRecords(SearchServices&) override { return IsOpen(); }
    void FileReported(SearchServices& s, std::string_view name, const FoundFile* record) override;
    // A new search: what the view shows and what it has not taken yet are forgotten.
    void SearchStarted(SearchServices& s) override;

    // The same as plain calls (a run that is no search, tests): nothing while the view is closed.
    void Add(ContainerRecord record);
    void Clear();

    // What the view takes: whether it is to be emptied first, then at most `most` records in
    // the order they came.
    struct Batch {
        bool cleared = false;
        std::vector<ContainerRecord> records;
    };
    Batch Take(std::size_t most);
    // Records or an emptying not taken yet.
    bool Pending() const;

private:
    std::atomic<bool> open_{false};
    mutable std::mutex mutex_;
    bool cleared_ = false;
    std::deque<ContainerRecord> pending_;
};

// The records as the view shows them (its thread only). Nothing here takes long with a million
// records: the index is split in parts that grow (and rehash) one at a time, the rows never move
// as they grow, and the names an emptying lets go of are freed a piece at a time (ReleaseSome).
class ContainerRecordStore {
public:
    struct Row {
        const std::string* path; // the index's key
        std::uint64_t id;        // rises with every record; rows are in id order
        std::uint64_t size;
        std::uint64_t alloc;
        platform::FileDates dates;
    };

    ContainerRecordStore();

    int Count() const { return static_cast<int>(rows_.size()); }
    const Row& At(int row) const { return rows_[static_cast<std::size_t>(row)]; }
    // Appends the records in order; two records of one path are both kept.
    void Append(std::vector<ContainerRecord>&& records);
    // The first row of exactly this path, -1 when there is none.
    int FindPath(std::string_view path) const;
    // How many records have exactly this path.
    int RecordsOf(std::string_view path) const;
    // Removes every record of exactly this path; the rows they had, highest first.
    std::vector<int> RemovePath(std::string_view path);
    // Empties the store at once; the memory goes with ReleaseSome.
    void Clear();
    // Frees a piece of what emptying let go of; false when nothing is left to free.
    bool ReleaseSome();

private:
    struct PathHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    struct PathEntry {
        std::uint64_t firstId = 0;
        std::uint32_t count = 0;
    };
    using Index = std::unordered_map<std::string, PathEntry, PathHash, std::equal_to<>>;
    static constexpr std::size_t kParts = 256;

    Index& PartOf(std::string_view path);
    const Index& PartOf(std::string_view path) const;
    int RowOfId(std::uint64_t id) const;

    std::deque<Row> rows_;
    std::vector<Index> parts_;
    std::uint64_t nextId_ = 0;
    std::vector<Index> released_; // emptied parts still to be freed
};

} // namespace qob
