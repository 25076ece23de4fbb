// The standard file dialog in its directory and file modes, over Qt's own file dialog.
#include "gui/file_open.h"

#include "gui/hidden_owner.h"
#include "gui/program_dialog.h"
#include "gui/qt_message_service.h"
#include "gui/string_table.h"
#include "platform/current_directory.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/system_info.h"
#include "system/message_service.h"
#include "system/text_utils.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include <cctype>
#include <optional>

namespace qob {
namespace {

// The longest DOS path the program's records hold.
constexpr std::size_t kMaxDosPath = 259;

// The length is passed along because a string_view need not end with a null character.
QString Local(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Where the dialog starts on the initial drive: the drive's current directory, else its root.
int StartDirectory(std::string_view drive, QString& start) {
    // Exactly a letter and a colon are accepted, such as "C:". The cast is needed because isalpha
    // is undefined for negative char values.
    if (drive.size() != 2 || drive[1] != ':' || !std::isalpha(static_cast<unsigned char>(drive[0])))
        return kFileDlgInvalidDrive;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    const std::optional<std::string> root = platform::DriveRoot(letter);
    if (!root) return kFileDlgInvalidDrive;
    const QFileInfo rootInfo(Local(*root));
    // A directory must be readable to be listed and executable to be entered; a root lacking
    // either is reported as not ready.
    if (!rootInfo.isDir() || !rootInfo.isReadable() || !rootInfo.isExecutable())
        return kFileDlgDriveNotReady;
    start = rootInfo.filePath();
    std::string current;
    // Drive numbers count from 1, so 'C' - 'A' + 1 gives 3. If the query or the conversion fails,
    // or the directory no longer exists, start keeps the root.
    if (platform::QueryCurrentDirPath(static_cast<std::uint32_t>(letter - 'A' + 1), current) ==
        platform::NO_ERROR) {
        if (std::optional<std::string> host = platform::DosToHostPath(current)) {
            const QFileInfo info(Local(*host));
            if (info.isDir()) start = info.filePath();
        }
    }
    return 0;
}

// The DOS form of the chosen host path: as it was navigated to, else with its links resolved
// (the drives are mapped to real directories).
int DosFormOf(const QString& host, std::string& dos) {
    std::optional<std::string> path = platform::HostToDosPath(host.toLocal8Bit().toStdString());
    if (!path) {
        // canonicalFilePath is empty for a path that does not exist, and then there is nothing
        // more to try.
        const QString real = QFileInfo(host).canonicalFilePath();
        if (!real.isEmpty()) path = platform::HostToDosPath(real.toLocal8Bit().toStdString());
    }
    // On both errors dos is left unchanged.
    if (!path) return kFileDlgInvalidPath;
    if (path->size() > kMaxDosPath) return kFileDlgPathTooLong;
    dos = std::move(*path);
    return 0;
}

// Bit i of the map stands for the letter 'A' + i, so bit 2 is drive C. The list replaces Qt's own
// sidebar places, and a drive without a root is left out.
void OfferDrives(QFileDialog& dialog) {
    QList<QUrl> drives;
    const std::uint32_t map = platform::LogicalDriveMap();
    for (int i = 0; i < 26; ++i)
        if (map & (1u << i))
            if (std::optional<std::string> root = platform::DriveRoot(static_cast<char>('A' + i)))
                drives.append(QUrl::fromLocalFile(Local(*root)));
    dialog.setSidebarUrls(drives);
}

// Help can be reached by button and by F1; the key works even if no button box is found. The panel
// is captured by value because the handler runs after this function has returned.
void AddHelp(QFileDialog& dialog, int panel) {
    auto showHelp = [panel] { ShowProgramHelp(panel); };
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        buttons->addButton(QDialogButtonBox::Help);
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, showHelp);
    }
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(key, &QShortcut::activated, &dialog, showHelp);
}

// Directory mode offers the drives and directories only: no file types to pick.
void DirectoriesOnly(QFileDialog& dialog) {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // These are the object names inside Qt's own dialog; if one is not found, that widget simply
    // stays as it is.
    for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
        if (auto* w = dialog.findChild<QWidget*>(name)) w->hide();
}

// Common way out for errors: notes the code, shows the text and returns 0, which FileOpen passes
// straight on.
int Fail(HiddenOwner& owner, FileDialogRecord& record, int error, std::string_view drive) {
    record.errorCode = error;
    // The owner first: a box closing while no window is shown could end the program.
    owner.Restore();
    ShowError(WindowMessages(), FileDialogErrorText(error, drive));
    return 0;
}

} // namespace

std::string FileDialogErrorText(int errorCode, std::string_view drive) {
    // A copy, since "%s" needs a terminated string and a string_view does not promise one.
    const std::string d(drive);
    switch (errorCode) {
    case kFileDlgInvalidDrive:
        return FormatText("Drive %s is not valid.", d.c_str());
    case kFileDlgInvalidPath:
        return "The path is not valid.";
    case kFileDlgPathTooLong:
        return "The path is too long.";
    case kFileDlgDriveNotReady:
        return FormatText("Drive %s is not ready.", d.c_str());
    default:
        return FormatText("The file dialog reported system error %d.", errorCode);
    }
}

// Returns 1 when the dialog ran to an end, by OK or by Cancel, which record.returnCode tells
// apart, and 0 after an error has been shown. In directory mode name stays empty.
int FileOpen(QWidget* owner, const FileOpenRequest& request, FileDialogRecord& record,
             std::string& path, std::string& name) {
    HiddenOwner hidden(owner);
    path.clear();
    name.clear();
    const bool directoryMode = request.mode == kFileOpenDirectory;
    std::string drive = request.initialDrive;
    // Drive numbers count from 1 and 'A' is 65, so 64 plus the number is the letter: 3 gives "C:".
    if (drive.empty()) drive = {static_cast<char>(64 + platform::kBootDrive), ':'};

    const auto dirTitle = LoadProgramString(kStrDirDialogTitle);
    const auto fileTitle = LoadProgramString(kStrFileDialogTitle);
    const auto dirOk = LoadProgramString(kStrDirDialogOk);
    const auto fileOk = LoadProgramString(kStrFileDialogOk);
    // All four texts must load, although one mode uses only two of them. This way out comes before
    // the record is reset, so it still holds what the caller passed in.
    if (!dirTitle || !fileTitle || !dirOk || !fileOk) {
        hidden.Restore();
        ShowError(WindowMessages(), "Can't load message in function FileOpen.");
        return 0;
    }

    // Clears the results of an earlier call, so an error code or file name left in the record
    // cannot be taken for a new one.
    record = FileDialogRecord{};
    record.flags = request.flags | kFileDlgOpen | kFileDlgHelpButton | kFileDlgCentre;
    QString start;
    if (int error = StartDirectory(drive, start)) return Fail(hidden, record, error, drive);

    const std::string title = !request.title.empty()
                                  ? request.title
                                  : std::string(directoryMode ? *dirTitle : *fileTitle);
    const std::string okText =
        !request.okText.empty() ? request.okText : std::string(directoryMode ? *dirOk : *fileOk);
    QFileDialog dialog(owner ? owner->window() : nullptr, Local(title), start);
    // The sidebar, the help button and the hidden file types rely on the child widgets of Qt's own
    // dialog, which a native one would not have.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // With the owner hidden this may be the last visible window, and its closing must not end the
    // program.
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, Local(okText));
    if (directoryMode) {
        DirectoriesOnly(dialog);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
        // "*.*" is every name, with or without an extension.
        dialog.setNameFilter(request.mask.empty() || request.mask == "*.*" ? QString("*")
                                                                           : Local(request.mask));
    }
    OfferDrives(dialog);
    AddHelp(dialog, directoryMode ? kDirDialogHelpPanel : kFileDialogHelpPanel);

    const bool accepted = dialog.exec() == QDialog::Accepted;
    const QStringList chosen = dialog.selectedFiles();
    // Cancel is no error: path and name stay empty and the result is still 1.
    if (!accepted || chosen.isEmpty()) {
        record.returnCode = kDidCancel;
        return 1;
    }
    std::string dos;
    // The choice can still fail after OK, when it lies outside the mapped drives or its DOS path
    // is too long.
    if (int error = DosFormOf(chosen.front(), dos)) return Fail(hidden, record, error, drive);
    record.fullFile = dos;
    if (directoryMode) {
        path = dos;
        // Directory mode gives the path without a closing backslash: "C:\DATA\" becomes "C:\DATA"
        // and the root "C:\" becomes "C:". record.fullFile keeps the uncut form.
        if (path.size() > 2 && path.back() == '\\') path.pop_back();
    } else {
        // Here the path keeps its backslash: "C:\DATA\A.TXT" splits into "C:\DATA\" and "A.TXT",
        // so the two join again without a separator. With no backslash at all, cut + 1 wraps to 0
        // and everything goes to name.
        const std::size_t cut = dos.rfind('\\');
        path = dos.substr(0, cut + 1);
        name = dos.substr(cut + 1);
    }
    record.returnCode = kDidOk;
    return 1;
}

} // namespace qob
