// The single file/dir command executor.
#include "command/ui/single_command_dialog.h"

#include "gui/result_list_model.h"

#include <QLabel>
#include <QLineEdit>

namespace qob {
namespace {

using K = ControlKind;
using D = SingleCommandDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, M = kStyleMargin;
// Shared by four captions, so it cannot serve to find one of them.
constexpr int kLabel = -1;

// Fields and texts end at the same right edge: 8 + 244 and 100 + 152 both give 252, which leaves 8
// of the layout's width of 260.
constexpr ControlLayout kControls[] = {
    {kLabel, K::Static, "Executing command on:", kStyleText, 8, 106, 90, 8},
    {D::kKind, K::Static, "", kStyleText, 100, 106, 152, 8},
    {kLabel, K::Static, "Enter a valid OS/2 or DOS command:", kStyleText, 8, 92, 244, 8},
    {D::kCommand, K::EntryField, "", M | T | G, 8, 80, 244, 10, nullptr, nullptr, D::kFieldLimit},
    {kLabel, K::Static, "Selected:", kStyleText, 8, 66, 40, 8},
    {D::kSelected, K::Static, "", kStyleText, 50, 66, 202, 8},
    {kLabel, K::Static, "Enter an optional tail to a command:", kStyleText, 8, 52, 244, 8},
    {D::kTail, K::EntryField, "", M | T, 8, 40, 244, 10, nullptr, nullptr, D::kFieldLimit},
    {D::kExecute, K::PushButton, "~Execute", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kClear, K::PushButton, "C~lear", T, 58, 8, 44, 14},
    {D::kQuit, K::PushButton, "~Quit", T, 108, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 158, 8, 44, 14},
};

constexpr DialogLayout kLayout{110, "QOB V7.5a Single file/Dir command executor", 260, 120,
                               kControls};

} // namespace

// Keeps a reference to the record, which must outlive the dialog. The text signals are connected
// before Open fills the fields.
SingleCommandDialog::SingleCommandDialog(CommandExecSettings& exec, SingleCommandSources sources,
                                         QWidget* reference)
    : ProgramDialog(kLayout, reference), exec_(exec), sources_(std::move(sources)) {
    setModal(false);
    SetCloseCommand(kQuit);
    for (int field : {kCommand, kTail})
        connect(Control<QLineEdit>(field), &QLineEdit::textChanged, this,
                &SingleCommandDialog::UpdateButtons);
    Open();
}

// Overwrites both fields from the record, so text typed since the last Execute is dropped when the
// dialog is brought up again.
void SingleCommandDialog::Open() {
    Control<QLineEdit>(kCommand)->setText(QString::fromLocal8Bit(exec_.command.c_str()));
    Control<QLineEdit>(kTail)->setText(QString::fromLocal8Bit(exec_.tail.c_str()));
    // The line whole: a cut name would be another file's.
    exec_.selected = sources_.selectedLine ? sources_.selectedLine() : std::string();
    Control<QLabel>(kSelected)->setText(ResultLineText(exec_.selected));
    Control<QLabel>(kKind)->setText(
        QString::fromLatin1(sources_.resultKind ? sources_.resultKind() : std::string()));
    // Needed besides the signal: setText with the text already there, such as an empty command in
    // a new dialog, emits no textChanged.
    UpdateButtons();
}

// The tail is optional, so a tail alone enables neither button.
void SingleCommandDialog::UpdateButtons() {
    const bool command = !Control<QLineEdit>(kCommand)->text().isEmpty();
    Enable(kExecute, command);
    Enable(kClear, command);
}

// Runs on the line that the last Open stored in the record; selecting another result line
// meanwhile has no effect until the next Open. Both fields go into the record first, because
// execute gets nothing but the record.
void SingleCommandDialog::Execute() {
    exec_.command = LocalText(Control<QLineEdit>(kCommand)->text(), kFieldLimit);
    exec_.tail = LocalText(Control<QLineEdit>(kTail)->text(), kFieldLimit);
    if (sources_.execute) sources_.execute(exec_);
    // It stays open for the next command.
    raise();
    activateWindow();
}

void SingleCommandDialog::OnCommand(int id) {
    switch (id) {
    case kExecute:
        Execute();
        return;
    // The record is emptied with the fields, otherwise the next Open would bring the old texts
    // back. Clearing the command field also disables Execute and Clear through textChanged.
    case kClear:
        exec_.command.clear();
        exec_.tail.clear();
        Control<QLineEdit>(kCommand)->clear();
        Control<QLineEdit>(kTail)->clear();
        return;
    // Closes without storing the fields: the record keeps what the last Execute or Clear left.
    case kQuit:
        done(0);
        return;
    default:
        return;
    }
}

} // namespace qob
