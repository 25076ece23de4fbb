// The search text entry field with its hexadecimal mode.
#include "shell/ui/ud_hex.h"

#include "gui/fonts.h"

#include <QKeyEvent>

namespace qob {

namespace {

// Filters what enters the field while hexadecimal mode is on. keyPressEvent turns refused keys
// away with an alarm and sends characters through InsertText, which tests the whole text before
// inserting it. With the mode off, keys go on to EntryControl.
bool HexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

UdHex::UdHex(std::function<bool()> hexMode, QWidget* parent)
    : EntryControl(parent), hexMode_(std::move(hexMode)) {
    setFont(FontFromNameSize(QStringLiteral("10.System Monospaced")));
}

bool UdHex::Refuses(const QKeyEvent& key) const {
    // A paste key says nothing about the text it brings, so it is not judged by its own character.
    if (!HexMode() || key.matches(QKeySequence::Paste)) return false;
    if (key.key() == Qt::Key_Space) return true;
    return IsCharacter(key) && !HexDigit(key.text().at(0));
}

void UdHex::keyPressEvent(QKeyEvent* event) {
    if (Refuses(*event)) {
        ErrorAlarm();
        return;
    }
    if (HexMode() && IsCharacter(*event)) {
        InsertText(event->text());
        return;
    }
    EntryControl::keyPressEvent(event);
}

bool UdHex::InsertText(const QString& text) {
    bool allowed = Fits(text);
    // One wrong character refuses the whole text: "12G4" inserts nothing.
    if (allowed && HexMode())
        for (QChar c : text)
            allowed = allowed && HexDigit(c);
    if (!allowed) {
        ErrorAlarm();
        return false;
    }
    insert(text);
    return true;
}

} // namespace qob
