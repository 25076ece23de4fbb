// The extremes dialog.
#include "search/ui/extremes_dialog.h"

#include "gui/window_helpers.h"

#include <QSpinBox>

namespace qob {

namespace {

using K = ControlKind;
using D = ExtremesDialog;
// Shows the four extreme choices, the file count and the use switch from an ExtremesOptions
// record, and writes them back on Ok. The constructor fills the controls from the caller's record,
// OnControl keeps the radio buttons exclusive while the user works, and OnCommand stores the
// result. Until Ok the edits live in the controls alone, so Cancel has nothing to undo.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto, X = kStyleText;

// The four choices are one group of radio buttons, shown in two frames.
constexpr ControlLayout kControls[] = {
    {-1, K::Static, "Search ", X | G, 8, 108, 30, 8},
    {D::kCount, K::SpinButton, "", T | G, 40, 106, 44, 12},
    {-1, K::Static, "files matching below criterias.", X | G, 88, 108, 120, 8},
    {-1, K::GroupBox, "Age", 0, 8, 52, 96, 46},
    {-1, K::GroupBox, "Size", 0, 112, 52, 96, 46},
    {D::kOldest, K::RadioButton, "Oldest", A | T | G, 16, 76, 80, 10},
    {D::kMostRecent, K::RadioButton, "Most recent", A, 16, 62, 80, 10},
    {D::kSmallest, K::RadioButton, "Smallest", A, 120, 76, 80, 10},
    {D::kLargest, K::RadioButton, "Largest", A, 120, 62, 80, 10},
    {D::kUseValues, K::CheckBox, "Use specified values", A | T | G, 8, 34, 140, 10},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 56, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 104, 8, 44, 14},
    {D::kDateSize, K::PushButton, "~Date/Size", T, 152, 8, 56, 14},
};

constexpr DialogLayout kLayout{128, "QOB V7.4a Search Extremes", 216, 124, kControls};

// Ties a radio button to its flag in the record through a member pointer, so that loading,
// clearing and storing can share one table.
struct Choice {
    int id;
    int16_t ExtremesOptions::*field;
};
constexpr Choice kChoices[] = {{D::kOldest, &ExtremesOptions::Oldest},
                               {D::kMostRecent, &ExtremesOptions::MostRecent},
                               {D::kSmallest, &ExtremesOptions::Smallest},
                               {D::kLargest, &ExtremesOptions::Largest}};

} // namespace

ExtremesDialog::ExtremesDialog(ExtremesOptions& options, std::function<void()> openDateSize,
                               QWidget* reference)
    : ProgramDialog(kLayout, reference), options_(options), openDateSize_(std::move(openDateSize)) {
    SetCloseCommand(kCancel);
    auto* count = Control<QSpinBox>(kCount);
    // The range must come before the value: QSpinBox clamps to its current range, which starts as
    // 0 to 99, so a Count of 500 set first would become 99.
    count->setRange(0, 100000);
    count->setValue(options_.Count);
    for (const Choice& choice : kChoices)
        if (options_.*(choice.field)) SetChecked(choice.id, true);
    SetChecked(kUseValues, options_.UseExtremes);
    CheckBoxColour(this, kUseValues);
}

// For one of the four choices the loop skips the button just used: picking kSmallest unticks
// kOldest, kMostRecent and kLargest.
void ExtremesDialog::OnControl(int id) {
    if (id == kUseValues) {
        CheckBoxColour(this, kUseValues);
        return;
    }
    // Selecting one choice clears the other three.
    for (const Choice& choice : kChoices)
        if (choice.id != id) SetChecked(choice.id, false);
}

void ExtremesDialog::OnCommand(int id) {
    switch (id) {
    case kOk: {
        // Exactly one choice is kept: the one selected, else the one kept before.
        bool any = false;
        for (const Choice& choice : kChoices)
            any = any || Checked(choice.id);
        // Without this test, Ok with no button ticked would write 0 to all four flags and lose the
        // earlier choice.
        if (any)
            for (const Choice& choice : kChoices)
                options_.*(choice.field) = Checked(choice.id) ? 1 : 0;
        options_.UseExtremes = Checked(kUseValues) ? 1 : 0;
        options_.Count = Control<QSpinBox>(kCount)->value();
        accept();
        return;
    }
    case kCancel:
        done(Rejected);
        return;
    case kDateSize:
        // The dialog stays open here. The test is needed because calling an empty std::function
        // throws.
        if (openDateSize_) openDateSize_();
        return;
    default:
        return;
    }
}

bool RunExtremesDialog(QWidget* reference, ExtremesOptions& options,
                       const std::function<void()>& openDateSize) {
    // The dialog holds a reference to options, so the record must outlive exec().
    ExtremesDialog dialog(options, openDateSize, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
