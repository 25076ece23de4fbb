// The file attributes dialog.
#include "search/ui/attributes_dialog.h"

#include "gui/window_helpers.h"

#include <QCheckBox>

namespace qob {

namespace {

using K = ControlKind;
using D = AttributesDialog;
// S gives a box the third state. The four attribute boxes carry it because each has three answers,
// while the box for using them is plain on or off and goes without.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto, S = kStyleThreeState;

constexpr ControlLayout kControls[] = {
    {D::kChooseText, K::Static, "Choose attributes to search for:", kStyleText | G, 8, 96, 170, 8},
    {D::kReadOnly, K::CheckBox, "Read only", A | S | T | G, 18, 82, 90, 10},
    {D::kHidden, K::CheckBox, "Hidden file", A | S | T, 18, 72, 90, 10},
    {D::kSystem, K::CheckBox, "System file", A | S | T, 18, 62, 90, 10},
    {D::kArchive, K::CheckBox, "Archive", A | S | T, 18, 52, 90, 10},
    {D::kUseAttributes, K::CheckBox, "Use selected attributes", A | T | G, 8, 34, 130, 10},
    {D::kOk, K::PushButton, "~Ok!", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kClear, K::PushButton, "C~lear", T, 56, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 104, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 152, 8, 44, 14},
};

constexpr DialogLayout kLayout{109, "QOB V7.5a File attributes", 204, 110, kControls};

// The four boxes with the fields they show: on = must be set, off = must be clear, the third
// state = either.
struct Box {
    int id;
    int32_t AttributeFilter::*field;
};
// This one table drives the filling of the boxes, the Ok and the Clear, so an attribute added here
// and in kControls is handled in all three.
constexpr Box kBoxes[] = {{D::kReadOnly, &AttributeFilter::ReadOnly},
                          {D::kHidden, &AttributeFilter::Hidden},
                          {D::kSystem, &AttributeFilter::System},
                          {D::kArchive, &AttributeFilter::Archive}};

// Anything that is neither kAttrSet nor kAttrClear shows as the third state, so an unexpected
// value in the record comes back from Ok as kAttrEither.
Qt::CheckState StateOf(int32_t value) {
    return value == kAttrSet     ? Qt::Checked
           : value == kAttrClear ? Qt::Unchecked
                                 : Qt::PartiallyChecked;
}

int32_t ValueOf(Qt::CheckState state) {
    return state == Qt::Checked ? kAttrSet : state == Qt::Unchecked ? kAttrClear : kAttrEither;
}

} // namespace

// The filter is held by reference and written only on Ok, so it must outlive the dialog.
AttributesDialog::AttributesDialog(AttributeFilter& filter, QWidget* reference)
    : ProgramDialog(kLayout, reference), filter_(filter) {
    SetCloseCommand(kCancel);
    for (const Box& box : kBoxes)
        Control<QCheckBox>(box.id)->setCheckState(StateOf(filter_.*(box.field)));
    SetChecked(kUseAttributes, filter_.UseAttributes);
    // The colour is set anew wherever the box changes: here, after a click in OnControl and after
    // Clear.
    CheckBoxColour(this, kUseAttributes);
}

void AttributesDialog::OnControl(int id) {
    if (id == kUseAttributes) CheckBoxColour(this, kUseAttributes);
}

void AttributesDialog::OnCommand(int id) {
    switch (id) {
    case kOk:
        // The four states are stored whether or not the attributes are in use. With Read only
        // checked and the use box off, ReadOnly becomes kAttrSet and is shown again at the next
        // opening.
        for (const Box& box : kBoxes)
            filter_.*(box.field) = ValueOf(Control<QCheckBox>(box.id)->checkState());
        filter_.UseAttributes = Checked(kUseAttributes);
        accept();
        return;
    case kClear:
        // The controls only: the record changes with Ok.
        SetChecked(kUseAttributes, false);
        // The third state stands for kAttrEither, so Clear followed by Ok stores four fields that
        // exclude no file.
        for (const Box& box : kBoxes)
            Control<QCheckBox>(box.id)->setCheckState(Qt::PartiallyChecked);
        CheckBoxColour(this, kUseAttributes);
        return;
    case kCancel:
        done(Rejected);
        return;
    default:
        return;
    }
}

bool RunAttributesDialog(QWidget* reference, AttributeFilter& filter) {
    AttributesDialog dialog(filter, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
