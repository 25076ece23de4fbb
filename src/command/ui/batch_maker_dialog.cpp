// The ".CMD-File maker" dialog.
#include "command/ui/batch_maker_dialog.h"

#include "command/batch_maker.h"
#include "gui/bubble_help.h"
#include "gui/file_open.h"
#include "gui/qt_message_service.h"
#include "search/result_list.h"
#include "shell/profile_process.h"
#include "system/message_service.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMetaObject>

#include <cstddef>
#include <limits>

namespace qob {
namespace {

using K = ControlKind;
using D = BatchMakerDialog;
// The one-letter names keep each entry of the control table below short; they stand for the style
// flags on the right and are combined with a bitwise or.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto, E = kStyleMargin,
                   X = kStyleText;
constexpr const char* kHelpFont = "11.System VIO";

// The vertical position grows upwards: the first label sits at 280 of the layout's height of 292
// and the row of buttons at 8. Entries with id -1 are plain texts which the code never looks up; a
// control that is read, set or enabled needs its own id from BatchMakerDialog.
constexpr ControlLayout kControls[] = {
    {-1, K::Static, "COMMAND BEFORE eg. copy or del", X, 8, 280, 200, 8},
    {D::kBefore, K::EntryField, "", E | T | G, 8, 269, 200, 10, nullptr, nullptr, 50},
    {-1, K::Static, "TRANSFORMATION Rule", X, 8, 257, 200, 8},
    {D::kTemplate, K::EntryField, "", E | T, 8, 246, 384, 10, nullptr, nullptr, 260},
    {-1, K::Static, "COMMAND AFTER e.g. lpt1:", X, 8, 234, 200, 8},
    {D::kAfter, K::EntryField, "", E | T, 8, 223, 200, 10, nullptr, nullptr, 50},
    {-1, K::Static, "Path and Filename without .CMD Suffix", X, 8, 211, 250, 8},
    {D::kFileName, K::EntryField, "", E | T, 8, 200, 326, 10, nullptr, nullptr, 268},
    {D::kDirectory, K::PushButton, "Di~rectory...", T, 340, 199, 52, 12},
    {D::kDirect, K::CheckBox, "Direct transformation", A | T | G, 8, 185, 100, 10},
    {D::kRexx, K::CheckBox, "Rexx ", A | T, 112, 185, 50, 10},
    {D::kCommentInPath, K::CheckBox, "Comment files in path", A | T, 166, 185, 110, 10},
    {D::kCommentFirst, K::CheckBox, "Comment first file", A | T, 280, 185, 112, 10},
    {-1, K::Static, "Generate batch commands with the found files/dirs.", X, 8, 170, 384, 10,
     nullptr, kHelpFont},
    {-1, K::Static, "<CMD BEFORE> <Found File/Dir>  <Transformed> <CMD AFTER>", X, 8, 160, 384, 10,
     nullptr, kHelpFont},
    {-1, K::Static, "e.g: copy d:\\path1\\a.b e:\\path1\\sav\\a.b", X, 8, 150, 384, 10, nullptr,
     kHelpFont},
    {-1, K::Static, "This feature is powerful. Play around by", X, 8, 140, 384, 10, nullptr,
     kHelpFont},
    {-1, K::Static, "generating and than editing the results.", X, 8, 130, 384, 10, nullptr,
     kHelpFont},
    {-1, K::Static, "e.g: copy Found File/Dir Transformed File/Dir", X, 8, 120, 384, 10, nullptr,
     kHelpFont},
    {-1, K::Static, "Empty: no Transformation", X, 8, 110, 384, 10, nullptr, kHelpFont},
    {-1, K::Static, "Templates: %d% = Drive %f% = Filename   %s% File+Extension", X, 8, 100, 384,
     10, nullptr, kHelpFont},
    {-1, K::Static, "           %p% = Path  %e% = Extension", X, 8, 90, 384, 10, nullptr,
     kHelpFont},
    {-1, K::Static, "e.g:  %d%%%p%mypath\\%f%.sav on D:\\path\\file.ext", X, 8, 80, 384, 10,
     nullptr, kHelpFont},
    {-1, K::Static, "gives    D:\\path\\mypath\\file.sav", X, 8, 70, 384, 10, nullptr, kHelpFont},
    {-1, K::Static, "Use %p1% to %p10% to split a path. e.g:", X, 8, 60, 384, 10, nullptr,
     kHelpFont},
    {-1, K::Static, "E:%p1%\\%p3%mypath\\%s% on C:\\path1\\path2\\path3\\a.b", X, 8, 50, 384, 10,
     nullptr, kHelpFont},
    {-1, K::Static, "gives  E:\\path1\\path3\\mypath\\a.b", X, 8, 40, 384, 10, nullptr, kHelpFont},
    {D::kMake, K::PushButton, "~Make", kStyleDefault | T | G, 8, 8, 56, 14},
    {D::kEdit, K::PushButton, "~Edit", T, 70, 8, 56, 14},
    {D::kRun, K::PushButton, "~Run .CMD", T, 132, 8, 56, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 194, 8, 56, 14},
    {D::kClear, K::PushButton, "C~lear", T, 256, 8, 56, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 318, 8, 56, 14},
};

constexpr DialogLayout kLayout{103, "QOB V7.5a  .CMD-File maker", 400, 292, kControls};

// The boxes that Clear unchecks in one loop. A new option box belongs here too, or it stays
// checked on screen after a Clear.
constexpr int kCheckBoxes[] = {D::kDirect, D::kRexx, D::kCommentInPath, D::kCommentFirst};
constexpr int kButtons[] = {D::kMake, D::kClear, D::kCancel, D::kDirectory, D::kEdit, D::kRun};

// The bubble help texts of the controls.

std::string FieldText(const ProgramDialog& dialog, int id) {
    // An id that has no line edit gives an empty string instead of a crash. The largest size_t
    // puts no practical bound on the length of the text.
    auto* field = dialog.Control<QLineEdit>(id);
    return field ? LocalText(field->text(), std::numeric_limits<std::size_t>::max())
                 : std::string();
}

void SetFieldText(const ProgramDialog& dialog, int id, const std::string& text) {
    // The record holds text in the local 8-bit encoding, so it is converted on the way into the
    // field, the reverse of FieldText.
    if (auto* field = dialog.Control<QLineEdit>(id)) field->setText(QString::fromLocal8Bit(text));
}

} // namespace

// The profile is a function, so Open and Clear each get the settings as they are at that moment,
// while the host paths are taken once, here.
BatchMakerDialogServices ProgramBatchMakerServices() {
    BatchMakerDialogServices services;
    services.profile = [] { return ProgramSettings(); };
    services.system = HostSystemPaths();
    services.chooseDirectory = [](QWidget* owner,
                                  const std::string& current) -> std::optional<std::string> {
        FileOpenRequest request;
        request.mode = kFileOpenDirectory;
        // Only the drive is handed on: "D:\work\" starts the file dialog on "D:". A directory
        // without a drive letter leaves the request's initial drive as it was.
        if (current.size() >= 2 && current[1] == ':') request.initialDrive = current.substr(0, 2);
        FileDialogRecord record;
        std::string path, name;
        // A dialog that failed, one ended by something other than OK and an empty path all come
        // back as nullopt, on which the directory command leaves the record alone.
        if (!FileOpen(owner, request, record, path, name) || record.returnCode != kDidOk ||
            path.empty())
            return std::nullopt;
        return path;
    };
    return services;
}

// The record, the result list, the duplicate state and the message service are held by reference
// and must outlive the dialog; the services are its own copy.
BatchMakerDialog::BatchMakerDialog(BatchMakerSettings& record, const ResultList& results,
                                   const DuplicateSearchState& duplicates, bool bubbleHelp,
                                   BatchMakerDialogServices services, MessageService& messages,
                                   QWidget* reference)
    : ProgramDialog(kLayout, reference), record_(record), results_(results),
      duplicates_(duplicates), services_(std::move(services)), messages_(messages) {
    SetCloseCommand(kCancel);
    record_.dialogWindow = this;
    SetBubbleHelp(bubbleHelp);
    Open();
}

BatchMakerDialog::~BatchMakerDialog() {
    // The writer reads the result list and posts its end to this dialog: it ends first.
    writer_.Join();
    // Close may have cleared the entry already, or another dialog may have entered itself since,
    // so only this dialog's own entry is removed.
    if (record_.dialogWindow == this) record_.dialogWindow = nullptr;
}

// Fills the controls from the record, which carries the values from one opening to the next.
void BatchMakerDialog::Open() {
    SetFieldText(*this, kBefore, record_.commandBefore);
    SetFieldText(*this, kAfter, record_.commandAfter);
    SetFieldText(*this, kTemplate, record_.templateText);
    // Defaults are loaded only while the record has no file name, so a name kept from an earlier
    // opening is not overwritten. This must come before the file name is shown.
    if (record_.fileName.empty() && services_.profile)
        LoadBatchDefaults(record_, services_.profile(), services_.system);
    SetFieldText(*this, kFileName, record_.fileName);
    // Edit and Run start disabled at each opening, until a Make in this dialog allows them. The
    // flags are set before EnableButtons, which reads them.
    editEnabled_ = runEnabled_ = false;
    EnableButtons(true);
    SetChecked(kDirect, record_.directTransformation);
    SetChecked(kRexx, record_.rexx);
    // The two comment boxes are enabled by this answer and checked only after the call, so they
    // show the record as the call leaves it.
    const CommentOptionsAvailable available = ApplyDuplicateOptions(record_, duplicates_);
    Enable(kCommentInPath, available.commentFilesInPath);
    Enable(kCommentFirst, available.commentFirstFile);
    SetChecked(kCommentInPath, record_.commentFilesInPath);
    SetChecked(kCommentFirst, record_.commentFirstFile);
}

void BatchMakerDialog::SetBubbleHelp(bool on) {
    // The bubbles show the string table's texts of the dialog's controls, as on the main window.
    bubbleHelp_ = on;
    if (on)
        StartBubbleHelp(this);
    else
        StopBubbleHelp(this);
}

// Only the text fields are read here; the check boxes are already in the record, because OnControl
// stores each change at once.
void BatchMakerDialog::ReadFields() {
    record_.commandBefore = FieldText(*this, kBefore);
    record_.commandAfter = FieldText(*this, kAfter);
    record_.templateText = FieldText(*this, kTemplate);
    record_.fileName = FieldText(*this, kFileName);
}

void BatchMakerDialog::ShowRecord() {
    SetFieldText(*this, kBefore, record_.commandBefore);
    SetFieldText(*this, kAfter, record_.commandAfter);
    SetFieldText(*this, kTemplate, record_.templateText);
    SetFieldText(*this, kFileName, record_.fileName);
}

// Turning the buttons off does not touch editEnabled_ and runEnabled_, so turning them on again
// after a write brings Edit and Run back just as far as they were allowed before.
void BatchMakerDialog::EnableButtons(bool on) {
    for (int id : {kMake, kClear, kCancel})
        Enable(id, on);
    Enable(kDirectory, on && services_.chooseDirectory != nullptr);
    Enable(kEdit, on && editEnabled_);
    Enable(kRun, on && runEnabled_);
}

// Make runs in two halves: this one checks the record and starts the writer, and WriteEnded
// reports the result and releases the buttons.
void BatchMakerDialog::StartMake() {
    ReadFields();
    MakeOutcome outcome;
    const std::optional<BatchMakePlan> plan = CheckMake(record_, results_, messages_, outcome);
    // The flag is only ever added to: a later Make that fails does not take Edit away again, only
    // Clear does. The check can allow Edit even when it yields no plan, so this stands before the
    // return.
    editEnabled_ = editEnabled_ || outcome.editEnabled;
    Enable(kEdit, editEnabled_);
    if (!plan) return;

    // The list is written on a thread of its own; the buttons wait until it is done.
    writing_ = true;
    EnableButtons(false);
    SetWaitPointer();
    // The writer gets its own copy because the check boxes stay usable during the write and
    // OnControl would change record_ under it. The result list is not copied, so it must not
    // change until the writer has ended.
    const BatchMakerSettings settings = record_;
    // The time is taken once, so the file gets the same one whether the thread or the fallback
    // below writes it.
    const ClockTime now = CurrentClockTime();
    const platform::ReturnCode rc = writer_.Start(
        [this, settings, plan = *plan, now] {
            const BatchWriteResult result = WriteBatchFile(settings, plan, results_, now);
            // WriteEnded changes controls and joins the writer, so it must not run on the writer's
            // thread, where it would wait for itself. The queued call runs it on the dialog's
            // thread, and Qt drops the call if the dialog is gone by then.
            QMetaObject::invokeMethod(
                this, [this, plan, result] { WriteEnded(plan, result); }, Qt::QueuedConnection);
        },
        512 * 1024);
    if (rc != platform::NO_ERROR) {
        // No thread to spare: the file is written here.
        WriteEnded(*plan, WriteBatchFile(settings, *plan, results_, now));
    }
}

void BatchMakerDialog::WriteEnded(const BatchMakePlan& plan, const BatchWriteResult& result) {
    // The thread posts this call as its last step, so the wait is short, and writer_ is free for
    // the next Make.
    writer_.Join();
    writing_ = false;
    RestorePointer();
    MakeOutcome outcome;
    ReportMake(plan, result, messages_, outcome);
    editEnabled_ = editEnabled_ || outcome.editEnabled;
    runEnabled_ = runEnabled_ || outcome.runEnabled;
    EnableButtons(true);
}

// Options go into the record as soon as they are clicked, as 1 or 0, without waiting for Make.
void BatchMakerDialog::OnControl(int id) {
    const std::int32_t on = Checked(id) ? 1 : 0;
    switch (id) {
    case kDirect:
        record_.directTransformation = on;
        return;
    case kRexx:
        record_.rexx = on;
        return;
    case kCommentInPath:
        record_.commentFilesInPath = on;
        return;
    case kCommentFirst:
        record_.commentFirstFile = on;
        return;
    default:
        return;
    }
}

void BatchMakerDialog::OnCommand(int id) {
    // Commands can also arrive by other ways than the disabled buttons. Dropping them all here
    // keeps a second Make, a Clear or a Cancel from changing the state while the file is written.
    if (writing_) return;
    switch (id) {
    case kMake:
        StartMake();
        return;
    case kEdit:
        if (editEnabled_ && services_.edit) services_.edit(record_.fullName, this);
        return;
    case kRun:
        if (runEnabled_ && services_.run) services_.run(record_.fullName, this);
        return;
    case kDirectory: {
        if (!services_.chooseDirectory) return;
        std::optional<std::string> directory =
            services_.chooseDirectory(this, record_.defaultDirectory);
        if (!directory || directory->empty()) return;
        // The file name is appended directly, so the directory must end in a backslash: "D:\work"
        // becomes "D:\work\", and with the name "list" baseName is "D:\work\list". A root such as
        // "D:\" already ends in one and stays as it is.
        if (directory->back() != '\\') *directory += '\\';
        record_.defaultDirectory = *directory;
        record_.baseName = record_.defaultDirectory + record_.fileName;
        return;
    }
    case kClear:
        // With a profile the record is reset by ClearBatchMaker; without one the commands, the
        // template and the options are emptied, and the file name and directory stay.
        if (services_.profile) {
            ClearBatchMaker(record_, services_.profile(), services_.system);
        } else {
            record_.commandBefore.clear();
            record_.commandAfter.clear();
            record_.templateText.clear();
            record_.directTransformation = record_.rexx = record_.commentFilesInPath =
                record_.commentFirstFile = 0;
        }
        ShowRecord();
        // Both flags drop before EnableButtons reads them, so Edit and Run stay disabled until the
        // next Make.
        editEnabled_ = runEnabled_ = false;
        EnableButtons(true);
        for (int box : kCheckBoxes)
            SetChecked(box, false);
        return;
    case kCancel:
        Close();
        return;
    default:
        return;
    }
}

// The record's window entry is cleared here and not only in the destructor, since the dialog
// object lives on for a while after done.
void BatchMakerDialog::Close() {
    SetBubbleHelp(false);
    if (record_.dialogWindow == this) record_.dialogWindow = nullptr;
    done(0);
}

void BatchMakerDialog::closeEvent(QCloseEvent* event) {
    // The frame stays until the file is written.
    if (writing_) {
        event->ignore();
        return;
    }
    ProgramDialog::closeEvent(event);
}

// The dialog lives on the stack, so its destructor, which joins the writer, has run before the
// caller gets the result.
int RunBatchMakerDialog(QWidget* reference, BatchMakerSettings& record, const ResultList& results,
                        const DuplicateSearchState& duplicates, bool bubbleHelp,
                        const BatchMakerDialogServices& services) {
    BatchMakerDialog dialog(record, results, duplicates, bubbleHelp, services, WindowMessages(),
                            reference);
    return dialog.exec();
}

} // namespace qob
