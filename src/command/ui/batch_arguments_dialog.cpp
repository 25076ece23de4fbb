// The batch file arguments dialog.
#include "command/ui/batch_arguments_dialog.h"

#include "gui/result_list_model.h"

#include <QLabel>
#include <QLineEdit>

namespace qob {
namespace {

using K = ControlKind;
using D = BatchArgumentsDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, M = kStyleMargin;
// The caption is never looked up by the code, so it needs no id of its own.
constexpr int kLabel = -1;

constexpr ControlLayout kControls[] = {
    {D::kFile, K::Static, "", kStyleText, 8, 70, 224, 8},
    {kLabel, K::Static, "Optional argument for batch command file", kStyleText, 8, 54, 224, 8},
    {D::kArguments, K::EntryField, "", M | T | G, 8, 42, 224, 10, nullptr, nullptr, D::kFieldLimit},
    {D::kOk, K::PushButton, "~Ok", T | G, 8, 8, 44, 14},
    {D::kClear, K::PushButton, "C~lear", T, 58, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", kStyleDefault | T, 108, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 158, 8, 44, 14},
};

constexpr DialogLayout kLayout{112, "QOB V7.5a Batch (.CMD) file arguments", 240, 86, kControls};

} // namespace

// The dialog keeps a reference to arguments, so the caller's object must outlive it.
BatchArgumentsDialog::BatchArgumentsDialog(std::string_view file, BatchArguments& arguments,
                                           QWidget* reference)
    : ProgramDialog(kLayout, reference), arguments_(arguments) {
    SetCloseCommand(kCancel);
    Control<QLabel>(kFile)->setText(ResultLineText(std::string(file)));
}

void BatchArgumentsDialog::OnCommand(int id) {
    switch (id) {
    case kOk:
        // The one place that writes to the caller's object; after Clear followed by Cancel it
        // still holds what it held before. The text is limited to the same 200 as the entry field.
        arguments_.arguments = LocalText(Control<QLineEdit>(kArguments)->text(), kFieldLimit);
        done(1);
        return;
    case kClear:
        // Clear only empties the field and leaves the dialog open.
        Control<QLineEdit>(kArguments)->clear();
        return;
    case kCancel:
        done(0);
        return;
    default:
        return;
    }
}

bool RunBatchArgumentsDialog(QWidget* reference, std::string_view file, BatchArguments& arguments) {
    BatchArgumentsDialog dialog(file, arguments, reference);
    // Only Ok ends the dialog with 1; Cancel ends it with 0, so the caller gets false and must not
    // run the file.
    return dialog.exec() == 1;
}

} // namespace qob
