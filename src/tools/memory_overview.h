// The memory overview's figures: the five memory figures in kilobytes from the platform's one
// memory query (the one the search sizes its memory budget with), the page size and version
// texts, the update interval typed by the user, and the swap file's size with the rule that its
// failure is told once, until the swap file is found again.
#pragma once

#include "platform/return_codes.h"
#include "platform/system_info.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qob {

class MessageService;

inline constexpr char kSwapPathFailed[] = "Error retrieving SWAPPER.DAT path.";
inline constexpr char kSwapFileMissing[] =
    "DosFindFirst error retrieving file %s. Enter it in the configuration menu!";
inline constexpr int kDefaultUpdateInterval = 1000; // ms, the memory figures
inline constexpr int kSwapUpdateInterval = 2000;    // ms, the swap file's size

// Where the figures come from; the defaults are the host's.
struct MemorySources {
    std::function<platform::ReturnCode(platform::MemoryFigures&)> memory;
    std::function<std::uint32_t()> pageSize;
    // Major (20), minor (45) and revision (0) of the system version.
    std::function<std::array<std::uint32_t, 3>()> version;
    // The swap file's path as the configuration readers find it (mode 1: from CONFIG.SYS
    // again, mode 2: the kept path first); false when there is none.
    std::function<bool(std::string& path, int mode, MessageService& messages)> swapPath;
    // The size in bytes of the swap file at a DOS path; nullopt when it is not found.
    std::function<std::optional<std::uint64_t>(const std::string& dosPath)> swapSize;
};
MemorySources HostMemorySources();

// Total physical, resident, available to all processes, largest private and largest shared
// allocation, in kilobytes (bytes divided by 1024 in 64 bits, then held to 32 bits).
using MemoryKB = std::array<std::uint32_t, 5>;
// The query: on failure "Error asking system values. Returncode is %ld\n" is shown and its code
// answered.
platform::ReturnCode QueryMemoryKB(const MemorySources& sources, MemoryKB& kb,
                                   MessageService& messages);

// A number with "." between groups of three digits ("16.384").
std::string DottedNumber(std::uint64_t value);
// "%lu.%02lu - %lu": the major version divided by 10, the minor version, the revision.
std::string VersionText(const std::array<std::uint32_t, 3>& version);
// The update interval typed into the entry field: a whole positive number of milliseconds, or
// nullopt (the interval stays as it is).
std::optional<int> ParseUpdateInterval(std::string_view text);

// The swap file's path and size, and whether its failure has been told: after one message the
// later failures are silent until the file is found again. One per program, so that reopening
// the window does not tell it again either.
class SwapFileWatch {
public:
    explicit SwapFileWatch(MemorySources sources) : sources_(std::move(sources)) {}

    // Opening the window: the path, the kept one first. False (and "Error retrieving
    // SWAPPER.DAT path." the first time) when there is none.
    bool Start(MessageService& messages);
    // A refresh: the size in kilobytes, looked up by the path, else by the path read from
    // CONFIG.SYS again; nullopt (and the message naming the file the first time) when it is
    // still not found.
    std::optional<std::uint64_t> SizeKB(MessageService& messages);
    const std::string& Path() const { return path_; }

private:
    MessageService& Told(MessageService& messages);

    MemorySources sources_;
    std::string path_;
    bool told_ = false;
};

} // namespace qob
