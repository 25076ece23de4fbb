// The whole-number entry field.
#include "shell/ui/ud_numeric.h"

#include <QKeyEvent>

namespace qob {

// Accepts digits, and a minus sign at position 0. Allowed judges a character by the position it
// would take; Refuses applies it to a typed key, InsertText to a whole text before any of it is
// inserted.
UdNumeric::UdNumeric(QWidget* parent) : EntryControl(parent) {}

bool UdNumeric::Allowed(QChar c, int position) const {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c == QLatin1Char('-') && position == 0);
}

bool UdNumeric::Refuses(const QKeyEvent& key) const {
    if (key.matches(QKeySequence::Paste)) return false; // its text decides
    if (key.key() == Qt::Key_Space) return true;
    return IsCharacter(key) && !Allowed(key.text().at(0), InsertPosition());
}

void UdNumeric::keyPressEvent(QKeyEvent* event) {
    if (Refuses(*event)) {
        ErrorAlarm();
        return;
    }
    if (IsCharacter(*event)) {
        InsertText(event->text());
        return;
    }
    EntryControl::keyPressEvent(event);
}

bool UdNumeric::InsertText(const QString& text) {
    const int at = InsertPosition();
    for (int i = 0; i < text.size(); ++i) {
        // At insert position 0 the text "-12" passes; at position 3 its minus would stand at 3, so
        // nothing is inserted.
        if (!Allowed(text.at(i), at + i)) {
            ErrorAlarm();
            return false;
        }
    }
    if (!Fits(text)) {
        ErrorAlarm();
        return false;
    }
    insert(text);
    return true;
}

} // namespace qob
