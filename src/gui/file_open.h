// FileOpen: asking the user for a directory or a file through the standard file dialog, the same
// way wherever the program asks. The asking window is hidden while the dialog is open; the
// choice comes back as a DOS path; failures are reported in words and select nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

namespace qob {

// Modes.
inline constexpr int kFileOpenFile = 3;
inline constexpr int kFileOpenDirectory = 5;

// The dialog's return codes.
inline constexpr int kDidOk = 1;
inline constexpr int kDidCancel = 2;

// Flags the dialog record always carries besides the caller's.
inline constexpr std::uint32_t kFileDlgOpen = 1u << 0;
inline constexpr std::uint32_t kFileDlgHelpButton = 1u << 1;
inline constexpr std::uint32_t kFileDlgCentre = 1u << 2;

// The dialog's error codes.
inline constexpr int kFileDlgInvalidDrive = 4;
inline constexpr int kFileDlgInvalidPath = 6;
inline constexpr int kFileDlgPathTooLong = 8;
inline constexpr int kFileDlgDriveNotReady = 13;

// Help panels of the two modes.
inline constexpr int kDirDialogHelpPanel = 119;
inline constexpr int kFileDialogHelpPanel = 118;

struct FileOpenRequest {
    int mode = kFileOpenDirectory;
    std::string title;        // empty: "QOB V7.5a Dir selection" or "QOB V7.5a File selection"
    std::string okText;       // empty: "Accept"
    std::string mask = "*.*"; // the names the file mode offers
    std::string initialDrive; // "C:"; empty: the boot drive
    std::uint32_t flags = 0;  // the caller's dialog flags (kept in the record)
};

// The dialog record as the caller reads it afterwards.
struct FileDialogRecord {
    std::uint32_t flags = 0; // the caller's flags with open dialog, help button and centre added
    int returnCode = 0;      // kDidOk when the user accepted, kDidCancel when not
    int errorCode = 0;       // 0, or one of the error codes above
    std::string fullFile;    // the choice as a fully qualified DOS path
};

// Runs the dialog. path and name are cleared first; when the user accepts, in directory mode
// path is the directory without a trailing backslash ("C:" for a root), in file mode path is
// the drive and directory with a trailing backslash and name the file's name with its
// extension. Answers 1 when the dialog ran without an error (accepted or cancelled), 0 when an
// error was reported.
int FileOpen(QWidget* owner, const FileOpenRequest& request, FileDialogRecord& record,
             std::string& path, std::string& name);

// The message for an error code of the dialog record; drive is the initial drive ("C:").
std::string FileDialogErrorText(int errorCode, std::string_view drive);

} // namespace qob
