// The client window's commands: search start, stop or reset, the dialogs and tools of the
// commands, help, the search path selection and the exit check.
#include "shell/ui/client_window.h"

#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "gui/control_placement.h"
#include "gui/fonts.h"
#include "gui/help_window.h"
#include "gui/main_thread_call.h"
#include "gui/qt_message_service.h"
#include "gui/result_list_view.h"
#include "gui/window_helpers.h"
#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "shell/startup.h"
#include "shell/ui/about_dialog.h"
#include "shell/ui/main_menu.h"
#include "shell/ui/main_window_layout.h"
#include "system/message_service.h"
#include "system/national_formats.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

#include <cstdio>

namespace qob {
namespace {

void ShowThreadError(const char* thread, int rc) {
    char text[128];
    std::snprintf(text, sizeof text, "Can't start thread %s. Returncode is %i", thread, rc);
    ShowError(WindowMessages(), text);
}

// The modal dialog each of these commands opens.
int DialogOfCommand(int id) {
    switch (id) {
    case 503:
        return 102;
    case 511:
        return 111;
    case 513:
        return 109;
    case 514:
        return 101;
    case 515:
    case 1045:
        return 105;
    case 516:
    case 1046:
    case 1047:
        return 115;
    case 518:
        return 116;
    case 521:
        return 120;
    case 532:
        return 126;
    case 534:
        return 128;
    case 535:
        return 129;
    case 1052:
        return 103;
    case 1054:
        return 127;
    case 1057:
        return 104;
    case 1058:
        return 114;
    default:
        return 0;
    }
}

// Dialogs whose criteria carry check marks in the menu.
bool IsCriteriaDialog(int dialogId) {
    return dialogId == 101 || dialogId == 105 || dialogId == 109 || dialogId == 115 ||
           dialogId == 126 || dialogId == 128;
}

} // namespace

void ClientWindow::Command(int id) {
    switch (id) {
    case 501: {
        MessageBox box;
        box.text = "Are you sure you wish to exit QOB V7.5a?";
        box.caption = "Exit";
        box.buttons = MessageButtons::YesNo;
        box.defaultButton = MessageButton::Yes;
        box.icon = MessageIcon::Critical;
        if (ShowMessageBox(box, this) == MessageButton::Yes && ExitCheck()) emit QuitRequested();
        return;
    }
    case 601:
        ShowHelpPanel(HelpWindow::kHelpForHelp);
        return;
    case kCmdExtendedHelp:
        ShowHelpPanel(HelpWindow::kExtendedHelp);
        return;
    case kCmdKeysHelp:
        ShowHelpPanel(HelpWindow::kKeysHelp);
        return;
    case kCmdHelpIndex:
        ShowHelpIndex();
        return;
    case 602: {
        AboutDialog about(engine_.records->aboutBoxState.animated, this);
        about.exec();
        return;
    }
    case 520: {
        QWidget* results = FindControl(this, 1001);
        bool ok = false;
        QFont font = QFontDialog::getFont(&ok, results->font(), this, "Output font");
        if (!ok) return;
        if (engine_.writeListFont) engine_.writeListFont(AttrsFromFont(font));
        // The view fits its row height to the font's height + 1 and repaints.
        results->setFont(font);
        return;
    }
    case 1006:
        StartSearch();
        return;
    case 1012:
        StopOrReset();
        return;
    case 1018: {
        if (!FindControl(this, 1018)->isEnabled() || !engine_.results) return;
        PrintSettings& print = engine_.records->printSettings;
        print.documentName = engine_.results->Line(engine_.results->Selected());
        const std::string none;
        print.heading = DateTimeStamp("QOB V7.5a Output Print", &none);
        if (engine_.runDialog && engine_.runDialog(125) && engine_.printFile) engine_.printFile();
        FindControl(this, 1001)->setFocus();
        return;
    }
    case 1053: {
        PrintSettings& print = engine_.records->printSettings;
        print.documentName = "QOB V7.5a search results";
        const std::string none;
        print.heading = DateTimeStamp("QOB V7.5a Output Print ", &none);
        if (!engine_.runDialog || !engine_.runDialog(125) || !engine_.startListPrinting) return;
        if (int rc = engine_.startListPrinting(); rc != 0)
            ShowThreadError("Print_Output_Lbox_Proc", rc);
        return;
    }
    case 1000:
    case 1011:
    case 1019: {
        // The line tools learn from these flags which button asked.
        bool& request = id == 1000 ? editorRequest : id == 1011 ? programRequest : shellRequest;
        request = true;
        if (engine_.toolCommand) engine_.toolCommand(id);
        request = false;
        if (id != 1019) FindControl(this, 1001)->setFocus();
        return;
    }
    case 1051:
        ShowModeless(121);
        return;
    case 1056:
        ShowModeless(122);
        return;
    case 1055:
        // The clipboard's text is taken by the dialog itself when it is shown.
        ShowModeless(106);
        return;
    case 1060: {
        if (!engine_.startFolderFilling) return;
        WpsFolderSettings& folder = engine_.records->wpsFolderSettings;
        folder.filling = 1;
        folder.stopFilling = 0;
        int rc = engine_.startFolderFilling();
        if (rc != 0) {
            folder.filling = 0;
            folder.stopFilling = 0;
            char text[96];
            std::snprintf(text, sizeof text,
                          "Can't start thread FillWpsFolder_Proc. Returnncode is %i", rc);
            ShowError(WindowMessages(), text);
        }
        return;
    }
    case 1016:
        if (!FindControl(this, 1016)->isEnabled()) return;
        if (engine_.results) engine_.results->ReverseResults();
        FindControl(this, 1001)->setFocus();
        return;
    case 1024:
        SelectSearchPath();
        StoreSearchPath();
        return;
    case 1059: {
        MessageBox box;
        box.text = "Do you really want to reboot your system?";
        box.buttons = MessageButtons::YesNo;
        box.defaultButton = MessageButton::No;
        box.icon = MessageIcon::Warning;
        if (ShowMessageBox(box, this) != MessageButton::Yes) return;
        Shell().rebootRequested = true;
        if (CloseRequested()) emit QuitRequested();
        return;
    }
    default:
        if (int dialog = DialogOfCommand(id); dialog && engine_.runDialog) {
            if (engine_.runDialog(dialog) && IsCriteriaDialog(dialog)) {
                UpdateCriteriaMarks();
                UpdateExclude();
            }
            return;
        }
        // Commands whose dialogs and tools are not part of this window; without them the
        // command does nothing.
        if (engine_.toolCommand) engine_.toolCommand(id);
        return;
    }
}

QWidget* ClientWindow::ShowModeless(int dialogId) {
    QPointer<QWidget>& dialog = modeless_[dialogId];
    if (!dialog && engine_.createModeless) dialog = engine_.createModeless(dialogId);
    if (!dialog) return nullptr;
    dialog->showNormal();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void ClientWindow::StartSearch() {
    SearchRun& run = engine_.run;
    if (run.Running) {
        Beep(440, 100);
        return;
    }
    SearchInputs& in = engine_.inputs;
    in.Pattern = LocalText(FieldText(1004), kPatternLimit);
    in.SearchPath = LocalText(FieldText(1005), kSearchPathLimit);
    in.EnvName = LocalText(FieldText(1020), kEnvNameLimit);
    in.Environment = Checked(1021);
    in.DirsOnly = Checked(1010);
    in.NoSubdirs = Checked(1015);
    in.Exclude = Checked(1014);
    in.AllDrives = Checked(1032);
    SyncDriveSelection();
    if (CheckSearchInputs(in, engine_.patterns, WindowMessages())) return;
    if (AnyReplaceOn(engine_.text, ComputeStringCount(engine_.text)) &&
        !CheckReplaceLoop(engine_.text, 0, 1, WindowMessages()))
        return;
    editorRequest = false;
    programRequest = false;
    run.Running = true;
    run.Stops.ClearAll();
    EnableSearchMenus(false);
    const bool dirsOnly = in.DirsOnly != 0;
    int rc = engine_.startSearch ? engine_.startSearch(dirsOnly) : 0;
    if (rc != 0) {
        // The window stays usable: nothing was disabled for a search that never ran.
        run.Running = false;
        EnableSearchMenus(true);
        ShowThreadError(dirsOnly ? "DirSearch_Proc" : "Drives_Select_Proc", rc);
        if (!dirsOnly) Control(1003, kNotifyChange);
        return;
    }
    if (!dirsOnly) Control(1003, kNotifyChange);
    if (run.Running) EnableSearchControls(false);
}

void ClientWindow::StopOrReset() {
    SearchRun& run = engine_.run;
    if (run.Running || run.ThreadsFinished != 0 || engine_.FolderFilling()) {
        Enable(1012, false);
        run.Stops.SetAll();
        engine_.records->wpsFolderSettings.stopFilling = 1;
        return;
    }
    EnableSearchControls(false);
    for (int id : {1004, 1003, 1005, 1044, 1010, 1024, 1020, 1002})
        Enable(id, true);
    for (int id : {1005, 1004, 1020, 1003, 1044})
        SetFieldText(id, QString());
    Enable(1006, false);
    FindControl<QListWidget>(this, 1002)->clearSelection();
    SyncDriveSelection();
}

void ClientWindow::SelectSearchPath() {
    // Starts on the drive of the first selected entry (the boot drive C: when none is).
    SyncDriveSelection();
    const DriveList& drives = engine_.inputs.Drives;
    int first = drives.NextSelectedDrive(-1);
    char letter = first >= 0 ? drives.LetterAt(first) : 'C';
    std::string start = platform::DriveRoot(letter).value_or("/");
    QString dir = QFileDialog::getExistingDirectory(this, "QOB V7.5a Search path selection",
                                                    QString::fromLocal8Bit(start.c_str()),
                                                    QFileDialog::ShowDirsOnly);
    if (dir.isEmpty()) return;
    std::optional<std::string> dos = platform::HostToDosPath(dir.toLocal8Bit().toStdString());
    if (!dos || dos->size() < 3) return;
    SetFieldText(1005, QString::fromLocal8Bit(dos->c_str() + 3));
    engine_.inputs.Drives.SelectDrive(DriveItemText((*dos)[0]));
    ShowDriveSelection();
    Control(1002, kNotifyClicked);
}

void ClientWindow::SetSearchPathFromHistory() {
    auto* box = FindControl<QComboBox>(this, 1005);
    std::string entry = LocalText(box->currentText(), kSearchPathLimit + 3);
    if (entry.empty()) return;
    PickSearchPath(entry, engine_.inputs.Drives);
    ShowDriveSelection();
    Control(1002, kNotifyClicked);
    PostSearchPath(entry);
}

void ClientWindow::StoreSearchPath() {
    SyncDriveSelection();
    engine_.pathHistory.StoreSearchPath(LocalText(FieldText(1005), kSearchPathLimit),
                                        engine_.inputs.Drives, WindowMessages());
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
        ShowError(WindowMessages(), SpoolingRefusalText(shell.spoolThreadCount));
        return false;
    case ExitRefusal::FolderFilling:
        ShowError(WindowMessages(), kFolderFillingRefusal);
        return false;
    case ExitRefusal::None:
        break;
    }
    engine_.run.Stops.SetAll();
    // A worker still running must not outlive the records and windows it uses: wait for it,
    // dispatching meanwhile so that its calls onto this thread are answered. A second close
    // request meanwhile is refused: this one is already ending the program.
    if (exiting_) return false;
    exiting_ = true;
    while (engine_.workerAlive && engine_.workerAlive()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    if (engine_.saveSearchFields) {
        engine_.inputs.Pattern = LocalText(FieldText(1004), kPatternLimit);
        engine_.inputs.SearchPath = LocalText(FieldText(1005), kSearchPathLimit);
        engine_.saveSearchFields(engine_, Checked(1050),
                                 FindControl<QCheckBox>(this, 1060)->isChecked());
    }
    FindControl<QListWidget>(this, 1002)->clear();
    engine_.inputs.Drives.Clear();
    if (engine_.releaseRecords) engine_.releaseRecords();
    if (help_) help_->close();
    if (timerId_) killTimer(timerId_);
    timerId_ = 0;
    if (savePosition) savePosition();
    if (shell.rebootRequested && engine_.reboot) engine_.reboot();
    return true;
}

} // namespace qob
