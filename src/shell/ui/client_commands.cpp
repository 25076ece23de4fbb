// The client window's own commands: exit, help, About, the result list's font, the line tools'
// buttons, the folder, reverse, the search path, reboot, and the dialogs that the menu items and
// buttons open. Searching and stopping are in client_search.cpp; printing is registered by the
// print commands of the tools.
#include "shell/ui/client_window.h"

#include "gui/bubble_help.h"
#include "gui/control_lookup.h"
#include "gui/file_open.h"
#include "gui/fonts.h"
#include "gui/help_window.h"
#include "gui/qt_message_service.h"
#include "gui/set_font.h"
#include "gui/window_helpers.h"
#include "shell/startup.h"
#include "shell/ui/about_dialog.h"
#include "system/message_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>

#include <cstdio>

namespace qob {

using namespace ids;

void RegisterMainWindowCommands(CommandTable& table, ClientWindow& window) {
    // The handlers outlive nothing: a command that arrives after the window is gone does nothing.
    QPointer<ClientWindow> self(&window);
    auto on = [&table, self](std::initializer_list<int> commands, void (ClientWindow::*run)()) {
        table.AddCommands(commands, [self, run](int) {
            if (self) (self->*run)();
        });
    };
    on({kExitCommand}, &ClientWindow::ExitCommand);
    on({kAboutCommand}, &ClientWindow::AboutCommand);
    on({kOutputFontCommand}, &ClientWindow::OutputFontCommand);
    on({kSearchButton}, &ClientWindow::StartSearch);
    on({kStopButton}, &ClientWindow::StopOrReset);
    on({kFolder}, &ClientWindow::FolderCommand);
    on({kReverseButton}, &ClientWindow::ReverseCommand);
    on({kRebootButton}, &ClientWindow::RebootCommand);
    table.AddCommand(kSearchPathButton, [self](int) {
        if (!self || self->SearchActive()) return;
        self->SelectSearchPath();
        self->StoreSearchPath();
    });
    table.AddCommand(kHelpForHelpCommand, [self](int) {
        if (self) self->ShowHelpPanel(HelpWindow::kHelpForHelp);
    });
    table.AddCommand(kExtendedHelpCommand, [self](int) {
        if (self) self->ShowHelpPanel(HelpWindow::kExtendedHelp);
    });
    table.AddCommand(kKeysHelpCommand, [self](int) {
        if (self) self->ShowHelpPanel(HelpWindow::kKeysHelp);
    });
    table.AddCommand(kHelpIndexCommand, [self](int) {
        if (self) self->ShowHelpIndex();
    });

    // The dialogs of the commands; the dialogs themselves are registered by their features.
    // After a criteria dialog was accepted the menu's marks and the Exclude box follow it.
    const auto criteriaAccepted = [self] {
        if (!self) return;
        self->UpdateCriteriaMarks();
        self->UpdateExclude();
    };
    table.AddDialogCommand({kEditorConfigCommand}, kEditorDialog);
    table.AddDialogCommand({kDefaultBatchFileCommand}, kDefaultBatchFileDialog);
    table.AddDialogCommand({kAttributesCommand}, kAttributesDialog, criteriaAccepted);
    table.AddDialogCommand({kDateSizeCommand}, kDateSizeDialog, criteriaAccepted);
    table.AddDialogCommand({kFilePatternsCommand, kMorePatternsButton}, kFilePatternsDialog,
                           criteriaAccepted);
    table.AddDialogCommand({kTextStringsCommand, kMoreStringsButton, kMoreReplacementsButton},
                           kTextStringsDialog, criteriaAccepted);
    table.AddDialogCommand({kRegularExpressionsCommand}, kRegularExpressionsDialog);
    table.AddDialogCommand({kWorkingOptionsCommand}, kWorkingOptionsDialog);
    table.AddDialogCommand({kDuplicateFilesCommand}, kDuplicatesDialog, criteriaAccepted);
    table.AddDialogCommand({kExtremesCommand}, kExtremesDialog, criteriaAccepted);
    table.AddDialogCommand({kWpsConfigCommand}, kWpsDialog);
    table.AddDialogCommand({kBatchButton}, kBatchMakerDialog);
    table.AddDialogCommand({kWriteFileButton}, kWriteFileDialog);
    table.AddDialogCommand({kDirSizeButton}, kDirReportDialog);
    table.AddDialogCommand({kDeleteTreeButton}, kDirDeleterDialog);
    // The modeless ones are made once and brought back; the clipboard's text is taken by its
    // dialog when it is shown.
    table.AddDialogCommand({kMemoryButton}, kMemoryDialog);
    table.AddDialogCommand({kContainerButton}, kContainerDialog);
    table.AddDialogCommand({kClipboardButton}, kClipboardDialog);
}

void ClientWindow::Command(int id) {
    // The line tools' buttons are handled by the tools that act on result lines; these flags
    // tell them which button asked while its command runs.
    bool* request = id == kEditorButton    ? &editorRequest
                    : id == kProgramButton ? &programRequest
                    : id == kShellButton   ? &shellRequest
                                           : nullptr;
    if (request) *request = true;
    engine_.commands.RunCommand(id);
    if (request) *request = false;
}

MessageService& ClientWindow::Messages() const {
    return engine_.messages ? *engine_.messages : WindowMessages();
}

MessageButton ClientWindow::Ask(const MessageBox& box, QWidget* owner) {
    return engine_.messages ? engine_.messages->Show(box) : ShowMessageBox(box, owner);
}

void ClientWindow::ShowThreadError(const char* thread, int rc) {
    char text[128];
    std::snprintf(text, sizeof text, "Can't start thread %s. Returncode is %i", thread, rc);
    ShowError(Messages(), text);
}

QWidget* ClientWindow::ShowModeless(int dialogId) {
    return engine_.commands.ShowModeless(dialogId);
}

void ClientWindow::ExitCommand() {
    MessageBox box;
    box.text = "Are you sure you wish to exit QOB V7.5a?";
    box.caption = "Exit";
    box.buttons = MessageButtons::YesNo;
    box.defaultButton = MessageButton::Yes;
    box.icon = MessageIcon::Critical;
    if (Ask(box, this) == MessageButton::Yes && ExitCheck()) emit QuitRequested();
}

void ClientWindow::AboutCommand() {
    AboutDialog about(engine_.records->aboutBoxState.animated, this);
    about.exec();
}

void ClientWindow::OutputFontCommand() {
    QWidget* results = FindControl(this, kResultList);
    FontAttrs font = engine_.readListFont ? engine_.readListFont() : FontAttrs{};
    if (!font.HasFont()) font = AttrsFromFont(results->font());
    if (SetFont(this, font, kFontDlgHelpButton) != 0) return;
    if (engine_.writeListFont) engine_.writeListFont(font);
    // The view fits its row height to the font's height + 1 and repaints.
    results->setFont(FontFromAttrs(font));
}

void ClientWindow::FolderCommand() {
    // A fill that goes on is left alone: its button goes off only when the fill's own call
    // arrives, and a second press must not undo a Stop pressed meanwhile.
    if (!engine_.startFolderFilling || engine_.FolderFilling()) return;
    WpsFolderSettings& folder = engine_.records->wpsFolderSettings;
    folder.filling = 1;
    folder.stopFilling = 0;
    int rc = engine_.startFolderFilling();
    if (rc != 0) {
        folder.filling = 0;
        folder.stopFilling = 0;
        char text[96];
        std::snprintf(text, sizeof text, "Can't start thread FillWpsFolder_Proc. Returnncode is %i",
                      rc);
        ShowError(Messages(), text);
    }
}

void ClientWindow::ReverseCommand() {
    if (!FindControl(this, kReverseButton)->isEnabled()) return;
    if (engine_.results) engine_.results->ReverseResults();
    FindControl(this, kResultList)->setFocus();
}

void ClientWindow::RebootCommand() {
    MessageBox box;
    box.text = "Do you really want to reboot your system?";
    box.buttons = MessageButtons::YesNo;
    box.defaultButton = MessageButton::No;
    box.icon = MessageIcon::Warning;
    if (Ask(box, this) != MessageButton::Yes) return;
    Shell().rebootRequested = true;
    if (CloseRequested()) emit QuitRequested();
}

void ClientWindow::SelectSearchPath() {
    // Starts on the drive of the first selected entry (the boot drive when none is).
    SyncDriveSelection();
    const DriveList& drives = engine_.inputs.Drives;
    const int first = drives.NextSelectedDrive(-1);
    FileOpenRequest request;
    request.mode = kFileOpenDirectory;
    request.title = "QOB V7.5a Search path selection";
    if (first >= 0) request.initialDrive = {drives.LetterAt(first), ':'};
    FileDialogRecord record;
    std::string path, name;
    if (!FileOpen(this, request, record, path, name) || record.returnCode != kDidOk) return;
    // The field holds the path below the drive's root ("C:" alone leaves it empty).
    SetFieldText(kSearchPathField,
                 path.size() > 3 ? QString::fromLocal8Bit(path.c_str() + 3) : QString());
    engine_.inputs.Drives.SelectDrive(DriveItemText(path[0]));
    ShowDriveSelection();
    Control(kDrivesList, kNotifyClicked);
}

void ClientWindow::SetSearchPathFromHistory() {
    auto* box = FindControl<QComboBox>(this, kSearchPathField);
    std::string entry = LocalText(box->currentText(), kSearchPathLimit + 3);
    if (entry.empty()) return;
    PickSearchPath(entry, engine_.inputs.Drives);
    ShowDriveSelection();
    Control(kDrivesList, kNotifyClicked);
    PostSearchPath(entry);
}

void ClientWindow::StoreSearchPath() {
    SyncDriveSelection();
    engine_.pathHistory.StoreSearchPath(LocalText(FieldText(kSearchPathField), kSearchPathLimit),
                                        engine_.inputs.Drives, Messages());
}

bool ClientWindow::CloseRequested() {
    if (!systemCloseEnabled_ && !Shell().rebootRequested) return false;
    return ExitCheck();
}

bool ClientWindow::ExitCheck() {
    ShellFlags& shell = Shell();
    shell.exitRequested = true;
    switch (CheckExitRefusal(shell.spoolThreadCount, engine_.FolderFilling())) {
    case ExitRefusal::Spooling:
        ShowError(Messages(), SpoolingRefusalText(shell.spoolThreadCount));
        return false;
    case ExitRefusal::FolderFilling:
        ShowError(Messages(), kFolderFillingRefusal);
        return false;
    case ExitRefusal::None:
        break;
    }
    // A second close request while this one waits for the search is refused: this one is
    // already ending the program.
    if (exiting_) return false;
    exiting_ = true;
    // The search and the tools' threads must not outlive the records and windows they use.
    StopAndWaitForSearch();
    toolThreads_.WaitForAll(ToolThreads::Wait::StopFirst);
    if (engine_.saveSearchFields) {
        engine_.inputs.Pattern = LocalText(FieldText(kPatternField), kPatternLimit);
        engine_.inputs.SearchPath = LocalText(FieldText(kSearchPathField), kSearchPathLimit);
        engine_.saveSearchFields(engine_, Checked(kShowIconsBox),
                                 FindControl<QCheckBox>(this, kFolder)->isChecked());
    }
    FindControl<QListWidget>(this, kDrivesList)->clear();
    engine_.inputs.Drives.Clear();
    if (engine_.releaseRecords) engine_.releaseRecords();
    if (help_) help_->close();
    StopBubbleHelp(this);
    if (timerId_) killTimer(timerId_);
    timerId_ = 0;
    if (savePosition) savePosition();
    if (shell.rebootRequested && engine_.reboot) engine_.reboot();
    return true;
}

} // namespace qob
