// The file patterns 2-5 dialog.
#include "search/ui/file_patterns_dialog.h"

#include "gui/window_helpers.h"
#include "system/text_utils.h"

#include <QLineEdit>

namespace qob {

namespace {

using K = ControlKind;
using D = FilePatternsDialog;
// Edits the four extra file patterns and their accept switch in a FilePatternSet held by
// reference. The constructor loads the fields, and from then on a text change runs FollowFields,
// which makes the check box usable or not. Ok stores the fields and the box in the record, while
// Clear empties both the controls and the record at once.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, X = kStyleText,
                   E = kStyleAutoScroll | kStyleMargin;

constexpr ControlLayout kControls[] = {
    {7005, K::Static, "2:", X | G, 8, 102, 12, 8},
    {D::kPattern2, K::EntryField, "", E | T | G, 22, 102, 120, 8, nullptr, nullptr, 32},
    {7006, K::Static, "3:", X | G, 8, 90, 12, 8},
    {D::kPattern3, K::EntryField, "", E | T | G, 22, 90, 120, 8, nullptr, nullptr, 32},
    {7007, K::Static, "4:", X | G, 8, 78, 12, 8},
    {D::kPattern4, K::EntryField, "", E | T | G, 22, 78, 120, 8, nullptr, nullptr, 32},
    {7008, K::Static, "5:", X | G, 8, 66, 12, 8},
    {D::kPattern5, K::EntryField, "", E | T | G, 22, 66, 120, 8, nullptr, nullptr, 32},
    {D::kHint, K::Static,
     "A file is found when its name matches the pattern of the main window or one of these "
     "(for instance *.BAK).",
     X | kStyleWordBreak | G, 150, 66, 100, 44},
    {D::kAccept, K::CheckBox, "Accept above file patterns", kStyleAuto | T | G, 8, 46, 160, 10},
    {D::kOk, K::PushButton, "~Ok!", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kClear, K::PushButton, "C~lear", T, 58, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 108, 8, 44, 14},
};

constexpr DialogLayout kLayout{105, "QOB V7.5a file patterns 2-5", 258, 120, kControls};

// The fields of patterns 2, 3, 4 and 5 in the record's order.
constexpr int kFields[] = {D::kPattern2, D::kPattern3, D::kPattern4, D::kPattern5};

} // namespace

FilePatternsDialog::FilePatternsDialog(FilePatternSet& patterns, QWidget* reference)
    : ProgramDialog(kLayout, reference), patterns_(patterns) {
    // Index k links Patterns[k] to its field through kFields, because the ids do not run in
    // pattern order: k = 1 is pattern 3 with id 7004, k = 3 is pattern 5 with id 7002.
    for (size_t k = 0; k < 4; ++k) {
        auto* field = Control<QLineEdit>(kFields[k]);
        field->setText(QString::fromLocal8Bit(patterns_.Patterns[k].c_str()));
        // Connected after setText, so loading this field does not trigger its own handler; the
        // call after the loop sets the box once for all four.
        connect(field, &QLineEdit::textChanged, this, [this] { FollowFields(); });
    }
    SetChecked(kAccept, patterns_.AcceptSelected);
    FollowFields();
}

// A field holding just a space counts as filled, since the text is not trimmed.
bool FilePatternsDialog::AnyPattern() const {
    for (int id : kFields)
        if (!Control<QLineEdit>(id)->text().isEmpty()) return true;
    return false;
}

void FilePatternsDialog::FollowFields() {
    // This changes whether the box can be used, not its tick: emptying the last field leaves a
    // ticked box ticked but disabled.
    Enable(kAccept, AnyPattern());
    CheckBoxColour(this, kAccept);
}

void FilePatternsDialog::OnControl(int id) {
    if (id == kAccept) FollowFields();
}

void FilePatternsDialog::OnCommand(int id) {
    if (id == kOk) {
        for (size_t k = 0; k < 4; ++k)
            patterns_.Patterns[k] = UpperCasedAscii(
                LocalText(Control<QLineEdit>(kFields[k])->text(), kExtraPatternLimit));
        patterns_.AcceptSelected = Checked(kAccept);
        // Must follow the storing of both the patterns and AcceptSelected, since UsePatterns
        // depends on the two together.
        RefreshUsePatterns(patterns_);
        accept();
    } else if (id == kClear) {
        for (int field : kFields)
            Control<QLineEdit>(field)->clear();
        // Clear changes the record immediately, so leaving the dialog afterwards without Ok does
        // not bring the old patterns back.
        patterns_.Patterns = {};
        SetChecked(kAccept, false);
        patterns_.UsePatterns = 0;
        patterns_.AcceptSelected = 0;
        FollowFields();
    }
}

bool RunFilePatternsDialog(QWidget* reference, FilePatternSet& patterns) {
    FilePatternsDialog dialog(patterns, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
