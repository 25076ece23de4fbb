// The swap areas of /proc/swaps.
#include "platform/swap_areas.h"

#include <sys/stat.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <utility>

namespace qob::platform {
namespace {

// Reads the host's swap areas from the text of /proc/swaps, or from a replacement source, and
// answers questions about them. The text goes from ReadSwapsText through ParseSwaps to SwapAreas,
// on which FirstSwapArea and SwapFileSize build; nothing is cached, so each call sees the present
// state. This mutex guards swapsSource, the only shared state.
std::mutex sourceMutex;
std::function<std::string()> swapsSource;

// /proc/swaps writes blanks, tabs, newlines and backslashes of names as "\ooo".
std::string DecodeOctalEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs three octal digits after the backslash; anything else is copied as it stands.
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (text[i] == '\\' && i + 3 < text.size() && octal(text[i + 1]) && octal(text[i + 2]) &&
            octal(text[i + 3])) {
            out.push_back(static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 +
                                            (text[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

std::string ReadSwapsText() {
    std::function<std::string()> source;
    {
        std::lock_guard lock(sourceMutex);
        // The source is copied under the lock and called after it is released, so a source that
        // calls SetSwapsSource does not deadlock.
        source = swapsSource;
    }
    if (source) return source();
    std::ifstream in("/proc/swaps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// "/swapfile" gives "/", "/var/swap" gives "/var", and a name without a slash gives an empty
// string.
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

} // namespace

std::vector<SwapArea> ParseSwaps(std::string_view text) {
    std::vector<SwapArea> areas;
    std::istringstream lines{std::string(text)};
    std::string line;
    bool heading = true;
    while (std::getline(lines, line)) {
        // Only the first line can be the heading; if it does not start with "Filename", it is read
        // as an area.
        if (heading) {
            heading = false;
            if (line.rfind("Filename", 0) == 0) continue;
        }
        std::istringstream fields(line);
        std::string name, type;
        std::uint64_t size = 0;
        if (!(fields >> name >> type >> size) || name.empty() || name[0] != '/') continue;
        // Decoded only after the line is split, since a decoded blank would break the name into
        // two fields.
        areas.push_back({DecodeOctalEscapes(name), type, size});
    }
    return areas;
}

std::vector<SwapArea> SwapAreas() {
    return ParseSwaps(ReadSwapsText());
}

std::function<std::string()> SetSwapsSource(std::function<std::string()> source) {
    std::lock_guard lock(sourceMutex);
    return std::exchange(swapsSource, std::move(source));
}

std::optional<SwapArea> FirstSwapArea() {
    const std::vector<SwapArea> areas = SwapAreas();
    for (const SwapArea& area : areas)
        if (area.type == "file") return area;
    if (!areas.empty()) return areas.front();
    return std::nullopt;
}

std::optional<std::uint64_t> SwapFileSize(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return static_cast<std::uint64_t>(st.st_size);
    const std::string directory = DirectoryOf(hostPath);
    // Without a directory there is nothing to compare the areas with.
    if (directory.empty()) return std::nullopt;
    // Tells "no area in this directory" from areas whose sizes add up to 0.
    bool found = false;
    std::uint64_t bytes = 0;
    for (const SwapArea& area : SwapAreas()) {
        // Directories are compared as text: "/dev/zram0" counts for a path in "/dev", but links
        // are not followed.
        if (DirectoryOf(area.name) != directory) continue;
        found = true;
        // A swap file's own size; a partition or device as the kernel counts it.
        if (area.type == "file" && ::stat(area.name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            bytes += static_cast<std::uint64_t>(st.st_size);
        else
            bytes += area.sizeKB * 1024;
    }
    if (!found) return std::nullopt;
    return bytes;
}

} // namespace qob::platform
