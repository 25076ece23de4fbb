// The search text strings 2-5 dialog.
#include "search/ui/text_strings_dialog.h"

#include "gui/control_lookup.h"
#include "gui/window_helpers.h"
#include "shell/settings_readers.h"
#include "shell/ui/entry_control_factory.h"
#include "system/message_service.h"
#include "system/text_utils.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace qob {

namespace {

using K = ControlKind;
using D = TextStringsDialog;
// Edits search strings 2 to 5, held in slots 1 to 4 of a TextSearchSpec. The dialog works on
// work_, a copy of the caller's record: field and box changes update the copy and the enabling of
// the slot's controls, and Ok reads every control of the four slots again before copying them to
// spec_. String 1 is slot 0 and has its controls in another window, string1Window_; Ok takes its
// values from there, and Reset clears them there. The meta characters are reloaded on opening
// because the slot refreshes and the legend depend on them.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto, X = kStyleText,
                   E = kStyleAutoScroll | kStyleMargin;
constexpr char kLegendFont[] = "8.Courier";

// Slot n is labelled "String n+1". The four slot blocks repeat the same controls 38 units apart
// (176, 138, 100, 62 for the row of boxes), so a change to one block has to be made in all four.
constexpr ControlLayout kControls[] = {
    {D::kLegend1, K::Static, "", X | G, 8, 246, 392, 8, nullptr, kLegendFont},
    {D::kLegend2, K::Static, "", X | G, 8, 238, 392, 8, nullptr, kLegendFont},
    {D::kLegend3, K::Static, "", X | G, 8, 230, 392, 8, nullptr, kLegendFont},
    {D::kLegend4, K::Static, "", X | G, 8, 222, 392, 8, nullptr, kLegendFont},
    {D::kExplanation1, K::Static,
     "Enter as many text strings to search for as you wish and connect them with ", X | G, 8, 208,
     392, 8},
    {D::kExplanation2, K::Static, "\"AND\" or \"OR\". \"NOT\" gives negation (OR not,  AND not).",
     X | G, 8, 200, 392, 8},
    {D::AndId(1), K::RadioButton, "AND", A | T | G, 8, 176, 36, 10},
    {D::OrId(1), K::RadioButton, "OR", A, 46, 176, 30, 10},
    {D::NotId(1), K::CheckBox, "NOT", A | T | G, 80, 176, 36, 10},
    {D::CaseId(1), K::CheckBox, "Case sensitive?", A | T, 120, 176, 80, 10},
    {D::AllId(1), K::CheckBox, "All", A | T, 202, 176, 30, 10},
    {D::WordId(1), K::CheckBox, "Word?", A | T, 234, 176, 44, 10},
    {D::HexId(1), K::CheckBox, "Hex?", A | T, 280, 176, 34, 10},
    {D::RegexId(1), K::CheckBox, "Regular expr.?", A | T, 316, 176, 76, 10},
    {-1, K::Static, "String 2:", X | G, 8, 164, 44, 8},
    {D::SearchId(1), K::EntryField, "", E | T | G, 56, 164, 336, 8, "UDHex", nullptr, 259},
    {-1, K::Static, "search/repl.", X | G, 8, 154, 46, 8},
    {D::ReplaceId(1), K::EntryField, "", E | T | G, 56, 154, 336, 8, "UDHex", nullptr, 259},
    {D::AndId(2), K::RadioButton, "AND", A | T | G, 8, 138, 36, 10},
    {D::OrId(2), K::RadioButton, "OR", A, 46, 138, 30, 10},
    {D::NotId(2), K::CheckBox, "NOT", A | T | G, 80, 138, 36, 10},
    {D::CaseId(2), K::CheckBox, "Case sensitive?", A | T, 120, 138, 80, 10},
    {D::AllId(2), K::CheckBox, "All", A | T, 202, 138, 30, 10},
    {D::WordId(2), K::CheckBox, "Word?", A | T, 234, 138, 44, 10},
    {D::HexId(2), K::CheckBox, "Hex?", A | T, 280, 138, 34, 10},
    {D::RegexId(2), K::CheckBox, "Regular expr.?", A | T, 316, 138, 76, 10},
    {-1, K::Static, "String 3:", X | G, 8, 126, 44, 8},
    {D::SearchId(2), K::EntryField, "", E | T | G, 56, 126, 336, 8, "UDHex", nullptr, 259},
    {-1, K::Static, "search/repl.", X | G, 8, 116, 46, 8},
    {D::ReplaceId(2), K::EntryField, "", E | T | G, 56, 116, 336, 8, "UDHex", nullptr, 259},
    {D::AndId(3), K::RadioButton, "AND", A | T | G, 8, 100, 36, 10},
    {D::OrId(3), K::RadioButton, "OR", A, 46, 100, 30, 10},
    {D::NotId(3), K::CheckBox, "NOT", A | T | G, 80, 100, 36, 10},
    {D::CaseId(3), K::CheckBox, "Case sensitive?", A | T, 120, 100, 80, 10},
    {D::AllId(3), K::CheckBox, "All", A | T, 202, 100, 30, 10},
    {D::WordId(3), K::CheckBox, "Word?", A | T, 234, 100, 44, 10},
    {D::HexId(3), K::CheckBox, "Hex?", A | T, 280, 100, 34, 10},
    {D::RegexId(3), K::CheckBox, "Regular expr.?", A | T, 316, 100, 76, 10},
    {-1, K::Static, "String 4:", X | G, 8, 88, 44, 8},
    {D::SearchId(3), K::EntryField, "", E | T | G, 56, 88, 336, 8, "UDHex", nullptr, 259},
    {-1, K::Static, "search/repl.", X | G, 8, 78, 46, 8},
    {D::ReplaceId(3), K::EntryField, "", E | T | G, 56, 78, 336, 8, "UDHex", nullptr, 259},
    {D::AndId(4), K::RadioButton, "AND", A | T | G, 8, 62, 36, 10},
    {D::OrId(4), K::RadioButton, "OR", A, 46, 62, 30, 10},
    {D::NotId(4), K::CheckBox, "NOT", A | T | G, 80, 62, 36, 10},
    {D::CaseId(4), K::CheckBox, "Case sensitive?", A | T, 120, 62, 80, 10},
    {D::AllId(4), K::CheckBox, "All", A | T, 202, 62, 30, 10},
    {D::WordId(4), K::CheckBox, "Word?", A | T, 234, 62, 44, 10},
    {D::HexId(4), K::CheckBox, "Hex?", A | T, 280, 62, 34, 10},
    {D::RegexId(4), K::CheckBox, "Regular expr.?", A | T, 316, 62, 76, 10},
    {-1, K::Static, "String 5:", X | G, 8, 50, 44, 8},
    {D::SearchId(4), K::EntryField, "", E | T | G, 56, 50, 336, 8, "UDHex", nullptr, 259},
    {-1, K::Static, "search/repl.", X | G, 8, 40, 46, 8},
    {D::ReplaceId(4), K::EntryField, "", E | T | G, 56, 40, 336, 8, "UDHex", nullptr, 259},
    {D::kUseValues, K::CheckBox, "Use selected values", A | T | G, 8, 24, 120, 10},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 6, 44, 14},
    {D::kReset, K::PushButton, "~Reset", T, 56, 6, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 104, 6, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 152, 6, 44, 14},
};

constexpr DialogLayout kLayout{115, "QOB V7.5a search text strings 2 - 5", 400, 258, kControls};

// String 1's controls on the main window.
constexpr int kString1Text = 1003;
constexpr int kString1Replace = 1044;
constexpr int kString1Case = 1013;
constexpr int kString1Word = 1009;
constexpr int kString1Hex = 1048;
constexpr int kString1Not = 1030;
constexpr int kString1All = 1008;
constexpr int kString1Regex = 1031;

// The slot (1 to 4) of a control of this dialog, 0 for none.
int SlotOfControl(int id) {
    // Starts at 1 because slot 0, string 1, has no controls in this dialog. A result of 0 can
    // therefore mean that the id belongs to no slot.
    for (int slot = 1; slot < kSlotCount; ++slot)
        for (int own : {D::NotId(slot), D::CaseId(slot), D::AndId(slot), D::OrId(slot),
                        D::AllId(slot), D::WordId(slot), D::SearchId(slot), D::RegexId(slot),
                        D::ReplaceId(slot), D::HexId(slot)})
            if (own == id) return slot;
    return 0;
}

// Makes a %s argument from one character. For '\0' the string's c_str() reads as empty, so an
// unset meta character prints as nothing.
std::string One(char c) {
    return std::string(1, c);
}

} // namespace

// Builds the four legend rows. The cells are padded by hand to line up in the fixed-width legend
// font, so a longer label in one row needs the same widening in the others. The last two rows fill
// their spare cell with a blank.
std::array<std::string, 4> TextStringsDialog::LegendLines(const MetaCharSet& m) {
    return {FormatText("Alpha   | %s | ASCII        | %s |     Alphanum | %s | Wildcard | %s | "
                       "Escape | %s |",
                       One(m.Alpha).c_str(), One(m.Asci).c_str(), One(m.AlphaNum).c_str(),
                       One(m.WildCard).c_str(), One(m.Escape).c_str()),
            FormatText("Numeric | %s | Not ASCII    | %s | Not Alphanum | %s | Joker    | %s |",
                       One(m.Numeric).c_str(), One(m.NotAsci).c_str(), One(m.NotAlphaNum).c_str(),
                       One(m.Joker).c_str()),
            FormatText("Start l.| %s | Start repeat | %s | Start range  | %s |          | %s |",
                       One(m.StartOfLine).c_str(), One(m.StartRepeat).c_str(),
                       One(m.StartBracket).c_str(), " "),
            FormatText("End line| %s | End repeat   | %s | End range    | %s |          | %s |",
                       One(m.EndOfLine).c_str(), One(m.EndRepeat).c_str(),
                       One(m.EndBracket).c_str(), " ")};
}

TextStringsDialog::TextStringsDialog(TextSearchSpec& spec, MetaCharSet& meta,
                                     const Settings& settings, MessageService& messages,
                                     QWidget* string1Window, bool stringsExcluded,
                                     QWidget* reference)
    : ProgramDialog(kLayout, reference, PlaceMode::CentreOnReference,
                    EntryControlFactory([this](int id) {
                        // Tells the entry control whether its slot is hexadecimal, reading work_
                        // at the time of the call. The base class is initialised before work_, so
                        // this function must not be called until work_ has been built. An id
                        // outside the slots maps to 0 and gets the answer for string 1.
                        return work_.Slots[static_cast<size_t>(SlotOfControl(id))].Hex != 0;
                    })),
      spec_(spec), meta_(meta), messages_(messages), string1Window_(string1Window), work_(spec) {
    SetCloseCommand(kCancel);
    // Must come before the legend and the slot refreshes below, which use meta_. The caller's set
    // is replaced here, and a later Cancel does not restore it.
    ReadMetaChars(settings, meta_);
    meta_.Loaded = 1;
    const std::array<std::string, 4> legend = LegendLines(meta_);
    const int legendIds[] = {kLegend1, kLegend2, kLegend3, kLegend4};
    for (size_t k = 0; k < legend.size(); ++k)
        Control<QLabel>(legendIds[k])->setText(QString::fromLocal8Bit(legend[k].c_str()));

    for (int slot = 1; slot < kSlotCount; ++slot) {
        // With strings excluded, slots 1 to 4 lose their texts in the working copy before they are
        // shown. The caller's record keeps its texts unless the user presses Ok, which copies the
        // emptied slots over them.
        if (stringsExcluded) {
            StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
            s.Text.clear();
            s.ReplaceText.clear();
            RefreshSlotText(work_, slot, meta_);
        }
        // Shown before the signals are connected, so that filling the fields does not count as
        // typing.
        ShowSlot(slot);
        connect(Control<QLineEdit>(SearchId(slot)), &QLineEdit::textChanged, this,
                [this, slot] { SearchTextChanged(slot); });
        connect(Control<QLineEdit>(ReplaceId(slot)), &QLineEdit::textChanged, this,
                [this, slot] { ReplaceTextChanged(slot); });
        // The search field stays disabled afterwards, because ApplySlotEnabling does not touch it.
        if (stringsExcluded) Enable(SearchId(slot), false);
    }
    SetChecked(kUseValues, work_.UseSelectedValues);
    CheckBoxColour(this, kUseValues);
}

QString TextStringsDialog::Text(int id) const {
    // A missing control reads as an empty text; SetText likewise skips one.
    auto* edit = Control<QLineEdit>(id);
    return edit ? edit->text() : QString();
}

void TextStringsDialog::SetText(int id, const std::string& text) {
    if (auto* edit = Control<QLineEdit>(id)) edit->setText(QString::fromLocal8Bit(text.c_str()));
}

// Copies a slot from work_ to its controls, boxes first and fields second, then sets the enabling.
// RefreshSlotText must already have run if the slot's texts were changed.
void TextStringsDialog::ShowSlot(int slot) {
    const StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
    SetChecked(s.AndSelected ? AndId(slot) : OrId(slot), true);
    SetChecked(NotId(slot), s.Not);
    // A hexadecimal slot is stored with Case on, yet its box is shown clear. With Hex = 1 and Case
    // = 1 the box is unticked, and Accept gets Case back as 0 or 1, which is 1.
    SetChecked(CaseId(slot), s.Case && !s.Hex);
    SetChecked(AllId(slot), s.All);
    SetChecked(WordId(slot), s.Word);
    SetChecked(HexId(slot), s.Hex);
    SetChecked(RegexId(slot), s.Regex);
    {
        // The fields show the slot; their change notifications would read it back unchanged.
        const QSignalBlocker search(Control<QLineEdit>(SearchId(slot)));
        const QSignalBlocker replace(Control<QLineEdit>(ReplaceId(slot)));
        SetText(SearchId(slot), s.Text);
        SetText(ReplaceId(slot), s.ReplaceText);
    }
    // Needed as an explicit call because the blocked signals above do not lead to one.
    ApplySlotEnabling(slot);
}

// Everything but the search field follows InUse; the search field is left alone so that an unused
// slot can still be typed into. The loop first enables all the others, and then the exclusions are
// taken away: Hex shuts out Case and Regex, and a ticked Case or Regex shuts out Hex.
void TextStringsDialog::ApplySlotEnabling(int slot) {
    const StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
    const bool inUse = s.InUse != 0;
    for (int id : {AndId(slot), OrId(slot), NotId(slot), CaseId(slot), AllId(slot), WordId(slot),
                   HexId(slot), RegexId(slot), ReplaceId(slot)})
        Enable(id, inUse);
    if (!inUse) return;
    if (s.Hex) {
        Enable(CaseId(slot), false);
        Enable(RegexId(slot), false);
    } else if (Checked(CaseId(slot)) || Checked(RegexId(slot))) {
        Enable(HexId(slot), false);
    }
}

// Takes both fields into the slot, refreshes what is derived from them, and then redoes the
// enabling. The order matters because ApplySlotEnabling reads InUse from the slot.
void TextStringsDialog::SearchTextChanged(int slot) {
    StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
    s.Text = LocalText(Text(SearchId(slot)), kStringLimit);
    s.ReplaceText = LocalText(Text(ReplaceId(slot)), kStringLimit);
    RefreshSlotText(work_, slot, meta_);
    ApplySlotEnabling(slot);
}

void TextStringsDialog::ReplaceTextChanged(int slot) {
    work_.Slots[static_cast<size_t>(slot)].ReplaceText =
        LocalText(Text(ReplaceId(slot)), kStringLimit);
    // The replace text has no part in the enabling, so the controls are not updated here.
    RefreshSlotReplace(work_, slot);
}

// Converts both texts of a slot when its Hex box changes and puts the results back into the
// fields.
void TextStringsDialog::HexChanged(int slot) {
    StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
    const bool on = Checked(HexId(slot));
    // The slot is brought up to date with the fields first, so the conversion works on what the
    // user sees.
    s.Text = LocalText(Text(SearchId(slot)), kStringLimit);
    s.ReplaceText = LocalText(Text(ReplaceId(slot)), kStringLimit);
    ToggleSlotHex(work_, slot, on, meta_);
    // The rewritten texts go back into the fields (their notifications take them again); a
    // text of 130 or more characters is cut to the field's 259 hexadecimal digits.
    const std::string text = s.Text, replace = s.ReplaceText;
    // Setting this field runs SearchTextChanged, which reloads s.ReplaceText from the replace
    // field, still unconverted at that point. The local copies taken above keep the converted
    // replace text for the next line.
    SetText(SearchId(slot), text);
    SetText(ReplaceId(slot), replace);
    // The Case box ends up clear in both directions, whether Hex was switched on or off, while the
    // Regex box is taken from the slot as ToggleSlotHex left it.
    SetChecked(CaseId(slot), false);
    SetChecked(RegexId(slot), s.Regex != 0);
    ApplySlotEnabling(slot);
}

// Handles the boxes that affect other controls or derived data. AND, OR, NOT, All and Word need
// nothing at this point, since Accept reads them from the controls.
void TextStringsDialog::OnControl(int id) {
    if (id == kUseValues) {
        CheckBoxColour(this, kUseValues);
        return;
    }
    const int slot = SlotOfControl(id);
    if (!slot) return;
    StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
    if (id == HexId(slot)) {
        HexChanged(slot);
    } else if (id == CaseId(slot)) {
        s.Case = Checked(id);
        ApplySlotEnabling(slot);
    } else if (id == RegexId(slot)) {
        s.Regex = Checked(id);
        // The anchors depend on whether the text is a regular expression, so they are worked out
        // again after s.Regex has its new value.
        RefreshSlotAnchors(work_, slot, meta_);
        ApplySlotEnabling(slot);
    }
}

// No window, or no such box in it, counts as unticked.
bool TextStringsDialog::String1Checked(int id) const {
    auto* box = string1Window_ ? FindControl<QCheckBox>(string1Window_, id) : nullptr;
    return box && box->isChecked();
}

// Reads string 1 from the other window straight into spec_, not into work_. Accept therefore calls
// it after the last check that can refuse. If the window or either text field is missing, slot 0
// keeps its values.
void TextStringsDialog::TakeString1() {
    if (!string1Window_) return;
    StringSlot& s = spec_.Slots[0];
    auto* text = FindControl<QLineEdit>(string1Window_, kString1Text);
    auto* replace = FindControl<QLineEdit>(string1Window_, kString1Replace);
    if (!text || !replace) return;
    s.Hex = String1Checked(kString1Hex);
    // A hexadecimal string is compared byte for byte: its Case stays on.
    s.Case = String1Checked(kString1Case) || s.Hex;
    s.All = String1Checked(kString1All);
    s.Not = String1Checked(kString1Not);
    s.Word = String1Checked(kString1Word);
    s.Regex = String1Checked(kString1Regex);
    s.Text = LocalText(text->text(), kString1Limit);
    s.ReplaceText = LocalText(replace->text(), kString1Limit);
    // Comes last, when the flags and both texts of slot 0 are in place.
    RefreshSlotText(spec_, 0, meta_);
}

// Reads slots 1 to 4 afresh from the controls, checks them, and then changes the caller's record.
void TextStringsDialog::Accept() {
    for (int slot = 1; slot < kSlotCount; ++slot) {
        StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
        const bool andOn = Checked(AndId(slot));
        // Link is 1 for AND and 2 for OR. OR is the result whenever the AND button is not ticked,
        // so exactly one of AndSelected and OrSelected is set.
        s.Link = andOn ? 1 : 2;
        s.AndSelected = andOn;
        s.OrSelected = !andOn;
        s.Hex = Checked(HexId(slot));
        // Depends on s.Hex from the line above: a hexadecimal slot gets Case on even though its
        // Case box is clear.
        s.Case = Checked(CaseId(slot)) || s.Hex;
        s.All = Checked(AllId(slot));
        s.Not = Checked(NotId(slot));
        s.Word = Checked(WordId(slot));
        s.Regex = Checked(RegexId(slot));
        s.Text = LocalText(Text(SearchId(slot)), kStringLimit);
        s.ReplaceText = LocalText(Text(ReplaceId(slot)), kStringLimit);
        RefreshSlotText(work_, slot, meta_);
    }
    work_.UseSelectedValues = Checked(kUseValues);
    // The check is skipped when the values are not to be used. If it refuses, the dialog stays
    // open and spec_ is still untouched, though work_ already holds the new values.
    if (work_.UseSelectedValues && !CheckReplaceLoop(work_, 1, kSlotCount, messages_)) return;
    TakeString1();
    // Slots 1 to 4 are copied one by one because slot 0 of work_ dates from the opening of the
    // dialog; assigning the whole of work_ would undo TakeString1.
    for (int slot = 1; slot < kSlotCount; ++slot)
        spec_.Slots[static_cast<size_t>(slot)] = work_.Slots[static_cast<size_t>(slot)];
    spec_.UseSelectedValues = work_.UseSelectedValues;
    accept();
}

// Returns strings 2 to 5 to empty texts joined by OR in the working copy, where Cancel can still
// drop the change. String 1 is cleared in the record and its window immediately, so Cancel does
// not bring it back.
void TextStringsDialog::Reset() {
    for (int slot = 1; slot < kSlotCount; ++slot) {
        StringSlot& s = work_.Slots[static_cast<size_t>(slot)];
        s.Case = s.Word = s.Hex = s.Not = s.All = s.Regex = 0;
        s.AndSelected = 0;
        s.OrSelected = 1;
        s.Text.clear();
        s.ReplaceText.clear();
        // Refreshed before ShowSlot, which enables the controls by the slot's InUse.
        RefreshSlotText(work_, slot, meta_);
        ShowSlot(slot);
    }
    // String 1 is reset on the main window at once: its boxes and the record's flags, then its
    // two fields, whose change notifications refresh the slot there.
    StringSlot& s0 = spec_.Slots[0];
    // The flags go first, so that they are already off when clearing the fields sends out change
    // notifications.
    s0.Case = s0.Word = s0.Hex = s0.Not = s0.All = s0.Regex = 0;
    if (string1Window_) {
        for (int id :
             {kString1Case, kString1Word, kString1Hex, kString1Not, kString1All, kString1Regex})
            if (auto* box = FindControl<QCheckBox>(string1Window_, id)) box->setChecked(false);
        for (int id : {kString1Text, kString1Replace})
            if (auto* edit = FindControl<QLineEdit>(string1Window_, id)) edit->clear();
    }
    // Cleared here too, because without a string 1 window there are no notifications to do it.
    s0.Text.clear();
    s0.ReplaceText.clear();
    RefreshSlotText(spec_, 0, meta_);
    // This unticks the box alone; UseSelectedValues follows when Accept reads it.
    SetChecked(kUseValues, false);
    CheckBoxColour(this, kUseValues);
}

// Reset leaves the dialog open, and so does an Ok that Accept refuses.
void TextStringsDialog::OnCommand(int id) {
    if (id == kOk)
        Accept();
    else if (id == kReset)
        Reset();
    else if (id == kCancel)
        done(Rejected);
}

bool RunTextStringsDialog(QWidget* reference, TextSearchSpec& spec, MetaCharSet& meta,
                          const Settings& settings, MessageService& messages,
                          QWidget* string1Window, bool stringsExcluded) {
    // The dialog keeps references to spec, meta and messages and a plain pointer to string1Window,
    // so all of them must last until exec() returns.
    TextStringsDialog dialog(spec, meta, settings, messages, string1Window, stringsExcluded,
                             reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
