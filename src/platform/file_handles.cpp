// The open-file limit over RLIMIT_NOFILE.
#include "platform/file_handles.h"

#include <sys/resource.h>

namespace qob::platform {

// Both functions work on the soft RLIMIT_NOFILE and leave it alone where it already suffices.
// SetRelMaxFH turns its delta into an absolute count, hands that to SetMaxFH and reads the limit
// back, because a raise that fell short still returns NO_ERROR.
ReturnCode SetMaxFH(std::uint32_t count) {
    if (count == 0) return ERROR_INVALID_PARAMETER;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return ERROR_GEN_FAILURE;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= count) return NO_ERROR;
    if (limit.rlim_cur == RLIM_INFINITY) return NO_ERROR;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < count) {
        // Raising the hard limit takes privilege; when refused, the soft limit goes to the hard
        // one: soft 1024, hard 4096 and count 10000 end at 4096.
        rlimit raised{count, count};
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) return NO_ERROR;
        limit.rlim_cur = limit.rlim_max; // as far as an ordinary user may go
    } else {
        limit.rlim_cur = count;
    }
    setrlimit(RLIMIT_NOFILE, &limit);
    return NO_ERROR;
}

ReturnCode SetRelMaxFH(std::int32_t delta, std::uint32_t& currentMax) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return ERROR_GEN_FAILURE;
    auto clamp = [](rlim_t value) {
        return value == RLIM_INFINITY || value > 0xFFFFFFFFu ? 0xFFFFFFFFu
                                                             : static_cast<std::uint32_t>(value);
    };
    // A negative delta changes nothing and only queries, like 0.
    if (delta > 0) {
        const std::uint64_t wanted = static_cast<std::uint64_t>(clamp(limit.rlim_cur)) + delta;
        SetMaxFH(wanted > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(wanted));
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    currentMax = clamp(limit.rlim_cur);
    return NO_ERROR;
}

} // namespace qob::platform
