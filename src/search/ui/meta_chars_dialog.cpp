// The meta characters dialog.
#include "search/ui/meta_chars_dialog.h"

#include "gui/window_helpers.h"
#include "search/criteria_checks.h"
#include "shell/settings_readers.h"
#include "system/message_service.h"

#include <QLineEdit>

#include <iterator>
#include <string_view>

namespace qob {

namespace {

using K = ControlKind;
using D = MetaCharsDialog;
// Lets the user edit the fifteen meta characters, one per entry field. Opening reloads them from
// the settings into the caller's MetaCharSet and shows them. Ok gathers the fields into a separate
// copy, checks that copy as a whole, and then updates the record and the settings. Two parallel
// tables drive both directions: kFields gives the control and kMetaCharFields gives the record
// member and the settings key, matched by index.
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, X = kStyleText,
                   E = kStyleAutoScroll | kStyleMargin;

constexpr char kFont[] = "10.System Monospaced";

// Each character's label (no id of its own) and its one-character field.
constexpr ControlLayout kControls[] = {
    {-1, K::Static, "Enter chars having special meanings (meta characters)", X | G, 8, 186, 230, 8},
    {-1, K::Static, "in text searches. The escape character escapes them,", X | G, 8, 177, 230, 8},
    {-1, K::Static, "giving them their original meaning.", X | G, 8, 168, 230, 8},
    {-1, K::Static, "Escape character", X | G, 8, 150, 86, 8},
    {D::kEscape, K::EntryField, "", E | T | G, 96, 150, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Joker (matches n chars)", X | G, 8, 138, 86, 8},
    {D::kJoker, K::EntryField, "", E | T | G, 96, 138, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Any character", X | G, 8, 126, 86, 8},
    {D::kWildCard, K::EntryField, "", E | T | G, 96, 126, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Alpha", X | G, 8, 114, 86, 8},
    {D::kAlpha, K::EntryField, "", E | T | G, 96, 114, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Numeric character", X | G, 8, 102, 86, 8},
    {D::kNumeric, K::EntryField, "", E | T | G, 96, 102, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Alphanumeric", X | G, 8, 90, 86, 8},
    {D::kAlphaNum, K::EntryField, "", E | T | G, 96, 90, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Not alphanumeric", X | G, 8, 78, 86, 8},
    {D::kNotAlphaNum, K::EntryField, "", E | T | G, 96, 78, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "ASCII", X | G, 8, 66, 86, 8},
    {D::kAsci, K::EntryField, "", E | T | G, 96, 66, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Not ASCII", X | G, 128, 150, 86, 8},
    {D::kNotAsci, K::EntryField, "", E | T | G, 216, 150, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "At start of line", X | G, 128, 138, 86, 8},
    {D::kStartOfLine, K::EntryField, "", E | T | G, 216, 138, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "At end   of line", X | G, 128, 126, 86, 8},
    {D::kEndOfLine, K::EntryField, "", E | T | G, 216, 126, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Start range", X | G, 128, 114, 86, 8},
    {D::kStartBracket, K::EntryField, "", E | T | G, 216, 114, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "End range", X | G, 128, 102, 86, 8},
    {D::kEndBracket, K::EntryField, "", E | T | G, 216, 102, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "Start repeat", X | G, 128, 90, 86, 8},
    {D::kStartRepeat, K::EntryField, "", E | T | G, 216, 90, 12, 8, nullptr, kFont, 1},
    {-1, K::Static, "End repeat", X | G, 128, 78, 86, 8},
    {D::kEndRepeat, K::EntryField, "", E | T | G, 216, 78, 12, 8, nullptr, kFont, 1},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 8, 44, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 58, 8, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 108, 8, 44, 14},
};

constexpr DialogLayout kLayout{116, "QOB V7.5a Define regular expression special characters", 246,
                               200, kControls};

// The field of each meta character, in the record's order (criteria_checks.h).
constexpr int kFields[15] = {D::kEscape,     D::kJoker,       D::kWildCard,    D::kNumeric,
                             D::kAlpha,      D::kAlphaNum,    D::kNotAlphaNum, D::kAsci,
                             D::kNotAsci,    D::kStartOfLine, D::kEndOfLine,   D::kStartBracket,
                             D::kEndBracket, D::kStartRepeat, D::kEndRepeat};

} // namespace

// The caller's meta is overwritten from the settings as soon as the dialog is built, so its
// earlier contents are gone even if the user then cancels. Both meta and messages are held by
// reference and must outlive the dialog, while settings_ is a member of its own, built from the
// argument.
MetaCharsDialog::MetaCharsDialog(MetaCharSet& meta, const Settings& settings,
                                 MessageService& messages, QWidget* reference)
    : ProgramDialog(kLayout, reference), meta_(meta), settings_(settings), messages_(messages) {
    SetCloseCommand(kCancel);
    ReadMetaChars(settings_, meta_);
    meta_.Loaded = 1;
    // Entry k of kFields must name the control for entry k of kMetaCharFields. Reordering one
    // table alone would show and store characters under the wrong meaning.
    for (size_t k = 0; k < std::size(kFields); ++k) {
        // A '\0' stands for no character and is shown as an empty field.
        const char c = meta_.*(kMetaCharFields[k].field);
        Control<QLineEdit>(kFields[k])->setText(c ? QString::fromLocal8Bit(&c, 1) : QString());
    }
}

// Works on a copy so that a refused set leaves meta_ and the settings as they were. The dialog
// then stays open with the typed text still in the fields, ready to be corrected.
void MetaCharsDialog::Accept() {
    // Each meaning needs one character of its own; a character the field cannot hold in one
    // byte counts as none.
    MetaCharSet typed = meta_;
    for (size_t k = 0; k < std::size(kFields); ++k) {
        const std::string text = LocalText(Control<QLineEdit>(kFields[k])->text(), 2);
        // A field with "*" gives size 1 and stores '*'; an empty field gives size 0 and stores
        // '\0', as does a text that comes out as two bytes.
        typed.*(kMetaCharFields[k].field) = text.size() == 1 ? text[0] : '\0';
    }
    // The check needs the complete set, because a clash is between two fields; it therefore runs
    // after the loop and before anything is stored.
    if (!MetaCharsUnequivocal(typed)) {
        ShowError(messages_, kMetaCharsRefused);
        return;
    }
    meta_ = typed;
    meta_.Loaded = 1;
    // The values come from meta_, already updated above, so the record and the settings receive
    // the same fifteen characters.
    for (const MetaCharField& field : kMetaCharFields)
        settings_.WriteMetaChar(field.key, meta_.*(field.field));
    accept();
}

void MetaCharsDialog::OnCommand(int id) {
    // Accept closes the dialog itself, and just when the characters pass; Cancel closes it without
    // a check.
    if (id == kOk)
        Accept();
    else if (id == kCancel)
        done(Rejected);
}

bool RunMetaCharsDialog(QWidget* reference, MetaCharSet& meta, const Settings& settings,
                        MessageService& messages) {
    MetaCharsDialog dialog(meta, settings, messages, reference);
    // A false result still leaves meta reloaded from the settings, because the constructor has
    // done that.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
