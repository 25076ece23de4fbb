// What a file was at one moment: its device and inode, its size and its change time. A file
// swapped in under the same name, or changed in place since, has another identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qob::platform {

class File;

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t changeSeconds = 0;
    std::int64_t changeNanoseconds = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of an open file, or of the file a host path names (following links); nullopt
// when it cannot be queried.
std::optional<FileIdentity> IdentityOf(const File& file);
std::optional<FileIdentity> IdentityOfPath(const std::string& hostPath);

} // namespace qob::platform
