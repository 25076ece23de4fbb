// The default generated batch file dialog.
#include "command/ui/default_batch_file_dialog.h"

#include "command/default_batch_file.h"
#include "gui/qt_message_service.h"
#include "shell/profile_process.h"

#include <QLineEdit>

#include <limits>

namespace qob {
namespace {

using K = ControlKind;
using D = DefaultBatchFileDialog;
// Lets the user edit the name and directory kept in a DefaultBatchFile record. The constructor
// loads the record from the profile and copies it into two entry fields; Ok hands the typed texts
// to AcceptDefaultBatchFile, Cancel hands the record to CancelDefaultBatchFile. The record and the
// maker settings are held by reference, so both must outlive the dialog.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, E = kStyleMargin, X = kStyleText;

constexpr ControlLayout kControls[] = {
    {-1, K::Static, "Default batchfile (default is QOBGEN)", X, 8, 78, 200, 8},
    {D::kName, K::EntryField, "QOBGEN", E | T | G, 8, 66, 80, 10, nullptr, nullptr, 8},
    {-1, K::Static, "Drive and  directory (default is C:\\)", X, 8, 52, 200, 8},
    {D::kDirectory, K::EntryField, "C:\\", E | T, 8, 40, 248, 10, nullptr, nullptr, 260},
    {D::kCancel, K::PushButton, "~Cancel", kStyleDefault | T | G, 8, 8, 56, 14},
    {D::kOk, K::PushButton, "~Ok", T, 70, 8, 56, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 132, 8, 56, 14},
};

constexpr DialogLayout kLayout{111, "QOB V7.5a Default generated batch file", 264, 90, kControls};

} // namespace

DefaultBatchFileDialog::DefaultBatchFileDialog(DefaultBatchFile& record, BatchMakerSettings& maker,
                                               std::function<Settings()> profile,
                                               SystemPaths system, MessageService& messages,
                                               QWidget* reference)
    : ProgramDialog(kLayout, reference), record_(record), maker_(maker),
      profile_(std::move(profile)), messages_(messages) {
    SetCloseCommand(kCancel);
    // This tests the member because the parameter has been moved from by now. The record must be
    // loaded before the two setText calls, which replace the layout's "QOBGEN" and "C:\" with its
    // values.
    if (profile_) OpenDefaultBatchFile(record_, profile_(), system);
    Control<QLineEdit>(kName)->setText(QString::fromLocal8Bit(record_.name));
    Control<QLineEdit>(kDirectory)->setText(QString::fromLocal8Bit(record_.directory));
}

void DefaultBatchFileDialog::OnCommand(int id) {
    switch (id) {
    case kOk: {
        // No length limit is applied here; the lengths 8 and 260 stand in the layout's entry
        // fields.
        const auto text = [this](int field) {
            return LocalText(Control<QLineEdit>(field)->text(),
                             std::numeric_limits<std::size_t>::max());
        };
        // The dialog ends with 1 only when the texts are accepted; otherwise it stays open with
        // what was typed. The profile is opened anew for each attempt.
        if (profile_ && AcceptDefaultBatchFile(text(kName), text(kDirectory), record_, maker_,
                                               profile_(), messages_))
            done(1);
        return;
    }
    case kCancel:
        CancelDefaultBatchFile(record_);
        done(0);
        return;
    default:
        return;
    }
}

bool RunDefaultBatchFileDialog(QWidget* reference, DefaultBatchFile& record,
                               BatchMakerSettings& maker) {
    // The profile is passed as a function, so the dialog gets a fresh settings object at each
    // call.
    DefaultBatchFileDialog dialog(
        record, maker, [] { return ProgramSettings(); }, HostSystemPaths(), WindowMessages(),
        reference);
    return dialog.exec() == 1;
}

} // namespace qob
