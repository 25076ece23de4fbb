// Byte-by-byte comparison of the files of one duplicate group. Two files are identical only
// when both were opened as regular files of the same size, are not two names of one file, and
// every byte agrees up to the end of both. Each file of a group is compared against all the
// others still unmatched at once, so that a group of copies is read once.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/return_codes.h"

namespace qob {

class MessageService;

// One file opened for the comparison.
class ComparedFile {
public:
    virtual ~ComparedFile() = default;
    // Reads up to length bytes from the current position; fewer bytes do not mean the end of
    // the file, only 0 does.
    virtual platform::ReturnCode Read(void* buffer, size_t length, size_t& got) = 0;

    uint64_t size = 0; // at the open
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Opens the files to compare; the host's files unless a test puts in another.
class ComparedFileOpener {
public:
    virtual ~ComparedFileOpener() = default;
    // Opens a regular file named by its DOS path for reading. Anything else (a FIFO, a device,
    // a directory) is refused with ERROR_ACCESS_DENIED without blocking.
    virtual platform::ReturnCode Open(const std::string& dosPath,
                                      std::unique_ptr<ComparedFile>& file) = 0;
};
ComparedFileOpener& HostFileOpener();

// What a comparison reports to and reads.
struct ComparisonEnv {
    ComparedFileOpener* opener = nullptr; // null: the host's files
    MessageService* messages = nullptr;
    bool warnOnAccessDenied = false; // open failures are shown only then
    const std::atomic<bool>* stop = nullptr;
    // The file compared against the others, and the one it is compared with now.
    std::function<void(const std::string&)> showFirst;
    std::function<void(const std::string&)> showSecond;
    // Most files open at once: one and the files it is compared with.
    size_t batch = 64;
};

// Compares the files of one group (paths in group order). groups[k] becomes the index of the
// first member that member k is identical to (that member's own index for itself), or stays
// -1 for a member identical to no other. A member already in a content group is not compared
// again, so no group is ever split.
class ContentComparison {
public:
    explicit ContentComparison(ComparisonEnv env);

    void Compare(const std::vector<std::string>& paths, std::vector<int16_t>& groups);

private:
    bool OpenMember(const std::string& path, std::unique_ptr<ComparedFile>& file);
    bool Stopped() const { return env_.stop && env_.stop->load(); }
    // The two read buffers (the first file's and the other's), made on first use.
    bool Buffers(const std::string& path);

    ComparisonEnv env_;
    std::array<std::vector<char>, 2> buffers_;
};

} // namespace qob
