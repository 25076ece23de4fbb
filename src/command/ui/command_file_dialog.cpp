// The command file executor dialog.
#include "command/ui/command_file_dialog.h"

#include "gui/result_list_model.h"

#include <QLabel>

namespace qob {
namespace {

using K = ControlKind;
using D = CommandFileDialog;
// Shows a modal question about one batch file and turns the pressed button into a result code. The
// constructor builds the controls from the layout table and fills in the file line, OnCommand ends
// the dialog with done(), and that number comes back through exec() to the caller of
// RunCommandFileDialog.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup;
constexpr int kLabel = -1;

constexpr ControlLayout kControls[] = {
    {kLabel, K::Static, "You selected a batch file. Select an option...", kStyleText, 8, 44, 224,
     8},
    {D::kFile, K::Static, "", kStyleText, 8, 30, 224, 8},
    {D::kExec, K::PushButton, "E~xec", T | G, 8, 8, 44, 14},
    {D::kEdit, K::PushButton, "~Edit", T, 58, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", kStyleDefault | T, 108, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 158, 8, 44, 14},
};

constexpr DialogLayout kLayout{108, "QOB V7.5a Command file executor", 240, 60, kControls};

} // namespace

CommandFileDialog::CommandFileDialog(std::string_view file, QWidget* reference)
    : ProgramDialog(kLayout, reference) {
    SetCloseCommand(kCancel);
    // The layout leaves this line empty, so the file has to be set here, before exec() shows the
    // dialog.
    Control<QLabel>(kFile)->setText(ResultLineText(std::string(file)));
}

void CommandFileDialog::OnCommand(int id) {
    switch (id) {
    case kExec:
        done(kResultExec);
        return;
    case kEdit:
        done(kResultEdit);
        return;
    case kCancel:
        done(kResultCancel);
        return;
    // Other ids, Help among them, end nothing here, so the dialog stays open.
    default:
        return;
    }
}

int RunCommandFileDialog(QWidget* reference, std::string_view file) {
    CommandFileDialog dialog(file, reference);
    return dialog.exec();
}

} // namespace qob
