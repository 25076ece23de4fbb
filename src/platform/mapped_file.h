// A big file's contents mapped read-only into memory for a scan instead of being copied, and a
// guard for the time the scan reads them: should the file be cut short meanwhile, the pages
// past its new end read as zeros instead of ending the program, and the guard tells so, so that
// the scan can be done again on the file as it is now.
#pragma once

#include <cstddef>

namespace qob::platform {

class MappedContents {
public:
    MappedContents() = default;
    ~MappedContents();
    MappedContents(const MappedContents&) = delete;
    MappedContents& operator=(const MappedContents&) = delete;

    // Maps size bytes of the open file fd; false when it cannot be mapped.
    bool Map(int fd, size_t size);
    unsigned char* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

// While it lives, reads of contents on this thread that fault because the file shrank read
// zeros; Truncated says whether that happened.
class TruncationGuard {
public:
    explicit TruncationGuard(const MappedContents& contents);
    ~TruncationGuard();
    TruncationGuard(const TruncationGuard&) = delete;
    TruncationGuard& operator=(const TruncationGuard&) = delete;

    bool Truncated() const;
};

} // namespace qob::platform
