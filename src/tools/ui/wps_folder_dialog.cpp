// The results folder dialog.
#include "tools/ui/wps_folder_dialog.h"

#include "gui/file_open.h"
#include "gui/window_helpers.h"
#include "shell/profile_process.h"
#include "shell/settings.h"
#include "shell/settings_readers.h"
#include "system/directory_change.h"
#include "tools/results_folder.h"

#include <QLineEdit>

namespace qob {
namespace {

using K = ControlKind;
using D = WpsFolderDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto;
// Limits the path in three places that must agree: the entry field, FieldPath and the default
// desktop path.
constexpr int kPathLimit = 260;

// The vertical positions count from the bottom edge. In each set of radio buttons only the first
// has the group style: it marks where the set begins, so the folder choice and the object choice
// stay independent of each other.
constexpr ControlLayout kControls[] = {
    {D::kLocation1, K::Static, "Location where search results folder", kStyleText, 8, 156, 224, 8},
    {D::kLocation2, K::Static, "will be placed.", kStyleText, 8, 147, 224, 8},
    {D::kPathButton, K::PushButton, "Path", T | G, 8, 128, 40, 14},
    {D::kPathField, K::EntryField, "", kStyleMargin | kStyleAutoScroll | T | G, 54, 130, 178, 10,
     nullptr, nullptr, kPathLimit},
    {D::kDisplayGroup, K::GroupBox, "How to display found objects:", 0, 4, 74, 232, 48},
    {D::kNewFolder, K::RadioButton, "Create new folder", A | T | G, 12, 102, 210, 10},
    {D::kAddToOld, K::RadioButton, "Use old folder, add found objects", A | T, 12, 91, 210, 10},
    {D::kEmptyOld, K::RadioButton, "Use old folder, delete old objects", A | T, 12, 80, 210, 10},
    {D::kHandleGroup, K::GroupBox, "How to handle found objects:", 0, 4, 28, 232, 40},
    {D::kShadows, K::RadioButton, "Shadows", A | T | G, 12, 46, 210, 10},
    {D::kCopies, K::RadioButton, "Copy Objects into Folder", A | T, 12, 35, 210, 10},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 6, 48, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 62, 6, 48, 14},
    {D::kDefault, K::PushButton, "~Default", T, 116, 6, 48, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 170, 6, 48, 14},
};

constexpr DialogLayout kLayout{129, "QOB V7.5a Work Place Shell", 240, 168, kControls};

// The ids of these buttons are also the values kept in the settings: CheckedOf returns the id, Ok
// writes it, and Show compares the stored value with it. Giving a button another number would
// therefore make values already stored match nothing.
constexpr std::initializer_list<int> kFolderBehaviours = {D::kNewFolder, D::kAddToOld,
                                                          D::kEmptyOld};
constexpr std::initializer_list<int> kObjectBehaviours = {D::kShadows, D::kCopies};

} // namespace

// Each function fetches the program's settings or the system paths when it is called, so a dialog
// opened later sees the values of that moment.
WpsDialogSources ProgramWpsDialogSources() {
    WpsDialogSources sources;
    sources.readFolderPath = [] { return ReadFolderPath(ProgramSettings(), HostSystemPaths()); };
    sources.readFolderBehaviour = [] { return ProgramSettings().QueryFolderBehaviour(); };
    sources.readObjectBehaviour = [] { return ProgramSettings().QueryObjectBehaviour(); };
    sources.writeFolderPath = [](const std::string& path) {
        ProgramSettings().WriteFolderPath(path);
    };
    sources.writeFolderBehaviour = [](std::int32_t id) {
        ProgramSettings().WriteFolderBehaviour(id);
    };
    sources.writeObjectBehaviour = [](std::int32_t id) {
        ProgramSettings().WriteObjectBehaviour(id);
    };
    sources.defaultFolderPath = [] {
        const SystemPaths system = HostSystemPaths();
        if (std::optional<std::string> desktop = system.activeDesktopPath())
            return desktop->substr(0, kPathLimit);
        // Drives are numbered from 1 for A, and 64 is the code before 'A'. An unknown boot drive
        // counts as 3, which gives 67, the letter C, and so "C:\DESKTOP".
        const std::uint32_t boot = system.bootDrive().value_or(3);
        return std::string(1, static_cast<char>(64 + boot)) + ":\\DESKTOP";
    };
    sources.changeToDirectory = [](std::string_view directory, MessageService& messages) {
        return ChangeToDirectory(directory, false, messages);
    };
    sources.choosePath = [](QWidget* owner, const std::string& initialDrive) {
        FileOpenRequest request;
        request.mode = kFileOpenDirectory;
        request.title = "QOB V7.5a WPS Folder - Path selection";
        request.okText = "Use Path!";
        request.mask = "*.*";
        request.initialDrive = initialDrive;
        FileDialogRecord record;
        std::string path, name;
        // An empty result stands for no choice, whether the file dialog failed or was left without
        // its Ok button. The caller then leaves the field alone.
        if (!FileOpen(owner, request, record, path, name) || record.returnCode != kDidOk)
            return std::string();
        // A drive's root comes back as "X:".
        if (path.size() == 2) path += '\\';
        return path;
    };
    return sources;
}

WpsFolderDialog::WpsFolderDialog(WpsFolderSettings& settings, WpsDialogSources sources,
                                 MessageService& messages, QWidget* reference)
    : ProgramDialog(kLayout, reference), settings_(settings), sources_(std::move(sources)),
      messages_(messages) {
    // Closing the frame runs the Cancel command, so it clears the settings just as the button
    // does.
    SetCloseCommand(kCancel);
    Show();
}

// The stored values are loaded into the settings first, and the controls are then set from there.
// Where a source is not set, the settings keep what they had. A behaviour that matches no button,
// such as the 0 left by Cancel, checks none.
void WpsFolderDialog::Show() {
    if (sources_.readFolderPath) settings_.folderPath = sources_.readFolderPath();
    if (sources_.readFolderBehaviour) settings_.folderBehaviour = sources_.readFolderBehaviour();
    if (sources_.readObjectBehaviour) settings_.objectBehaviour = sources_.readObjectBehaviour();
    if (!settings_.folderPath.empty())
        Control<QLineEdit>(kPathField)->setText(QString::fromLocal8Bit(settings_.folderPath));
    for (int id : kFolderBehaviours)
        if (id == settings_.folderBehaviour) SetChecked(id, true);
    for (int id : kObjectBehaviours)
        if (id == settings_.objectBehaviour) SetChecked(id, true);
}

std::string WpsFolderDialog::FieldPath() const {
    return LocalText(Control<QLineEdit>(kPathField)->text(), kPathLimit);
}

// Gives 0 when no button of the set is checked, the same value that Cancel puts into the settings
// for no choice.
std::int32_t WpsFolderDialog::CheckedOf(std::initializer_list<int> ids) const {
    for (int id : ids)
        if (Checked(id)) return id;
    return 0;
}

void WpsFolderDialog::OnCommand(int id) {
    switch (id) {
    case kPathButton: {
        if (!sources_.choosePath) return;
        // The file dialog starts on the drive typed in the field: "D:\WORK" gives "D:". A path
        // without a drive letter gives an empty text. The chosen path goes only into the field;
        // the settings take it over with Ok.
        const std::string typed = FieldPath();
        const std::string drive =
            typed.size() >= 2 && typed[1] == ':' ? typed.substr(0, 2) : std::string();
        const std::string chosen = sources_.choosePath(this, drive);
        if (!chosen.empty())
            Control<QLineEdit>(kPathField)->setText(QString::fromLocal8Bit(chosen));
        return;
    }
    case kOk: {
        const std::string path = FieldPath();
        // The directory must be reachable before anything is stored. If the change fails, the
        // dialog stays open with the typed path, and neither the settings nor the profile is
        // touched. An empty path skips the test and is stored as empty.
        if (!path.empty() && sources_.changeToDirectory &&
            !sources_.changeToDirectory(path, messages_))
            return;
        // The settings are filled first and the profile is written from them, so both hold the
        // same values when the dialog closes.
        settings_.folderPath = path;
        settings_.folderBehaviour = CheckedOf(kFolderBehaviours);
        settings_.objectBehaviour = CheckedOf(kObjectBehaviours);
        if (sources_.writeFolderPath) sources_.writeFolderPath(settings_.folderPath);
        if (sources_.writeFolderBehaviour) sources_.writeFolderBehaviour(settings_.folderBehaviour);
        if (sources_.writeObjectBehaviour) sources_.writeObjectBehaviour(settings_.objectBehaviour);
        accept();
        return;
    }
    case kDefault:
        // The default path takes effect at once, without the directory test that Ok makes, and the
        // dialog stays open. A Cancel after this clears the path in the settings, but not the one
        // written to the profile here.
        settings_.folderPath = sources_.defaultFolderPath ? sources_.defaultFolderPath() : "";
        Control<QLineEdit>(kPathField)->setText(QString::fromLocal8Bit(settings_.folderPath));
        // The buttons are set along with the settings, because a following Ok reads the choice
        // from the buttons again.
        SetChecked(kEmptyOld, true);
        SetChecked(kShadows, true);
        settings_.folderBehaviour = kEmptyOldFolder;
        settings_.objectBehaviour = kShadowObjects;
        if (sources_.writeFolderPath) sources_.writeFolderPath(settings_.folderPath);
        if (sources_.writeFolderBehaviour) sources_.writeFolderBehaviour(settings_.folderBehaviour);
        return;
    case kCancel:
        // Until the dialog is confirmed again, no folder can be prepared.
        settings_.folderPath.clear();
        // Only the settings in memory are cleared. The profile keeps its values, and Show reads
        // them back at the next opening.
        settings_.folderBehaviour = 0;
        settings_.objectBehaviour = 0;
        reject();
        return;
    default:
        return;
    }
}

// The dialog works directly on the caller's settings. After false they are no longer what they
// were before the call: Cancel has emptied the path and set both behaviours to 0.
bool RunWpsFolderDialog(QWidget* reference, WpsFolderSettings& settings,
                        const WpsDialogSources& sources, MessageService& messages) {
    WpsFolderDialog dialog(settings, sources, messages, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
