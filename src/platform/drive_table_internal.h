// Inside the platform layer only: a counter per letter that changes whenever the letter is
// mapped anew, so the current directories can tell that theirs went away.
#pragma once

#include <cstdint>

namespace qob::platform {

// Index 0 = A:.
std::uint64_t DriveGeneration(int index);

} // namespace qob::platform
