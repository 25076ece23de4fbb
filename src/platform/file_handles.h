// The process's limit of open files (DosSetMaxFH / DosSetRelMaxFH over RLIMIT_NOFILE).
#pragma once

#include "platform/return_codes.h"

#include <cstdint>

namespace qob::platform {

// Raises the limit to count as far as the host allows (the soft limit up to the hard limit, the
// hard limit too when privileged). Never lowers it. NO_ERROR also when the host's ceiling is
// below count; ERROR_INVALID_PARAMETER for 0.
ReturnCode SetMaxFH(std::uint32_t count);

// Raises the limit by delta (0 only queries) and gives the resulting limit in currentMax.
ReturnCode SetRelMaxFH(std::int32_t delta, std::uint32_t& currentMax);

} // namespace qob::platform
