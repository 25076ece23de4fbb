// The sorted found-file list of one search: the matches kept for the duplicate search (name
// order) or the extremes search (size or date order) instead of being listed at once. Each of
// the 256 bands keeps its first entry, where an insertion starts looking.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "platform/file_time.h"

namespace qob {

// One kept file.
struct FoundNode {
    std::string LineText; // full file name
    uint64_t NodeSize = 0;
    uint64_t NodeAlloc = 0;
    platform::FileDates NodeDates; // last write, last access, creation
};

enum class FoundOrder {
    ByName, // duplicate search: name (after the last "\" or ":"), then size
    BySize, // size extremes: size, then name
    ByDate, // date extremes: date of the chosen kind, then its time, then name
};

class FoundFileList {
public:
    // dateKind: 0 last write, 1 last access, 2 creation (ByDate only).
    explicit FoundFileList(FoundOrder order, int dateKind = 0);
    FoundFileList(const FoundFileList&) = delete;
    FoundFileList& operator=(const FoundFileList&) = delete;

    void InsertFound(FoundNode node);
    void FreeLines();
    // Drops the first or the last entry (the list must not be empty).
    void PopFront();
    void PopBack();
    // Whether a sorts before b in this list's order (equal keys: neither).
    bool Before(const FoundNode& a, const FoundNode& b) const { return nodes_.key_comp()(a, b); }

    size_t Size() const { return nodes_.size(); }
    FoundOrder Order() const { return order_; }
    int Band(const FoundNode& node) const;

    // Ascending from the head with begin()/end(), descending with rbegin()/rend().
    struct Less {
        const FoundFileList* owner;
        bool operator()(const FoundNode& a, const FoundNode& b) const;
    };
    using Nodes = std::multiset<FoundNode, Less>;
    Nodes::const_iterator begin() const { return nodes_.begin(); }
    Nodes::const_iterator end() const { return nodes_.end(); }
    Nodes::const_reverse_iterator rbegin() const { return nodes_.rbegin(); }
    Nodes::const_reverse_iterator rend() const { return nodes_.rend(); }
    // The first entry of a band, or end() when the band is empty.
    Nodes::const_iterator BandFirst(int band) const;

private:
    FoundOrder order_;
    int dateKind_;
    Nodes nodes_;
    std::array<Nodes::const_iterator, 256> bands_;
};

// The file name used by the name order: after the last "\", or after the ":" without one.
std::string_view FoundName(const std::string& fullName);

} // namespace qob
