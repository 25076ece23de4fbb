// The host's swap areas (/proc/swaps): swap files, partitions and compressed RAM devices, each
// with its size. They stand in for the swap file SWAPPER.DAT: the swap path of the composed
// CONFIG.SYS names the first one's directory, and the size of "SWAPPER.DAT" in a directory is
// that of the swap areas there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qob::platform {

struct SwapArea {
    std::string name;         // host path, octal escapes decoded ("/swapfile", "/dev/zram0")
    std::string type;         // "file", "partition" ...
    std::uint64_t sizeKB = 0; // as the kernel counts it
};

// The areas of a /proc/swaps text (its heading and malformed lines skipped).
std::vector<SwapArea> ParseSwaps(std::string_view text);

// The areas in use now.
std::vector<SwapArea> SwapAreas();

// Replaces where the text of /proc/swaps comes from (tests); an empty function reads the file.
// Returns the source it replaces: `const auto guard = InstallSeam(SetSwapsSource, fake);`.
std::function<std::string()> SetSwapsSource(std::function<std::string()> source);

// The first swap file, else the first area of any kind; nullopt when there is none.
std::optional<SwapArea> FirstSwapArea();

// The size in bytes of the swap file at a host path: a regular file there gives its own size;
// otherwise the swap areas whose directory is the path's directory count together (a swap
// partition or device, or a swap file of another name). nullopt when there is neither.
std::optional<std::uint64_t> SwapFileSize(const std::string& hostPath);

} // namespace qob::platform
