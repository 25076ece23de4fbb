// The duplicate search's kept matches.
#include "tools/kept_files.h"

#include <algorithm>

#include "search/search_services.h"

namespace qob {

namespace {

// The first eight bytes, big-endian, so that comparing the numbers compares the bytes as
// unsigned values (a shorter name is padded with zeros, below every byte a name holds).
uint64_t Prefix(std::string_view name) {
    uint64_t value = 0;
    for (size_t k = 0; k < 8; ++k)
        value = (value << 8) | (k < name.size() ? static_cast<unsigned char>(name[k]) : 0u);
    return value;
}

} // namespace

void KeptFiles::Add(const FoundFile& file) {
    const std::string& full = file.FullName;
    size_t at = full.rfind('\\');
    if (at == std::string::npos) at = full.find(':');
    const size_t split = at == std::string::npos ? 0 : at + 1;
    const std::string_view directory(full.data(), split);
    // The files of one directory come one after the other: its name is kept once.
    if (directories_.empty() || directories_.back() != directory)
        directories_.emplace_back(directory);
    const std::string_view name = std::string_view(full).substr(split);
    File kept;
    kept.prefix = Prefix(name);
    kept.size = file.Size;
    kept.alloc = file.Alloc;
    kept.dates = file.Dates;
    kept.directory = static_cast<uint32_t>(directories_.size() - 1);
    kept.nameAt = static_cast<uint32_t>(names_.size());
    kept.nameLength = static_cast<uint32_t>(name.size());
    names_.append(name);
    files_.push_back(kept);
}

std::string_view KeptFiles::Name(size_t k) const {
    return std::string_view(names_).substr(files_[k].nameAt, files_[k].nameLength);
}

std::string KeptFiles::Path(size_t k) const {
    return directories_[files_[k].directory] + std::string(Name(k));
}

FoundNode KeptFiles::Node(size_t k) const {
    FoundNode node;
    node.LineText = Path(k);
    node.NodeSize = files_[k].size;
    node.NodeAlloc = files_[k].alloc;
    node.NodeDates = files_[k].dates;
    return node;
}

void KeptFiles::SortByName() {
    const std::string& names = names_;
    std::stable_sort(files_.begin(), files_.end(), [&names](const File& a, const File& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        const std::string_view x(names.data() + a.nameAt, a.nameLength);
        const std::string_view y(names.data() + b.nameAt, b.nameLength);
        // std::string_view compares chars as unsigned bytes.
        if (const int c = x.compare(y); c != 0) return c < 0;
        return a.size < b.size;
    });
}

void KeptFiles::Clear() {
    std::vector<File>().swap(files_);
    std::vector<std::string>().swap(directories_);
    std::string().swap(names_);
}

} // namespace qob
