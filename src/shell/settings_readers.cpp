// The settings readers that do more than return a stored value.
#include "shell/settings_readers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/system_info.h"
#include "search/criteria_checks.h"

namespace qob {

namespace {

// Turns stored settings into values the program can use directly, asking the system where the
// profile has no usable answer. The system questions come in as the callbacks of SystemPaths, so a
// reader works with HostSystemPaths or with other answers, and an unset callback counts as no
// answer. Each reader then falls through a fixed order of sources down to a plain default. The
// drive letters work the other way: their entries are pushed into the platform's drive table.
std::string BootDrivePath(std::uint32_t drive, const std::string& rest) {
    return std::string(1, static_cast<char>(64 + drive)) + ":\\" + rest;
}

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The desktop directory as xdg-user-dir finds it: XDG_DESKTOP_DIR of the environment, else of
// user-dirs.dirs in the user's configuration directory ("$HOME/..." or an absolute path), else
// ~/Desktop.
std::string XdgDesktopDirectory() {
    // A relative value is ignored here and for the variables below, since it would depend on the
    // current directory.
    if (const char* xdg = std::getenv("XDG_DESKTOP_DIR"); xdg && xdg[0] == '/') return xdg;
    const char* homeVariable = std::getenv("HOME");
    const std::string home = homeVariable && homeVariable[0] == '/' ? homeVariable : "";
    std::string config;
    if (const char* dir = std::getenv("XDG_CONFIG_HOME"); dir && dir[0] == '/')
        config = dir;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty()) {
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line;
        // The opening quote is part of the key, so a line without it does not match, nor does a
        // commented line starting with "#".
        const std::string key = "XDG_DESKTOP_DIR=\"";
        while (std::getline(dirs, line)) {
            if (line.rfind(key, 0) != 0) continue;
            const size_t end = line.find('"', key.size());
            if (end == std::string::npos) break;
            std::string value = line.substr(key.size(), end - key.size());
            // Dropping the 5 characters of "$HOME" leaves the rest with its slash: "$HOME/Desk"
            // with home "/home/u" becomes "/home/u/Desk". Without a known home the text stays
            // relative and fails the next check.
            if (value.rfind("$HOME", 0) == 0 && !home.empty()) value = home + value.substr(5);
            if (!value.empty() && value[0] == '/') return value;
            // The first matching line decides. If its value is unusable, later lines are not tried
            // and ~/Desktop is used.
            break;
        }
    }
    return home.empty() ? std::string() : home + "/Desktop";
}

} // namespace

WindowRect ReadWindowPosition(const Settings& settings, int charWidth, int charHeight) {
    WindowPos pos = settings.QueryWindowPos();
    // One non-zero extent is enough for the record to count as pixels.
    if (pos.Cx != 0 || pos.Cy != 0) return {pos.X, pos.Y, pos.Cx, pos.Cy};
    // A dialog unit is a quarter of the character width and an eighth of its height. With 8 x 16
    // characters the size is 380 * 8 / 4 = 760 by 230 * 16 / 8 = 460. Multiplying first keeps the
    // fraction from being lost early.
    return {pos.X * charWidth / 4, pos.Y * charHeight / 8, 380 * charWidth / 4,
            230 * charHeight / 8};
}

// The callbacks capture nothing and look things up when called, so a later change of environment
// or drive table is seen.
SystemPaths HostSystemPaths() {
    SystemPaths system;
    system.activeDesktopPath = []() -> std::optional<std::string> {
        std::string desktop = XdgDesktopDirectory();
        // The ~/Desktop fallback is only a guess at a name, so the directory has to exist before
        // it is offered.
        if (desktop.empty() || !IsDirectory(desktop)) return std::nullopt;
        return platform::HostToDosPath(desktop);
    };
    system.bootDrive = []() -> std::optional<std::uint32_t> {
        std::uint32_t drive = 0;
        if (platform::QuerySysInfo(platform::QSV_BOOT_DRIVE, platform::QSV_BOOT_DRIVE, &drive, 1) !=
            platform::NO_ERROR)
            return std::nullopt;
        return drive;
    };
    system.homeDirectory = []() -> std::optional<std::string> {
        std::string home;
        if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
            // HOME wins over the user database, which is asked only when HOME is unset or not
            // absolute.
            home = env;
        } else if (const passwd* entry = getpwuid(getuid());
                   entry && entry->pw_dir && entry->pw_dir[0] == '/') {
            home = entry->pw_dir;
        }
        if (home.empty() || !IsDirectory(home)) return std::nullopt;
        return platform::HostToDosPath(home);
    };
    return system;
}

std::string ResolveFolderPath(const std::string& stored, const SystemPaths& system) {
    // The test looks at the form alone: any first character will do, and the path need not exist.
    // "C:" without a backslash goes on to the fallbacks.
    if (stored.size() >= 3 && stored[1] == ':' && stored[2] == '\\') return stored;
    // The stored text is dropped entirely when the desktop is known. Otherwise "DESKTOP" with boot
    // drive 3 becomes "C:\DESKTOP". Both results are cut to 260 characters, the most the 261-byte
    // setting can return.
    if (system.activeDesktopPath)
        if (std::optional<std::string> desktop = system.activeDesktopPath())
            return desktop->substr(0, 260);
    if (system.bootDrive)
        if (std::optional<std::uint32_t> drive = system.bootDrive())
            return BootDrivePath(*drive, stored).substr(0, 260);
    return stored;
}

std::string ReadFolderPath(const Settings& settings, const SystemPaths& system) {
    return ResolveFolderPath(settings.QueryFolderPath(), system);
}

std::string ReadResultsFile(const Settings& settings, const SystemPaths& system) {
    std::optional<std::uint32_t> drive;
    if (system.bootDrive) drive = system.bootDrive();
    std::string stored = settings.QueryWriteFile();
    // Drive 3 gives the letter 64 + 3 = 67, "C", and so "C:\RESULTS.TXT". The comparison is exact,
    // so "results.txt" is returned as it is.
    if (stored == "RESULTS.TXT" && drive) return BootDrivePath(*drive, stored);
    return stored;
}

void ReadEditorSettings(const Settings& settings, EditorSettings& editor) {
    editor.editorName = settings.QueryEditorName();
    // The key's default covers only a missing entry, so a stored empty name needs this second
    // step. It must come before the EPM test below, which then also applies to the substituted
    // name.
    if (editor.editorName.empty()) editor.editorName = keys::EditorName.defaultText;
    editor.editorPath = settings.QueryEditorPath();
    editor.invocation = settings.QueryEditorInvokation();
    if (Upper(editor.editorName) == "EPM.EXE" && editor.invocation.empty())
        editor.invocation = "'%LINE%'";
}

void ReadDefaultBatchFile(const Settings& settings, DefaultBatchFile& batch,
                          const SystemPaths& system) {
    batch.name = settings.QueryDefBatchFileName();
    if (batch.name.empty()) batch.name = keys::DefBatchFileName.defaultText;
    // The query returns "C:\" both for a missing key and for a stored "C:\". Asking for the entry
    // itself keeps a directory the user really chose from being replaced by the home.
    const bool stored =
        settings.profile().Query(kSettingsApp, keys::DefBatchFileDirName.name).has_value();
    batch.directory = settings.QueryDefBatchFileDirName();
    if (stored && !batch.directory.empty()) return;
    // "C:\" is the host's root here, not a place of the user's: the home stands in for it.
    std::optional<std::string> home =
        system.homeDirectory ? system.homeDirectory() : std::optional<std::string>();
    if (home && !home->empty()) {
        // Avoids a double backslash when the home is a drive's root, such as "D:\".
        if (home->back() != '\\') *home += '\\';
        batch.directory = *home;
    } else {
        batch.directory = keys::DefBatchFileDirName.defaultText;
    }
}

// Goes through a table that pairs a key name with a member pointer. A key in it that is absent
// from keys::MetaChars would set its field to NUL.
void ReadMetaChars(const Settings& settings, MetaCharSet& meta) {
    for (const MetaCharField& f : kMetaCharFields)
        meta.*(f.field) = settings.QueryMetaChar(f.key);
}

std::vector<std::string> ApplyDriveOverrides(const Profile& profile) {
    std::vector<std::string> rejected;
    for (const std::string& key : profile.KeyNames(kDrivesApp)) {
        // The length is tested first, so key[0] is not read from an empty key.
        bool isLetter = (key.size() == 1 || (key.size() == 2 && key[1] == ':')) &&
                        ((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'));
        if (!isLetter) {
            rejected.push_back(key);
            continue;
        }
        std::optional<ProfileBytes> value = profile.Query(kDrivesApp, key);
        if (!value) continue;
        // Text is stored with its NUL, which must not become part of the directory name. A value
        // without one is taken whole.
        std::string directory(value->begin(), std::find(value->begin(), value->end(), 0));
        if (directory.empty()) {
            // An empty value is a request to remove the letter and so is never reported as
            // rejected.
            platform::UnmapDrive(key[0]);
        } else if (!platform::MapDrive(key[0], directory)) {
            rejected.push_back(key);
        }
    }
    return rejected;
}

std::string ReadHostTerminal(const Profile& profile) {
    const std::optional<ProfileBytes> value = profile.Query(kHostApp, "Terminal");
    if (!value) return {};
    return std::string(value->begin(), std::find(value->begin(), value->end(), 0));
}

} // namespace qob
