// The matches the duplicate search keeps while the walk runs, held compactly (each directory
// once, the names in one block) and put into name order by one stable sort after the walk: by
// the file name (the text after the last backslash, bytes as unsigned values, case as found),
// then by size, files of equal name and size in the order the walk found them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_time.h"
#include "search/found_file_list.h"

namespace qob {

struct FoundFile;

class KeptFiles {
public:
    // A match, its full name being its directory (up to the last backslash) and its name.
    void Add(const FoundFile& file);
    // Name order; entries added later go after those already sorted only as the order says.
    void SortByName();
    void Clear(); // gives the memory back

    size_t Size() const { return files_.size(); }
    std::string_view Name(size_t k) const;
    uint64_t FileSize(size_t k) const { return files_[k].size; }
    std::string Path(size_t k) const;
    // The entry as a node of the found-file list (for listing it).
    FoundNode Node(size_t k) const;

private:
    struct File {
        uint64_t prefix = 0; // the name's first eight bytes, for quick comparisons
        uint64_t size = 0;
        uint64_t alloc = 0;
        platform::FileDates dates;
        uint32_t directory = 0;
        uint32_t nameAt = 0;
        uint32_t nameLength = 0;
    };

    std::vector<File> files_;
    std::vector<std::string> directories_; // each ending with its backslash
    std::string names_;
};

} // namespace qob
