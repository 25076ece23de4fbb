// CONFIG.SYS readers and the text composed from the host in its place.
#include "system/config_sys.h"

#include <glob.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include "platform/dos_path.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/file_status.h"
#include "platform/swap_areas.h"
#include "platform/system_info.h"
#include "system/message_service.h"
#include "system/text_utils.h"

// Finds CONFIG.SYS, reads it as upper-cased text and picks values out of that text. ReadConfigText
// feeds GetLipPath, ReadSwapperPath and ReadConfig; when the file does not exist it hands them the
// text of ComposeHostConfigSys, so they parse both kinds alike. configMutex guards the one-time
// flag, the cached LIBPATH and the swap path store, and is released before files are read or
// messages shown.
extern char** environ;

namespace qob {

namespace {

std::mutex configMutex;
// True until the first ReadConfig without force, and again after ResetReadConfigOnce.
bool readConfigPending = true;
// No value means not read yet; an empty string means it was read and gave no LIBPATH.
std::optional<std::string> cachedLibPath;
std::string storedSwapperPath = "UNDEFINED";
// While its functions are empty, ReadSwapperPath uses storedSwapperPath instead.
SwapperPathStore swapperStore;

// A file that cannot be opened gives an empty string, so a missing linker file simply adds no
// directories.
std::string HostFileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The directories named by an ld.so.conf file and the files it includes.
void LinkerDirectories(const std::string& file, std::vector<std::string>& out, int depth) {
    // Ends include loops: a file that includes itself is read at depths 0 to 8 and then no more.
    if (depth > 8) return;
    std::istringstream lines(HostFileText(file));
    std::string line;
    while (std::getline(lines, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        TrimBlanks(line);
        if (line.empty()) continue;
        if (line.rfind("include", 0) == 0) {
            std::string pattern = line.substr(7);
            TrimBlanks(pattern);
            if (!pattern.empty() && pattern[0] != '/') pattern = "/etc/" + pattern;
            glob_t found{};
            if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
                for (size_t k = 0; k < found.gl_pathc; ++k)
                    LinkerDirectories(found.gl_pathv[k], out, depth + 1);
            globfree(&found);
        } else if (line[0] == '/') {
            out.push_back(line);
        }
    }
}

// The swap path names the directory of the first swap file, or else of the first swap area
// of any kind (a partition or a compressed RAM device).
std::string FirstSwapFile() {
    std::optional<platform::SwapArea> area = platform::FirstSwapArea();
    return area ? area->name : std::string();
}

void ShowFailure(MessageService& messages, const std::string& text) {
    ShowError(messages, text);
}

} // namespace

std::string LocateConfigSys(MessageService& messages) {
    uint32_t boot = platform::kBootDrive;
    platform::QuerySysInfo(platform::QSV_BOOT_DRIVE, platform::QSV_BOOT_DRIVE, &boot, 1);
    // Drives count from 1, so 3 gives 'C'. A number outside 1 to 26 also falls back to 'C',
    // through the offset 2.
    char letter = static_cast<char>('A' + (boot >= 1 && boot <= 26 ? boot - 1 : 2));
    std::string name = std::string(1, letter) + ":\\CONFIG.SYS";
    platform::FileStatus status;
    if (platform::QueryPathInfo(name, status) == platform::NO_ERROR) return name;
    // The boot drive has no file: C:\CONFIG.SYS is read instead (or the text composed from the
    // host when that does not exist either). Only a boot drive other than C: is worth a word.
    if (letter != 'C')
        ShowError(messages,
                  FormatText("Can't retrieve file CONFIG.SYS on boot drive %sQOB V7.5a uses "
                             "C:\\CONFIG.SYS (if present)",
                             (std::string(1, letter) + ":\\").c_str()));
    return "C:\\CONFIG.SYS";
}

// Writes the LIBPATH line even when its value is empty, but a SWAPPATH line only when a swap area
// exists and its directory has a DOS name. The text is not upper-cased here; ReadConfigText does
// that.
std::string ComposeHostConfigSys() {
    std::string text;
    std::vector<std::string> dirs;
    LinkerDirectories("/etc/ld.so.conf", dirs, 0);
    for (const char* standard : {"/lib", "/usr/lib", "/lib64", "/usr/lib64"})
        if (access(standard, F_OK) == 0) dirs.push_back(standard);
    // Keeps the first of equal directories, so the search order stays that of the linker's files
    // and a standard directory already named there is not added again at the end.
    std::set<std::string> seen;
    std::string libpath;
    for (const std::string& dir : dirs) {
        if (!seen.insert(dir).second) continue;
        std::optional<std::string> dos = platform::HostToDosPath(dir);
        if (!dos) continue;
        libpath += *dos + ";";
    }
    text += "LIBPATH=" + libpath + "\r\n";
    std::string swap = FirstSwapFile();
    if (!swap.empty()) {
        std::string dir = swap.substr(0, swap.rfind('/'));
        // A swap file directly under the root, such as "/swapfile", leaves an empty directory
        // part, which stands for "/".
        std::optional<std::string> dos = platform::HostToDosPath(dir.empty() ? "/" : dir);
        if (dos) text += "SWAPPATH=" + *dos + "\r\n";
    }
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view pair(*entry);
        size_t eq = pair.find('=');
        // Entries without "=" or without a name before it cannot become a SET line.
        if (eq == std::string_view::npos || eq == 0) continue;
        std::string_view value = pair.substr(eq + 1);
        std::string dos = platform::HostValueToDos(value);
        if (dos == value) continue; // not a path list
        text += "SET " + std::string(pair.substr(0, eq)) + "=" + dos + "\r\n";
    }
    return text;
}

// The name in who selects only the wording of the messages; the reading is the same for each
// reader. A missing file is not a failure here, but one that exists and cannot be opened, sized or
// read is.
std::optional<std::string> ReadConfigText(const std::string& configName, const char* who,
                                          MessageService& messages) {
    bool config = std::string_view(who) == "ReadConfig";
    std::string upperName = UpperCasedAscii(configName);
    platform::FileStatus status;
    // Asked before opening, so that a missing file leads quietly to the composed text instead of
    // an open error.
    if (platform::QueryPathInfo(configName, status) != platform::NO_ERROR) {
        std::string text = ComposeHostConfigSys();
        UpperCaseAscii(text);
        return text;
    }
    platform::File file;
    platform::ReturnCode rc = platform::OpenFile(configName, platform::OpenMode::ReadOnly, file);
    bool swapper = std::string_view(who) == "ReadSwapperPath";
    if (rc != platform::NO_ERROR) {
        if (swapper)
            ShowFailure(messages, FormatText("QOB V7.5a is unable to open %s! Returncode is %d",
                                             upperName.c_str(), static_cast<int>(rc)));
        else if (config)
            ShowFailure(messages,
                        FormatText("QOB V7.5a is unable to open %s! Environment comboBox will "
                                   "not be filled.  Rc = %d",
                                   upperName.c_str(), static_cast<int>(rc)));
        else
            ShowFailure(messages, FormatText("QOB V7.5a is unable to open %s! LIBPATH will not be "
                                             "searched. Returncode is %d",
                                             upperName.c_str(), static_cast<int>(rc)));
        return std::nullopt;
    }
    uint64_t size = 0;
    rc = file.QuerySize(size);
    if (rc != platform::NO_ERROR) {
        ShowFailure(messages, FormatText(config ? "DosQFileInfo error: %lu file: %s"
                                                : "DosQFileInfo error: %lu on file: %s",
                                         static_cast<unsigned long>(rc), configName.c_str()));
        return std::nullopt;
    }
    std::string text;
    try {
        text.resize(size);
    } catch (const std::bad_alloc&) {
        ShowFailure(
            messages,
            FormatText(config ? "Not enough Memory in function ReadConfig. Returncode is %lu"
                       : swapper
                           ? "Not enough memory in function ReadSwapperPath. Returncode is %lu"
                           : "Not enough memory in function GetLipPath. Returncode is %lu",
                       static_cast<unsigned long>(platform::ERROR_NOT_ENOUGH_MEMORY)));
        return std::nullopt;
    }
    size_t got = 0;
    // An empty file needs no read and gives an empty text, not a failure.
    rc = size ? file.Read(text.data(), text.size(), got) : platform::NO_ERROR;
    if (rc != platform::NO_ERROR) {
        ShowFailure(messages, FormatText("DosReadError: %lu on file %s",
                                         static_cast<unsigned long>(rc), configName.c_str()));
        return std::nullopt;
    }
    // The read may deliver fewer bytes than the size promised; the cut keeps leftover NUL bytes
    // out of the searches.
    text.resize(got);
    UpperCaseAscii(text);
    return text;
}

// Relies on the upper-cased text to find the statement. The value runs to the next CR or the end
// of the text: "LIBPATH=C:\DLL;" gives "C:\DLL;". A value over the limit is cut with a message and
// still returned.
std::optional<std::string> GetLipPath(const std::string& configName, MessageService& messages) {
    std::optional<std::string> text = ReadConfigText(configName, "GetLipPath", messages);
    if (!text) return std::nullopt;
    size_t at = text->find("LIBPATH=");
    if (at == std::string::npos) return std::string();
    at += 8;
    size_t end = text->find('\r', at);
    std::string value = text->substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (value.size() > kLibPathLimit) {
        value.resize(kLibPathLimit);
        ShowError(messages, FormatText("LIBPATH truncated to %d characters.",
                                       static_cast<int>(kLibPathLimit)));
    }
    return value;
}

// The lock is not held while reading, so two threads that both find the cache empty may both read
// the file; the later one's value stays.
std::string CachedLibPath(MessageService& messages) {
    {
        std::lock_guard lock(configMutex);
        if (cachedLibPath) return *cachedLibPath;
    }
    // A failed read is kept as an empty value too, so later calls neither try again nor repeat the
    // message until ForgetCachedLibPath.
    std::string value = GetLipPath(LocateConfigSys(messages), messages).value_or("");
    std::lock_guard lock(configMutex);
    cachedLibPath = value;
    return value;
}

void ForgetCachedLibPath() {
    std::lock_guard lock(configMutex);
    cachedLibPath.reset();
}

SwapperPathStore SetSwapperPathStore(SwapperPathStore store) {
    std::lock_guard lock(configMutex);
    // The old store goes back to the caller, who can set it again later.
    return std::exchange(swapperStore, std::move(store));
}

// A path found in the text is stored for later mode 2 calls. When the text cannot be read, output
// keeps its former value; when the statement is missing, output is cleared.
bool ReadSwapperPath(std::string& output, int mode, MessageService& messages) {
    SwapperPathStore store;
    {
        std::lock_guard lock(configMutex);
        // The callbacks run on a copy after the lock is released, so a callback may itself take
        // configMutex without a deadlock.
        store = swapperStore;
    }
    std::string stored = store.read ? store.read() : storedSwapperPath;
    // "UNDEFINED" and an empty string both count as nothing stored, and then mode 2 reads the text
    // as mode 1 does.
    if (mode == 2 && stored != "UNDEFINED" && !stored.empty()) {
        output = stored;
        return true;
    }
    std::optional<std::string> text =
        ReadConfigText(LocateConfigSys(messages), "ReadSwapperPath", messages);
    if (!text) return false;
    size_t at = text->find("SWAPPATH=");
    if (at == std::string::npos) {
        ShowError(messages,
                  "Can't find the SWAPPATH statement in your CONFIG.SYS. Pleace specify and "
                  "try again.");
        output.clear();
        return false;
    }
    at += 9;
    // The directory ends at a blank or CR, which drops any numbers after it:
    // "SWAPPATH=C:\OS2\SYSTEM 2048" gives "C:\OS2\SYSTEM\SWAPPER.DAT".
    size_t end = text->find_first_of(" \r", at);
    output =
        text->substr(at, end == std::string::npos ? std::string::npos : end - at) + "\\SWAPPER.DAT";
    if (store.write)
        store.write(output);
    else
        storedSwapperPath = output;
    return true;
}

std::vector<std::string> SettingNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t lf = text.find('\n'); lf != std::string::npos;
         start = lf + 1, lf = text.find('\n', start)) {
        std::string_view line(text.data() + start, lf - start);
        size_t dot = line.find('.');
        // A line counts as path-like when it holds a ";", or a ":" and no dot. "SET TMP=C:\TMP"
        // and "LIBPATH=C:\DLL;" are taken; "DEVICE=C:\OS2\MOUSE.SYS" is not, because of its dot.
        bool taken =
            (dot != std::string_view::npos && dot + 1 < line.size() && line[dot + 1] == ';') ||
            line.find(';') != std::string_view::npos ||
            (dot == std::string_view::npos && line.find(':') != std::string_view::npos);
        if (!taken) continue;
        size_t set = line.find("SET ");
        // Without "SET " the name starts at the line's beginning, so "LIBPATH=C:\DLL;" gives
        // "LIBPATH".
        size_t from = set == std::string_view::npos ? 0 : set + 4;
        while (from < line.size() && line[from] == ' ')
            ++from;
        size_t eq = line.find('=', from);
        if (eq == std::string_view::npos) continue;
        std::string name(line.substr(from, eq - from));
        if (name.size() > 259) name.resize(259);
        names.push_back(name);
    }
    return names;
}

// nullopt means the one-time run is already used up; an empty list means that it ran but the read
// failed or no names were found.
std::optional<std::vector<std::string>> ReadConfig(const std::string& configName, bool force,
                                                   MessageService& messages) {
    {
        std::lock_guard lock(configMutex);
        if (!force && !readConfigPending) return std::nullopt;
        // Cleared before reading, so a second caller meanwhile gets nullopt and a failed read
        // still counts as the one run. A forced call leaves the flag as it is.
        if (!force) readConfigPending = false;
    }
    std::optional<std::string> text = ReadConfigText(configName, "ReadConfig", messages);
    if (!text) return std::vector<std::string>();
    return SettingNames(*text);
}

void ResetReadConfigOnce() {
    std::lock_guard lock(configMutex);
    readConfigPending = true;
}

} // namespace qob
