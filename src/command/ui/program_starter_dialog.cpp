// The program starter dialog.
#include "command/ui/program_starter_dialog.h"

#include "command/session_service.h"

#include <QLineEdit>

namespace qob {
namespace {

using K = ControlKind;
using D = ProgramStarterDialog;
// Edits the arguments, environment and working directory for a program start directly in a
// ProgramStarterSettings record owned by the caller. The constructor copies the record into the
// fields, Ok copies them back, and Clear empties both. The decision is left in two places that
// agree: goOn in the record, and the dialog result that RunProgramStarterDialog turns into a bool.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, M = kStyleMargin;
constexpr int kLabel = -1;
// The help id is also defined outside this dialog; the build stops if the two drift apart.
static_assert(D::kHelp == kProgramStarterHelpId);

constexpr ControlLayout kControls[] = {
    {kLabel, K::Static, "Arguments for the selected program", kStyleText, 8, 104, 216, 8},
    {D::kArguments, K::EntryField, "", M | T | G, 8, 92, 216, 10, nullptr, nullptr, D::kFieldLimit},
    {kLabel, K::Static, "Environment for the selected program", kStyleText, 8, 76, 216, 8},
    {D::kEnvironment, K::EntryField, "", M | T, 8, 64, 216, 10, nullptr, nullptr, D::kFieldLimit},
    {kLabel, K::Static, "Working directory for selected program", kStyleText, 8, 48, 216, 8},
    {D::kWorkingDirectory, K::EntryField, "", M | T, 8, 36, 216, 10, nullptr, nullptr,
     D::kFieldLimit},
    {D::kOk, K::PushButton, "~Ok", T | G, 8, 8, 44, 14},
    {D::kClear, K::PushButton, "C~lear", T, 58, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", kStyleDefault | T, 108, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 158, 8, 44, 14},
};

constexpr DialogLayout kLayout{107, "QOB V7.5a Program starter", 232, 118, kControls};

// The fields that Clear empties; a new entry field must be added here and its record text cleared
// in OnCommand.
constexpr int kFields[] = {D::kArguments, D::kEnvironment, D::kWorkingDirectory};

} // namespace

ProgramStarterDialog::ProgramStarterDialog(ProgramStarterSettings& settings, QWidget* reference)
    : ProgramDialog(kLayout, reference), settings_(settings) {
    SetCloseCommand(kCancel);
    Control<QLineEdit>(kArguments)->setText(QString::fromLocal8Bit(settings_.arguments.c_str()));
    Control<QLineEdit>(kEnvironment)
        ->setText(QString::fromLocal8Bit(settings_.environment.c_str()));
    Control<QLineEdit>(kWorkingDirectory)
        ->setText(QString::fromLocal8Bit(settings_.workingDirectory.c_str()));
    // Whether the environment can be edited depends on the application type, so appType must be
    // set before the dialog is built. A disabled field still shows its text, and Ok still reads it
    // back.
    Enable(kEnvironment, StartDetailsTakeEnvironment(settings_.appType));
}

void ProgramStarterDialog::OnCommand(int id) {
    switch (id) {
    case kOk:
        // The same limit of 200 is used for the entry fields in the layout, so change it through
        // kFieldLimit to keep both in step.
        settings_.arguments = LocalText(Control<QLineEdit>(kArguments)->text(), kFieldLimit);
        settings_.environment = LocalText(Control<QLineEdit>(kEnvironment)->text(), kFieldLimit);
        settings_.workingDirectory =
            LocalText(Control<QLineEdit>(kWorkingDirectory)->text(), kFieldLimit);
        settings_.goOn = 1;
        done(1);
        return;
    case kCancel:
        // Typed texts are dropped because the record is not written from the fields here; just
        // goOn changes, which tells the caller to stop the start.
        settings_.goOn = 0;
        done(0);
        return;
    // The record is emptied at once, without waiting for Ok, so Cancel after Clear does not bring
    // the old texts back. The dialog stays open and goOn is untouched.
    case kClear:
        for (int field : kFields)
            Control<QLineEdit>(field)->clear();
        settings_.arguments.clear();
        settings_.environment.clear();
        settings_.workingDirectory.clear();
        return;
    default:
        return;
    }
}

bool RunProgramStarterDialog(QWidget* reference, ProgramStarterSettings& settings) {
    ProgramStarterDialog dialog(settings, reference);
    return dialog.exec() == 1;
}

} // namespace qob
