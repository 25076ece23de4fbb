// The directory report and directory deleter dialogs.
#include "tools/ui/dir_tool_dialogs.h"

#include "gui/file_open.h"
#include "gui/window_helpers.h"
#include "search/search_criteria.h"
#include "tools/dir_tool_services.h"
#include "tools/dir_tool_threads.h"

#include <QLineEdit>

namespace qob {
namespace {

using K = ControlKind;
using R = DirReportDialog;
using Del = DirDeleterDialog;
// One-letter flags keep each row of the tables below on one or two lines.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto;
// Both path fields take this limit in their table row, and OnCommand reads the text back with the
// same constant, so the two must stay equal.
constexpr int kLimit = static_cast<int>(kDirToolPathLimit);

// A row gives the control's id, kind, text, style and four numbers for its place and size. The ids
// are the dialog class's constants, which the constructor also hands to the base class, so a
// button is matched by id and not by its row.
constexpr ControlLayout kReportControls[] = {
    {R::kPrompt, K::Static, "Enter a valid path...", kStyleText, 8, 68, 160, 8},
    {R::kDir, K::PushButton, "~Dir", T | G, 186, 49, 36, 14},
    {R::kPath, K::EntryField, "", kStyleMargin | T | G, 10, 51, 170, 10, nullptr, nullptr, kLimit},
    {R::kEmptyOnly, K::CheckBox, "Only empty directories", A | T | G, 8, 32, 150, 10},
    {R::kRun, K::PushButton, "Run", kStyleDefault | T | G, 8, 6, 38, 14},
    {R::kStop, K::PushButton, "~Stop!", T, 50, 6, 38, 14},
    {R::kClear, K::PushButton, "Clear", T, 92, 6, 38, 14},
    {R::kQuit, K::PushButton, "~Quit", T, 134, 6, 38, 14},
    {R::kHelp, K::PushButton, "~Help", kStyleHelp | T, 176, 6, 38, 14},
};
constexpr DialogLayout kReportLayout{104, "QOB V7.5a Directory Report", 230, 82, kReportControls};

// The path field and the buttons have the same places as in the report. The warning starts at 8,
// 32, where the report has its check box.
constexpr ControlLayout kDeleterControls[] = {
    {Del::kPrompt, K::Static, "Enter a valid path...", kStyleText, 8, 68, 160, 8},
    {Del::kDir, K::PushButton, "~Dir", T | G, 186, 49, 36, 14},
    {Del::kPath, K::EntryField, "", kStyleMargin | T | G, 10, 51, 170, 10, nullptr, nullptr,
     kLimit},
    {Del::kRun, K::PushButton, "~Run", kStyleDefault | T | G, 8, 6, 38, 14},
    {Del::kStop, K::PushButton, "~Stop!", T, 50, 6, 38, 14},
    {Del::kClear, K::PushButton, "C~lear", T, 92, 6, 38, 14},
    {Del::kQuit, K::PushButton, "~Quit", T, 134, 6, 38, 14},
    {Del::kHelp, K::PushButton, "~Help", kStyleHelp | T, 176, 6, 38, 14},
    {Del::kWarning, K::Static, "!Removes read-only and system files!", kStyleText, 8, 32, 200, 8},
};
constexpr DialogLayout kDeleterLayout{114, "QOB V7.5a Directory Deleter", 230, 82,
                                      kDeleterControls};

} // namespace

// Returns an empty string when nothing was chosen, which OnCommand takes as "keep the field as it
// is".
std::string SelectDirectory(QWidget* owner, const std::string& title, const std::string& pattern,
                            const std::string& current) {
    FileOpenRequest request;
    request.mode = kFileOpenDirectory;
    request.title = title;
    request.mask = pattern;
    // Just the drive is passed on: "C:\OS2" gives "C:", while "\OS2" or an empty field sets no
    // drive. The length test comes first because an empty text has no second character.
    if (current.size() >= 2 && current[1] == ':') request.initialDrive = current.substr(0, 2);
    FileDialogRecord record;
    std::string path, name;
    // Two outcomes count as no choice: FileOpen itself fails, or it succeeds but the record holds
    // another return code than kDidOk. The name it fills in is not used for a directory.
    if (!FileOpen(owner, request, record, path, name) || record.returnCode != kDidOk) return {};
    return path;
}

// The path is kept by reference and belongs to the caller's settings, which must outlive the
// dialog. It is shown here and emptied by Clear; typed text is not stored by this class but handed
// to StartTool.
DirToolDialog::DirToolDialog(const DialogLayout& layout, Ids ids, std::string& path,
                             const SearchRun& run, DirToolThreads& threads,
                             DirectorySelection select, const char* selectionTitle,
                             QWidget* reference)
    : ProgramDialog(layout, reference), threads_(threads), ids_(ids), path_(path),
      select_(select ? std::move(select) : DirectorySelection(SelectDirectory)),
      selectionTitle_(selectionTitle) {
    // Closing the frame runs the Quit command and so ends in accept() as well.
    SetCloseCommand(ids_.quit);
    auto* field = Control<QLineEdit>(ids_.path);
    if (!path_.empty()) field->setText(QString::fromLocal8Bit(path_.c_str()));
    field->setFocus();
    // A search or a tool runs: nothing may start another one from here.
    if (run.Running) {
        // Lock is not used here: a virtual call in a base constructor does not reach the derived
        // class. The report therefore switches its extra check box off in its own constructor.
        // Stop stays usable.
        Enable(ids_.run, false);
        Enable(ids_.clear, false);
    }
}

// The argument is the enabled state, not the locked one: Lock(false) switches the controls off and
// Lock(true) gives them back.
void DirToolDialog::Lock(bool on) {
    Enable(ids_.run, on);
    Enable(ids_.clear, on);
}

// The ids are values set by the derived class and not constants, hence a chain of tests instead of
// a switch. An id without a branch, such as Help, does nothing here.
void DirToolDialog::OnCommand(int id) {
    auto* field = Control<QLineEdit>(ids_.path);
    if (id == ids_.dir) {
        const std::string chosen =
            select_(this, selectionTitle_, "*.*", LocalText(field->text(), kDirToolPathLimit));
        if (!chosen.empty()) field->setText(QString::fromLocal8Bit(chosen.c_str()));
    } else if (id == ids_.run) {
        // The result is ignored: the dialog stays open whether or not the tool started.
        StartTool(LocalText(field->text(), kDirToolPathLimit));
    } else if (id == ids_.stop) {
        StopTool();
    } else if (id == ids_.clear) {
        // The stored path is emptied at once, not on Quit, so the next dialog on these settings
        // opens with an empty field.
        path_.clear();
        field->clear();
        ClearMore();
    } else if (id == ids_.quit) {
        accept();
    }
}

// The braces must follow the order of Ids (path, dir, run, stop, clear, quit). They are plain
// ints, so a swapped pair would compile and connect the wrong buttons.
DirReportDialog::DirReportDialog(DirReportSettings& settings, const SearchRun& run,
                                 DirToolThreads& threads, DirectorySelection select,
                                 QWidget* reference)
    : DirToolDialog(kReportLayout, {kPath, kDir, kRun, kStop, kClear, kQuit}, settings.path, run,
                    threads, std::move(select), "QOB V72.c Directory size - Directory selection",
                    reference),
      settings_(settings) {
    if (run.Running) Enable(kEmptyOnly, false);
}

// The check box is read at the press of Run. The callback goes through the virtual Lock, so the
// box switches together with Run and Clear.
bool DirReportDialog::StartTool(const std::string& typed) {
    return threads_.StartReport(settings_, typed, Checked(kEmptyOnly),
                                [this](bool on) { Lock(on); });
}

void DirReportDialog::StopTool() {
    threads_.StopReport();
}

// Unticks the control; the settings are not written here.
void DirReportDialog::ClearMore() {
    SetChecked(kEmptyOnly, false);
}

void DirReportDialog::Lock(bool on) {
    DirToolDialog::Lock(on);
    Enable(kEmptyOnly, on);
}

DirDeleterDialog::DirDeleterDialog(DirDeleterSettings& settings, const SearchRun& run,
                                   DirToolThreads& threads, DirectorySelection select,
                                   QWidget* reference)
    : DirToolDialog(kDeleterLayout, {kPath, kDir, kRun, kStop, kClear, kQuit}, settings.path, run,
                    threads, std::move(select), "QOB V7.5a Directory deleter - Directory selection",
                    reference),
      settings_(settings) {}

// The deleter has no control of its own to lock, so the callback ends in the base class's Lock.
bool DirDeleterDialog::StartTool(const std::string& typed) {
    return threads_.StartDeleter(settings_, typed, [this](bool on) { Lock(on); });
}

void DirDeleterDialog::StopTool() {
    threads_.StopDeleter();
}

// The selection function is copied into the dialog, so the caller keeps its own.
bool RunDirReportDialog(QWidget* reference, DirReportSettings& settings, const SearchRun& run,
                        DirToolThreads& threads, const DirectorySelection& select) {
    DirReportDialog dialog(settings, run, threads, select, reference);
    return dialog.exec() == QDialog::Accepted;
}

bool RunDirDeleterDialog(QWidget* reference, DirDeleterSettings& settings, const SearchRun& run,
                         DirToolThreads& threads, const DirectorySelection& select) {
    DirDeleterDialog dialog(settings, run, threads, select, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
