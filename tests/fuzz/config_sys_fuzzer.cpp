// Feeds arbitrary bytes as CONFIG.SYS to its three readers (the LIBPATH value, the swap file's
// path, the names of the path-like settings), through a real file on a drive of its own. They
// must never crash, hang or read out of bounds, and what they give must hold its limits: the
// LIBPATH value at most 520 characters and ending before the first CR, the swap path ending in
// "\SWAPPER.DAT", the names those of the upper-cased text, each within its line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/drive_table.h"
#include "system/config_sys.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace {

// A directory of its own as drive C:, so that C:\CONFIG.SYS is the file written here; removed
// when the fuzzer ends.
char driveDirectory[64];

const char* DriveDirectory() {
    static bool ready = [] {
        const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::snprintf(driveDirectory, sizeof driveDirectory, "%s/qob-config-fuzz-XXXXXX", base);
        if (!mkdtemp(driveDirectory)) std::abort();
        std::atexit([] { std::filesystem::remove_all(driveDirectory); });
        qob::platform::ClearDrives();
        if (!qob::platform::MapDrive('C', driveDirectory)) std::abort();
        qob::SwapperPathStore store;
        store.read = [] { return std::string("UNDEFINED"); };
        store.write = [](const std::string&) {};
        qob::SetSwapperPathStore(store);
        return true;
    }();
    (void)ready;
    return driveDirectory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string file = std::string(DriveDirectory()) + "/CONFIG.SYS";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) std::abort();
    if (size && std::fwrite(bytes, 1, size, out) != size) std::abort();
    if (std::fclose(out) != 0) std::abort();
    const std::string text = qob::UpperCasedAscii({reinterpret_cast<const char*>(bytes), size});

    qob::RecordingMessageService messages;
    const std::string name = qob::LocateConfigSys(messages);
    std::optional<std::string> libPath = qob::GetLipPath(name, messages);
    if (!libPath || libPath->size() > qob::kLibPathLimit ||
        libPath->find('\r') != std::string::npos)
        std::abort();
    if (!libPath->empty() && text.find("LIBPATH=" + *libPath) == std::string::npos) std::abort();

    std::string swapper;
    if (qob::ReadSwapperPath(swapper, 1, messages)) {
        const std::string tail = "\\SWAPPER.DAT";
        if (swapper.size() < tail.size() ||
            swapper.compare(swapper.size() - tail.size(), tail.size(), tail) != 0)
            std::abort();
        const std::string dir = swapper.substr(0, swapper.size() - tail.size());
        if (dir.find_first_of(" \r") != std::string::npos ||
            text.find("SWAPPATH=" + dir) == std::string::npos)
            std::abort();
    }

    std::optional<std::vector<std::string>> names = qob::ReadConfig(name, true, messages);
    if (!names || *names != qob::SettingNames(text)) std::abort();
    for (const std::string& setting : *names)
        if (setting.size() > 259 || setting.find_first_of("\n=") != std::string::npos) std::abort();
    return 0;
}
