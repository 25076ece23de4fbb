// The identity of a file from its status record, for the platform's own use.
#pragma once

#include "platform/file_identity.h"

#include <sys/stat.h>

namespace qob::platform {

inline FileIdentity IdentityFromStat(const struct stat& st) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    identity.size = static_cast<std::uint64_t>(st.st_size);
    identity.changeSeconds = static_cast<std::int64_t>(st.st_ctim.tv_sec);
    identity.changeNanoseconds = static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    return identity;
}

} // namespace qob::platform
