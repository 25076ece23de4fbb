// The sorted found-file list. Entries with equal keys keep the order they were inserted in.
#include "search/found_file_list.h"

#include <algorithm>
#include <iterator>

namespace qob {

namespace {

// Unsigned byte-by-byte comparison.
int CompareBytes(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        auto x = static_cast<unsigned char>(a[k]);
        auto y = static_cast<unsigned char>(b[k]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::string_view FoundName(const std::string& fullName) {
    size_t at = fullName.rfind('\\');
    if (at == std::string::npos) at = fullName.find(':');
    return at == std::string::npos ? std::string_view(fullName)
                                   : std::string_view(fullName).substr(at + 1);
}

FoundFileList::FoundFileList(FoundOrder order, int dateKind)
    : order_(order), dateKind_(std::clamp(dateKind, 0, 2)), nodes_(Less{this}) {
    bands_.fill(nodes_.end());
}

bool FoundFileList::Less::operator()(const FoundNode& a, const FoundNode& b) const {
    switch (owner->order_) {
    case FoundOrder::ByName: {
        int c = CompareBytes(FoundName(a.LineText), FoundName(b.LineText));
        if (c != 0) return c < 0;
        return a.NodeSize < b.NodeSize;
    }
    case FoundOrder::BySize:
        if (a.NodeSize != b.NodeSize) return a.NodeSize < b.NodeSize;
        return CompareBytes(FoundName(a.LineText), FoundName(b.LineText)) < 0;
    case FoundOrder::ByDate: {
        const platform::FileDateTime da = a.NodeDates.Of(owner->dateKind_);
        const platform::FileDateTime db = b.NodeDates.Of(owner->dateKind_);
        if (da.date != db.date) return da.date < db.date;
        if (da.time != db.time) return da.time < db.time;
        return CompareBytes(FoundName(a.LineText), FoundName(b.LineText)) < 0;
    }
    }
    return false;
}

int FoundFileList::Band(const FoundNode& node) const {
    switch (order_) {
    case FoundOrder::ByName: {
        std::string_view name = FoundName(node.LineText);
        return name.empty() ? 0 : static_cast<unsigned char>(name[0]);
    }
    case FoundOrder::BySize:
        return static_cast<int>(std::min<uint64_t>(node.NodeSize / 19530, 255));
    case FoundOrder::ByDate:
        return node.NodeDates.Of(dateKind_).date / 512;
    }
    return 0;
}

void FoundFileList::InsertFound(FoundNode node) {
    int band = Band(node);
    auto placed = nodes_.insert(std::move(node));
    // Equal keys go after the ones already there, so a new node heads its band only when it
    // is smaller than the band's first entry.
    Nodes::const_iterator& first = bands_[static_cast<size_t>(band)];
    if (first == nodes_.end() || nodes_.key_comp()(*placed, *first)) first = placed;
}

void FoundFileList::PopFront() {
    auto first = nodes_.begin();
    const int band = Band(*first);
    auto next = nodes_.erase(first);
    // The first entry of the list heads its band; the band goes on with its second, if any.
    bands_[static_cast<size_t>(band)] =
        next != nodes_.end() && Band(*next) == band ? next : nodes_.end();
}

void FoundFileList::PopBack() {
    auto last = std::prev(nodes_.end());
    const int band = Band(*last);
    // The last entry heads its band only when it is the band's one entry.
    if (bands_[static_cast<size_t>(band)] == last) bands_[static_cast<size_t>(band)] = nodes_.end();
    nodes_.erase(last);
}

void FoundFileList::FreeLines() {
    nodes_.clear();
    bands_.fill(nodes_.end());
}

FoundFileList::Nodes::const_iterator FoundFileList::BandFirst(int band) const {
    if (band < 0 || band > 255) return nodes_.end();
    return bands_[static_cast<size_t>(band)];
}

} // namespace qob
