// The settings readers that do more than return a stored value: the main window's position,
// the results folder path, the results file, the editor, the default batch file, the meta
// characters, the drive letters of application "QOB.Drives" and the terminal of "QOB.Host".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "search/search_criteria.h"
#include "shell/client_data_records.h"
#include "shell/settings.h"

namespace qob {

// The main window's frame position in pixels, lower left corner.
struct WindowRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t cx = 0;
    std::int32_t cy = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// A stored position whose width and height are both 0 (also a missing one) becomes 380 x 230
// dialog units at the stored x and y, converted with the default font's average character
// width and height; any other is used as stored.
WindowRect ReadWindowPosition(const Settings& settings, int charWidth, int charHeight);

// What the folder path and results file readers ask the system.
struct SystemPaths {
    // The active desktop's directory as a DOS path, or nullopt when it cannot be had.
    std::function<std::optional<std::string>()> activeDesktopPath;
    // The boot drive number (3 = C:), or nullopt when the query fails.
    std::function<std::optional<std::uint32_t>()> bootDrive;
    // The user's home directory as a DOS path, or nullopt when no drive holds it.
    std::function<std::optional<std::string>()> homeDirectory;
};
// The desktop directory of the session (XDG), the platform's boot drive and the user's home.
SystemPaths HostSystemPaths();

// A folder path that is not "X:\..." becomes the desktop's path, else "%c:\%s" with the boot
// drive, else stays as it is.
std::string ResolveFolderPath(const std::string& stored, const SystemPaths& system);
std::string ReadFolderPath(const Settings& settings, const SystemPaths& system);

// "RESULTS.TXT" exactly (the default) becomes "%c:\RESULTS.TXT" with the boot drive; any other
// value is returned as stored.
std::string ReadResultsFile(const Settings& settings, const SystemPaths& system);

// The three editor texts; an empty name is "EPM.EXE", and EPM with no invocation gets "'%LINE%'".
void ReadEditorSettings(const Settings& settings, EditorSettings& editor);

// The batch file name and directory; an empty name becomes "QOBGEN", an empty directory the
// user's home (a DOS path ending in "\") where system tells it, else "C:\".
void ReadDefaultBatchFile(const Settings& settings, DefaultBatchFile& batch,
                          const SystemPaths& system = {});

// The fifteen meta characters (the caller sets Loaded afterwards).
void ReadMetaChars(const Settings& settings, MetaCharSet& meta);

// Application "QOB.Drives": key = drive letter ("D" or "D:"), value = host directory mapped to
// that letter; an empty value removes the letter. Returns the keys that could not be applied
// (not a letter, or not an existing directory).
inline constexpr const char* kDrivesApp = "QOB.Drives";
std::vector<std::string> ApplyDriveOverrides(const Profile& profile);

// Application "QOB.Host", key "Terminal": the terminal emulator command for text-mode sessions
// (a program and its own options); empty when not set.
inline constexpr const char* kHostApp = "QOB.Host";
std::string ReadHostTerminal(const Profile& profile);

} // namespace qob
