// The working options dialog.
#include "search/ui/working_options_dialog.h"

#include "gui/window_helpers.h"
#include "search/criteria_checks.h"
#include "shell/profile_calls.h"
#include "shell/ui/entry_control_factory.h"
#include "system/message_service.h"

#include <QLineEdit>
#include <QSpinBox>

namespace qob {

namespace {

using K = ControlKind;
using D = WorkingOptionsDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto, X = kStyleText,
                   E = kStyleAutoScroll | kStyleMargin;

// Each row gives x, y, width and height, with y counted upwards from the bottom: the first text
// line sits at 196 of the dialog's 208 and the buttons at 8. The last number of the two entry
// fields, 4 and 8, equals the length Accept passes to LocalText for that field, so change both
// together.
constexpr ControlLayout kControls[] = {
    {19004, K::Static, "Start maximum number of search threads as", X | G, 8, 196, 200, 8},
    {19005, K::Static, "stated below. Be careful with numbers higher", X | G, 8, 188, 200, 8},
    {19006, K::Static, "100 and have a look at the thread parm in your", X | G, 8, 180, 200, 8},
    {19007, K::Static, "CONFIG.SYS first. ", X | G, 8, 172, 200, 8},
    {D::kThreadsLimit, K::EntryField, "", E | T | G, 10, 160, 30, 8, "UDNumeric", nullptr, 4},
    {D::kFileSizeText1, K::Static, "Do automatic scheduling for files having a    ", X | G, 8, 146,
     200, 8},
    {D::kFileSizeText2, K::Static, "size greater then below values (in bytes).", X | G, 8, 138, 200,
     8},
    {D::kFileSizeLimit, K::EntryField, "", E | T | G, 10, 126, 50, 8, "UDNumeric", nullptr, 8},
    {D::kByMemory, K::RadioButton, "Schedule by available memory", A | T | G, 8, 110, 150, 10},
    {D::kByThreads, K::RadioButton, "Schedule by allowed threads", A, 8, 100, 150, 10},
    {D::kWarnAccess, K::CheckBox, "Warn on not accessible files", A | T | G, 8, 86, 150, 10},
    {D::kAskReplace, K::CheckBox, "Ask before replacing strings", A | T, 8, 76, 150, 10},
    {D::kContextLine, K::CheckBox, "Display context line", A | T, 8, 66, 100, 10},
    {D::kContextLines, K::SpinButton, "", T | G, 112, 65, 30, 12},
    {D::kContextLabel, K::Static, "# of lines", X | G, 146, 67, 50, 8},
    {D::kVerbose, K::CheckBox, "Verbose search results", A | T | G, 8, 52, 150, 10},
    {D::kBubbleHelp, K::CheckBox, "Enable bubble help", A | T, 8, 42, 150, 10},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 58, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 108, 8, 44, 14},
};

constexpr DialogLayout kLayout{120, "QOB V7.5a Working options", 216, 208, kControls};

std::string Decimal(int32_t value) {
    return std::to_string(value);
}

} // namespace

// The controls are filled from the options, except bubble help and the number of context lines,
// which are read from the settings. The options are held by reference and changed in place, so
// they must outlive the dialog; settings and services are kept as members of its own.
WorkingOptionsDialog::WorkingOptionsDialog(WorkingOptions& options, const Settings& settings,
                                           MessageService& messages,
                                           WorkingOptionsServices services, QWidget* reference)
    : ProgramDialog(kLayout, reference, PlaceMode::CentreOnReference, EntryControlFactory()),
      options_(options), settings_(settings), messages_(messages), services_(std::move(services)) {
    SetCloseCommand(kCancel);
    SetField(kThreadsLimit, options_.ThreadsLimit);
    SetField(kFileSizeLimit, options_.FileSizeLimit);
    // Any non-zero method selects scheduling by memory, and 0 selects scheduling by threads.
    SetChecked(options_.ScheduleMethod ? kByMemory : kByThreads, true);
    SetChecked(kWarnAccess, options_.WarnOnAccessDenied);
    SetChecked(kAskReplace, options_.WarnOnReplaceStrings);
    SetChecked(kContextLine, options_.DispFoundLine);
    SetChecked(kVerbose, options_.VerboseSearchResults);
    SetChecked(kBubbleHelp, settings_.QueryBubbleHelp() != 0);
    auto* lines = Control<QSpinBox>(kContextLines);
    // The range is set before the value because a QSpinBox clamps what it is given to the range in
    // force: a stored 150 shows as 99.
    lines->setRange(0, 99);
    const std::string stored = settings_.QueryContextLines();
    lines->setValue(LeadingDecimal(stored.data(), stored.size()));
    // Runs last because it derives the enabling from the check states set above.
    ApplyEnabling();
}

void WorkingOptionsDialog::SetField(int id, int32_t value) {
    Control<QLineEdit>(id)->setText(QString::fromStdString(Decimal(value)));
}

// Works only from the current check states, so it can be called at any time and any number of
// times. The size limit and its two text lines belong to scheduling by memory and are disabled
// with it.
void WorkingOptionsDialog::ApplyEnabling() {
    const bool context = Checked(kContextLine);
    Enable(kContextLines, context);
    Enable(kContextLabel, context);
    const bool memory = Checked(kByMemory);
    for (int id : {kFileSizeLimit, kFileSizeText1, kFileSizeText2})
        Enable(id, memory);
}

void WorkingOptionsDialog::OnControl(int id) {
    if (id == kByMemory || id == kByThreads) {
        // Kept at once, whether the dialog is confirmed or not.
        options_.ScheduleMethod = static_cast<int16_t>(Checked(kByMemory) ? 1 : 0);
        settings_.WriteScheduleMethod(options_.ScheduleMethod);
    }
    ApplyEnabling();
}

// Stores in three steps: the boxes, the size limit, the threads limit. A refused number returns
// with the dialog still open and leaves the earlier steps stored, so a good size limit stays in
// the options and the profile even when the threads limit after it is refused and the user then
// cancels.
void WorkingOptionsDialog::Accept() {
    // The boxes are kept before the numbers are checked: a refused number leaves them kept.
    options_.WarnOnAccessDenied = Checked(kWarnAccess);
    options_.WarnOnReplaceStrings = Checked(kAskReplace);
    options_.DispFoundLine = Checked(kContextLine);
    options_.VerboseSearchResults = Checked(kVerbose);
    const int16_t bubble = Checked(kBubbleHelp) ? 1 : 0;
    // The comparison needs the old value, so it comes before the assignment below. The service is
    // called only on a change, and it may be left empty.
    if (bubble != options_.BubbleHelp && services_.switchBubbleHelp)
        services_.switchBubbleHelp(bubble != 0);
    options_.BubbleHelp = bubble;
    settings_.WriteWarnOnAccessDenied(options_.WarnOnAccessDenied);
    settings_.WriteWarnOnReplaceStrings(options_.WarnOnReplaceStrings);
    settings_.WriteDispFoundLine(options_.DispFoundLine);
    settings_.WriteVerboseSearchResults(options_.VerboseSearchResults);
    settings_.WriteBubbleHelp(options_.BubbleHelp);
    // With the context line switched off, the spin button's number is ignored and the earlier
    // count stays in the options and in the profile.
    if (options_.DispFoundLine) {
        options_.ContextLines = Control<QSpinBox>(kContextLines)->value();
        settings_.WriteContextLines(Decimal(options_.ContextLines));
    }

    // A negative size limit is no limit: the field gets the old value back and the focus.
    const std::string sizeText = LocalText(Control<QLineEdit>(kFileSizeLimit)->text(), 8);
    const std::optional<int32_t> size = FileSizeLimitValue(sizeText);
    if (!size) {
        SetField(kFileSizeLimit, options_.FileSizeLimit);
        PostDialogMessage(this, kWmUser, kFileSizeLimit);
        return;
    }
    options_.FileSizeLimit = *size;
    settings_.WriteFileSizeLimit(Decimal(*size));

    const std::string threadsText = LocalText(Control<QLineEdit>(kThreadsLimit)->text(), 4);
    const ThreadsCheck threads = CheckThreadsLimit(threadsText);
    // The user is told the reason, the field goes back to the last accepted limit and the dialog
    // stays open for another try.
    if (threads.fault != ThreadsFault::None) {
        ShowError(messages_, ThreadsFaultText(threads.fault));
        SetField(kThreadsLimit, options_.ThreadsLimit);
        return;
    }
    options_.ThreadsLimit = threads.value;
    // The limit of open files is dealt with before the dialog closes, so the caller cannot start a
    // search with the new threads limit ahead of it. An empty service is skipped.
    if (services_.ensureFileHandles) services_.ensureFileHandles(threads.value);
    settings_.WriteThreadsLimit(threadsText);
    accept();
}

void WorkingOptionsDialog::OnCommand(int id) {
    if (id == kOk)
        Accept();
    else if (id == kCancel)
        done(Rejected);
}

// A false result does not mean that the options are unchanged: a click on a scheduling button is
// kept at once, and an Ok refused for a bad number has already stored the boxes.
bool RunWorkingOptionsDialog(QWidget* reference, WorkingOptions& options, const Settings& settings,
                             MessageService& messages, const WorkingOptionsServices& services) {
    WorkingOptionsDialog dialog(options, settings, messages, services, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
