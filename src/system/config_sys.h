// The readers of the start-up file CONFIG.SYS: where it is, the LIBPATH value, the swap file's
// path and the names of the path-like settings. Without a CONFIG.SYS on the boot drive the
// same kind of text is composed from the host (LIBPATH from the dynamic linker's directories,
// SWAPPATH from the first swap file, one SET line per path-list environment variable).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qob {

class MessageService;

inline constexpr size_t kLibPathLimit = 520;

// The full DOS name of CONFIG.SYS on the boot drive ("C:\CONFIG.SYS").
std::string LocateConfigSys(MessageService& messages);

// The CONFIG.SYS text as the readers see it: the file's contents, or the composed text when
// the file does not exist, upper-cased. nullopt after a read failure (the message has been
// shown with the texts of the reader named by who: "GetLipPath", "ReadSwapperPath" or
// "ReadConfig").
std::optional<std::string> ReadConfigText(const std::string& configName, const char* who,
                                          MessageService& messages);

// The text composed from the host when there is no CONFIG.SYS file (CR LF line ends).
std::string ComposeHostConfigSys();

// The LIBPATH value (at most 520 characters), empty when there is none; nullopt when the file
// could not be read.
std::optional<std::string> GetLipPath(const std::string& configName, MessageService& messages);

// The LIBPATH of CONFIG.SYS, read once per run of the program and kept.
std::string CachedLibPath(MessageService& messages);
void ForgetCachedLibPath(); // for tests

// Where the swap path is kept between runs (the profile's "SwapperDatDir"); the default
// keeps it in memory. Setting the store returns the one it replaces.
struct SwapperPathStore {
    std::function<std::string()> read; // "UNDEFINED" when there is none
    std::function<void(const std::string&)> write;
};
SwapperPathStore SetSwapperPathStore(SwapperPathStore store);

// mode 1: always read CONFIG.SYS again; mode 2: use the stored value when there is one.
// The path ends with "\SWAPPER.DAT"; empty when there is no SWAPPATH statement. False when
// nothing could be found or read.
bool ReadSwapperPath(std::string& output, int mode, MessageService& messages);

// The names of the path-like settings, in file order, duplicates included. Runs the first
// time and whenever force is true; later calls without force give nullopt.
std::optional<std::vector<std::string>> ReadConfig(const std::string& configName, bool force,
                                                   MessageService& messages);
// The setting names of a CONFIG.SYS text (already upper-cased).
std::vector<std::string> SettingNames(const std::string& text);
void ResetReadConfigOnce(); // for tests

} // namespace qob
