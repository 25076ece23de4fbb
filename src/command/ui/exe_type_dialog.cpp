// The executables starter dialog.
#include "command/ui/exe_type_dialog.h"

#include "command/session_service.h"

#include <QLabel>

namespace qob {
namespace {

using K = ControlKind;
using D = ExeTypeDialog;
// Asks which kind of program an executable is and turns the checked radio button into an
// application type and a session type. The table kExeTypeButtons ties each button id to its two
// types and is walked by the methods that find, switch and evaluate the buttons. The result goes
// into a choice owned by the caller, which RunExeTypeDialog returns after Ok.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto;
constexpr int kLabel = -1;

// The radio button ids written as numbers here must match those in kExeTypeButtons: a button
// missing from that table could be seen but would never be found as checked.
constexpr ControlLayout kControls[] = {
    {kLabel, K::Static, "QOB V7.5a couldn't make out the type of the following application:",
     kStyleText, 8, 150, 264, 8},
    {D::kProgram, K::Static, "", kStyleText, 8, 140, 264, 8},
    {kLabel, K::Static, "If you know it, check one of the following radio buttons.", kStyleText, 8,
     128, 264, 8},
    {15002, K::RadioButton, "Full sreen", A | T | G, 8, 114, 180, 10},
    {15003, K::RadioButton, "Windowed application", A | T, 8, 104, 180, 10},
    {15007, K::RadioButton, "PM ", A | T, 8, 94, 180, 10},
    {15005, K::RadioButton, "Full screen DOS application", A | T, 8, 84, 180, 10},
    {15006, K::RadioButton, "Windowed DOS application", A | T, 8, 74, 180, 10},
    {15010, K::RadioButton, "Windows windowed application", A | T, 8, 64, 180, 10},
    {15009, K::RadioButton, "Windows full screen application", A | T, 8, 54, 180, 10},
    {D::kOk, K::PushButton, "~Ok", T | G, 8, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", kStyleDefault | T, 58, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 108, 8, 44, 14},
};

constexpr DialogLayout kLayout{113, "QOB V7.5a Executables (.EXE) starter", 280, 164, kControls};

} // namespace

ExeTypeDialog::ExeTypeDialog(ExeTypeChoice& choice, std::string_view program, QWidget* reference)
    : ProgramDialog(kLayout, reference), choice_(choice) {
    SetCloseCommand(kCancel);
    // The length is passed along because a string_view need not end with a null character.
    Control<QLabel>(kProgram)->setText(
        QString::fromLocal8Bit(program.data(), static_cast<int>(program.size())));
    SetChecked(kExeTypeDefaultButton, true);
}

int ExeTypeDialog::CheckedButton() const {
    for (const ExeTypeButton& button : kExeTypeButtons)
        if (Checked(button.id)) return button.id;
    return 0;
}

// The id should be one from the table; any other would leave all of its buttons unchecked.
void ExeTypeDialog::OnControl(int id) {
    // One of the seven: checking one unchecks the others.
    for (const ExeTypeButton& button : kExeTypeButtons)
        SetChecked(button.id, button.id == id);
}

void ExeTypeDialog::OnCommand(int id) {
    switch (id) {
    case kOk: {
        const int checked = CheckedButton();
        // The types are copied from the entry whose id is checked. If CheckedButton gives 0 and no
        // entry has that id, choice_ keeps the values it came with, and the dialog still ends with
        // 1.
        for (const ExeTypeButton& button : kExeTypeButtons)
            if (button.id == checked) {
                choice_.appType = button.appType;
                choice_.sessionType = button.sessionType;
            }
        done(1);
        return;
    }
    case kCancel:
        done(0);
        return;
    default:
        return;
    }
}

std::optional<ExeTypeChoice> RunExeTypeDialog(QWidget* reference, std::string_view program) {
    // Declared before the dialog, which keeps a reference to it, so it is destroyed after the
    // dialog.
    ExeTypeChoice choice;
    ExeTypeDialog dialog(choice, program, reference);
    if (dialog.exec() != 1) return std::nullopt;
    return choice;
}

} // namespace qob
