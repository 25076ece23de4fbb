// The memory overview's figures and the swap file watch.
#include "tools/memory_overview.h"

#include "platform/dos_path.h"
#include "platform/swap_areas.h"
#include "system/config_sys.h"
#include "system/message_service.h"
#include "system/text_utils.h"

#include <algorithm>
#include <limits>

namespace qob {
namespace {

// The boxes a failure already told are not shown again.
class QuietMessages : public MessageService {
public:
    // Answers with the box's own default button, so a path reader that asks something still gets a
    // reply and goes on without a window.
    MessageButton Show(const MessageBox& box) override { return box.defaultButton; }
    void Beep(int, int) override {}
};

// The quotient is limited while still in 64 bits, so a figure of 4 TB or more stays at 4294967295
// instead of wrapping to a small number. The remainder is dropped: 2047 bytes give 1.
std::uint32_t KB(std::uint64_t bytes) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(bytes / 1024, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

MemorySources HostMemorySources() {
    MemorySources sources;
    sources.memory = [](platform::MemoryFigures& figures) {
        return platform::QueryMemoryFigures(figures);
    };
    sources.pageSize = [] { return platform::PageSize(); };
    sources.version = [] {
        // The return code is not looked at: 20, 45, 0 remain when the query writes nothing into
        // the array.
        std::array<std::uint32_t, 3> version{20, 45, 0};
        platform::QuerySysInfo(platform::QSV_VERSION_MAJOR, platform::QSV_VERSION_REVISION,
                               version.data(), version.size());
        return version;
    };
    sources.swapPath = [](std::string& path, int mode, MessageService& messages) {
        return ReadSwapperPath(path, mode, messages);
    };
    sources.swapSize = [](const std::string& dosPath) -> std::optional<std::uint64_t> {
        const platform::ResolvedPath resolved = platform::ResolveDosPath(dosPath);
        // A path that cannot be resolved counts as a file not found, which sends SizeKB on to its
        // second look-up.
        if (resolved.rc != platform::NO_ERROR) return std::nullopt;
        return platform::SwapFileSize(resolved.hostPath);
    };
    return sources;
}

platform::ReturnCode QueryMemoryKB(const MemorySources& sources, MemoryKB& kb,
                                   MessageService& messages) {
    platform::MemoryFigures figures;
    // An empty memory function falls back to the platform's query.
    const platform::ReturnCode rc =
        sources.memory ? sources.memory(figures) : platform::QueryMemoryFigures(figures);
    if (rc != platform::NO_ERROR) {
        ShowError(messages, FormatText("Error asking system values. Returncode is %ld\n",
                                       static_cast<long>(rc)));
        // kb keeps its former contents here, so the caller must test the code before using the
        // figures.
        return rc;
    }
    kb = {KB(figures.totalPhysical), KB(figures.totalResident), KB(figures.totalAvailable),
          KB(figures.maxPrivate), KB(figures.maxShared)};
    return platform::NO_ERROR;
}

std::string DottedNumber(std::uint64_t value) {
    // GroupedNumber is given a signed value. Anything above the signed maximum is held there, as
    // the cast could otherwise turn it negative.
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return GroupedNumber(static_cast<std::int64_t>(std::min(value, limit)), '.');
}

std::string VersionText(const std::array<std::uint32_t, 3>& version) {
    // The division drops the last digit of the major version: {20, 45, 0} gives "2.45 - 0".
    return FormatText("%lu.%02lu - %lu", static_cast<unsigned long>(version[0] / 10),
                      static_cast<unsigned long>(version[1]),
                      static_cast<unsigned long>(version[2]));
}

std::optional<int> ParseUpdateInterval(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // Nine digits make at most 999999999, so the multiplication below cannot overflow an int.
    // Leading zeros count too: "0000001000" is refused.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        // Signs, tabs and inner spaces end here as well, since only outer spaces were removed.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // No 0: a timer that fires all the time would leave the window no time for anything else.
    if (value <= 0) return std::nullopt;
    return value;
}

MessageService& SwapFileWatch::Told(MessageService& messages) {
    // Static, because the caller gets a reference that must still be valid after the return.
    static QuietMessages quiet;
    return told_ ? static_cast<MessageService&>(quiet) : messages;
}

bool SwapFileWatch::Start(MessageService& messages) {
    std::string path;
    // path_ changes only on success, so an earlier path survives a failed reopening and SizeKB can
    // still try it.
    if (sources_.swapPath && sources_.swapPath(path, 2, Told(messages)) && !path.empty()) {
        path_ = path;
        // told_ stays as it is: having a path does not prove that the file is there. Only a size
        // found by SizeKB clears it.
        return true;
    }
    if (!told_) ShowError(messages, kSwapPathFailed);
    told_ = true;
    return false;
}

std::optional<std::uint64_t> SwapFileWatch::SizeKB(MessageService& messages) {
    auto lookUp = [this]() -> std::optional<std::uint64_t> {
        if (path_.empty() || !sources_.swapSize) return std::nullopt;
        return sources_.swapSize(path_);
    };
    std::optional<std::uint64_t> bytes = lookUp();
    if (!bytes) {
        std::string again;
        if (sources_.swapPath && sources_.swapPath(again, 1, Told(messages)) && !again.empty()) {
            // The new path is kept even if no file is found there, so the message below names the
            // path tried last.
            path_ = again;
            bytes = lookUp();
        }
    }
    if (!bytes) {
        if (!told_) ShowError(messages, FormatText(kSwapFileMissing, path_.c_str()));
        told_ = true;
        return std::nullopt;
    }
    // Arms the message again, so a file that disappears later is reported once more.
    told_ = false;
    return *bytes / 1024;
}

} // namespace qob
