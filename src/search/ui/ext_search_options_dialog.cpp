// The extended search options dialog.
#include "search/ui/ext_search_options_dialog.h"

#include "gui/window_helpers.h"
#include "search/criteria_checks.h"
#include "shell/ui/entry_control_factory.h"
#include "system/message_service.h"
#include "system/national_formats.h"

#include <QLabel>
#include <QLineEdit>

namespace qob {

namespace {

using K = ControlKind;
using D = ExtSearchOptionsDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto,
                   E = kStyleAutoScroll | kStyleMargin;

// The order of the entries matters: G stands on the first radio button of each set and the ones
// after it go without, which keeps the size, date and access choices apart as three sets.
constexpr ControlLayout kControls[] = {
    {D::kSearchSize, K::CheckBox, "Search size", A | T | G, 8, 160, 90, 10},
    {D::kSizeEqual, K::RadioButton, "Equal   (=)", A | T | G, 18, 148, 70, 10},
    {D::kSizeGreater, K::RadioButton, "Greater (>)", A, 18, 138, 70, 10},
    {D::kSizeSmaller, K::RadioButton, "Smaller (<)", A, 18, 128, 70, 10},
    {D::kSizeLabel, K::Static, "File Size (Bytes)", kStyleText | G, 110, 148, 90, 8},
    {D::kSizeField, K::EntryField, "", E | T | G, 110, 136, 60, 8, "UDNumeric", nullptr, 9},
    {D::kSearchDate, K::CheckBox, "Search date", A | T | G, 8, 112, 90, 10},
    {D::kDateEqual, K::RadioButton, "Equal   (=)", A | T | G, 18, 100, 70, 10},
    {D::kDateGreater, K::RadioButton, "Greater (>)", A, 18, 90, 70, 10},
    {D::kDateSmaller, K::RadioButton, "Smaller (<)", A, 18, 80, 70, 10},
    {D::kFromTo, K::RadioButton, "From/to(>=<)", A, 18, 70, 70, 10},
    {D::kFromLabel, K::Static, "from", kStyleText | G, 96, 100, 18, 8},
    {D::kFromDate, K::EntryField, "", E | T | G, 116, 100, 50, 8, "UDDate", nullptr, 10},
    {D::kToLabel, K::Static, "to", kStyleText | G, 96, 88, 18, 8},
    {D::kToDate, K::EntryField, "", E | T | G, 116, 88, 50, 8, "UDDate", nullptr, 10},
    {D::kLayoutText, K::Static, "", kStyleText | G, 116, 76, 60, 8},
    {D::kAccessGroup, K::GroupBox, "File Access", G, 180, 64, 76, 54},
    {D::kLastWrite, K::RadioButton, "Last write", A | T | G, 186, 96, 64, 10},
    {D::kLastAccess, K::RadioButton, "Last Access", A, 186, 86, 64, 10},
    {D::kCreation, K::RadioButton, "Creation", A, 186, 76, 64, 10},
    {D::kCheck83, K::CheckBox, "Check filename is not a DOS 8.3 name", A | T | G, 8, 48, 200, 10},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kReset, K::PushButton, "~Reset", T, 58, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 108, 8, 44, 14},
};

constexpr DialogLayout kLayout{101, "QOB V7.5a Extended search options", 264, 176, kControls};

// These lists serve the enabling and colouring only. Accept names the radio buttons again in its
// CheckedOf calls, so a button added to a set belongs in both places.
constexpr int kSizeRadios[] = {D::kSizeEqual, D::kSizeGreater, D::kSizeSmaller};
constexpr int kDateRadios[] = {D::kDateEqual, D::kDateGreater, D::kDateSmaller, D::kFromTo};
constexpr int kKindRadios[] = {D::kLastWrite, D::kLastAccess, D::kCreation};
constexpr int kCriteriaBoxes[] = {D::kSearchSize, D::kSearchDate, D::kCheck83};

} // namespace

// The date layout is taken once, at construction, and the same copy supplies the blank date and
// the check on Ok. The record and the message service are held by reference and must outlive the
// dialog.
ExtSearchOptionsDialog::ExtSearchOptionsDialog(ExtSearchOptions& options, MessageService& messages,
                                               QWidget* reference)
    : ProgramDialog(kLayout, reference, PlaceMode::CentreOnReference, EntryControlFactory()),
      options_(options), messages_(messages), layout_(DateLayoutFor(LastNationalSettings())) {
    Open();
}

// An id without a line edit gives an empty text instead of a null access.
QString ExtSearchOptionsDialog::Text(int id) const {
    auto* edit = Control<QLineEdit>(id);
    return edit ? edit->text() : QString();
}

// The record keeps its texts in the local 8-bit encoding, so they are converted on the way into
// the field; Accept converts back with LocalText.
void ExtSearchOptionsDialog::SetText(int id, const std::string& text) {
    if (auto* edit = Control<QLineEdit>(id)) edit->setText(QString::fromLocal8Bit(text.c_str()));
}

// The first checked button wins. With none checked the caller's value is returned, so an operator
// in the record is kept instead of becoming 0.
int ExtSearchOptionsDialog::CheckedOf(std::initializer_list<int> radios, int otherwise) const {
    for (int id : radios)
        if (Checked(id)) return id;
    return otherwise;
}

void ExtSearchOptionsDialog::Open() {
    const NationalSettings national = LastNationalSettings();
    Control<QLabel>(kLayoutText)
        ->setText(QString::fromLatin1(
            DateLayoutHint(national.dateOrder, national.dateSeparator).c_str()));
    ShowRecord();
}

// Fills the controls from the record, both at opening and after Reset. The enabling comes last
// because it reads the check marks set here.
void ExtSearchOptionsDialog::ShowRecord() {
    SetChecked(kSearchSize, options_.SizeCheck);
    SetChecked(kSearchDate, options_.DateCheck);
    SetChecked(kCheck83, options_.Check83);
    // The stored operators and the date kind are themselves control ids, so they can be checked
    // directly: a DateOperator of 3002 is kDateFromTo and marks the From/to button. A new operator
    // therefore needs a button with the same number.
    SetChecked(options_.SizeOperator, true);
    SetChecked(options_.DateOperator, true);
    SetChecked(options_.DateKind, true);
    // An empty text leaves its field as it stands, so a text that is to replace the field's
    // content must not be empty.
    if (!options_.SizeText.empty()) SetText(kSizeField, options_.SizeText);
    if (!options_.DateFromText.empty()) SetText(kFromDate, options_.DateFromText);
    if (!options_.DateToText.empty()) SetText(kToDate, options_.DateToText);
    ApplyEnabling();
}

// Works from the controls, not from the record, so it can follow each click before anything is
// stored.
void ExtSearchOptionsDialog::ApplyEnabling() {
    const bool size = Checked(kSearchSize), date = Checked(kSearchDate);
    for (int id : kSizeRadios)
        Enable(id, size);
    for (int id : kDateRadios)
        Enable(id, date);
    for (int id : kKindRadios)
        Enable(id, date);
    // The end date needs both the date criterion and From/to. With From/to chosen, switching
    // Search date off disables the field although the radio button stays marked.
    const bool to = date && Checked(kFromTo);
    Enable(kToDate, to);
    Enable(kToLabel, to);
    for (int id : kCriteriaBoxes)
        CheckBoxColour(this, id);
}

void ExtSearchOptionsDialog::OnControl(int id) {
    // These three operators compare with a single date, so an end date left from From/to is
    // blanked. Going back to From/to starts with a blank end date.
    if (id == kDateEqual || id == kDateGreater || id == kDateSmaller)
        SetText(kToDate, layout_.blank);
    ApplyEnabling();
}

// Collects the controls into a copy, checks the copy and only then replaces the record.
void ExtSearchOptionsDialog::Accept() {
    // What is typed is checked before anything of it is kept: a refused Ok left as it is (the
    // frame closed) keeps the criteria as they were.
    ExtSearchOptions typed = options_;
    typed.SizeCheck = Checked(kSearchSize);
    typed.DateCheck = Checked(kSearchDate);
    typed.Check83 = Checked(kCheck83);
    typed.SizeOperator = CheckedOf({kSizeEqual, kSizeGreater, kSizeSmaller}, options_.SizeOperator);
    typed.DateOperator =
        CheckedOf({kDateEqual, kDateGreater, kDateSmaller, kFromTo}, options_.DateOperator);
    typed.DateKind = CheckedOf({kLastWrite, kLastAccess, kCreation}, options_.DateKind);
    typed.SizeText = LocalText(Text(kSizeField), kSizeTextLimit);
    typed.DateFromText = LocalText(Text(kFromDate), kDateTextLimit);
    typed.DateToText = LocalText(Text(kToDate), kDateTextLimit);
    // With both criteria off, the typed texts are stored unchecked, so a half-typed date does not
    // block Ok. The 8.3 test has no typed value and needs no check.
    if (typed.SizeCheck || typed.DateCheck) {
        const ExtOptionsFault fault = ConfirmExtSearchOptions(typed, layout_);
        if (fault != ExtOptionsFault::None) {
            ShowError(messages_, ExtOptionsFaultText(fault));
            // Returning without accept leaves the dialog open with the typed texts in place, ready
            // to be corrected.
            return;
        }
    }
    options_ = typed;
    accept();
}

// Works on the record at once, unlike Accept: the defaults stay even if the dialog is then closed
// without Ok.
void ExtSearchOptionsDialog::Reset() {
    // The qualifier is needed because the class has a kSizeGreater and a kDateEqual of its own,
    // which would hide the criteria constants here.
    options_.SizeOperator = qob::kSizeGreater;
    options_.DateCheck = 0;
    options_.DateOperator = qob::kDateEqual;
    options_.DateKind = kDateLastWrite;
    options_.SizeValue = 0;
    options_.Check83 = 0;
    options_.SizeCheck = 0;
    options_.DateFromText = layout_.blank;
    options_.DateToText = layout_.blank;
    // This makes the text "0". Like the blank dates above it is not empty, so ShowRecord does
    // overwrite what was typed.
    options_.SizeText.assign(1, '0');
    ShowRecord();
}

// Reset leaves the dialog open; only an Ok that passes the check closes it from here.
void ExtSearchOptionsDialog::OnCommand(int id) {
    if (id == kOk)
        Accept();
    else if (id == kReset)
        Reset();
}

bool RunExtSearchOptionsDialog(QWidget* reference, ExtSearchOptions& options,
                               MessageService& messages) {
    ExtSearchOptionsDialog dialog(options, messages, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
