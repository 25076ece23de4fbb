// File identities from the host's status calls.
#include "platform/file_identity.h"

#include "platform/file.h"
#include "platform/file_identity_internal.h"

namespace qob::platform {

// Both look-ups fetch one status record, from the open descriptor or by path, and convert it with
// the same helper, so the two results can be compared with each other.
std::optional<FileIdentity> IdentityOf(const File& file) {
    struct stat st {};
    if (!file.IsOpen() || fstat(file.NativeHandle(), &st) != 0) return std::nullopt;
    return IdentityFromStat(st);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& hostPath) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return std::nullopt;
    return IdentityFromStat(st);
}

} // namespace qob::platform
