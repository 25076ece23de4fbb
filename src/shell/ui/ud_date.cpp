// The date entry field.
#include "shell/ui/ud_date.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qob {

namespace {

// Keeps a date template in a line edit and lets digits and pasted text change it only through the
// layout functions. These work on a copy of the text, which is stored with the new cursor place
// only when they accept the input; otherwise the alarm sounds and the field stays as it was. Key
// presses pass the paste, copy and cursor cases first, then Refuses, then digit entry.
bool IsDigitKey(const QKeyEvent& key) {
    const QString text = key.text();
    return EntryControl::IsCharacter(key) && text.size() == 1 && text.at(0) >= QLatin1Char('0') &&
           text.at(0) <= QLatin1Char('9');
}

bool OtherMouseButton(const QMouseEvent& event) {
    return event.button() == Qt::RightButton || event.button() == Qt::MiddleButton;
}

} // namespace

UdDate::UdDate(DateLayout layout, char separator, QWidget* parent)
    : EntryControl(parent), layout_(std::move(layout)), separator_(separator) {
    setMaxLength(kDateTextLength);
    setText(QString::fromLatin1(layout_.blank.c_str()));
    setCursorPosition(0);
}

bool UdDate::Refuses(const QKeyEvent& key) const {
    // Tested before the switch because Ctrl+Insert and Shift+Insert can match these too, and
    // Insert is refused below.
    if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Copy)) return false;
    switch (key.key()) {
    // Named here because Return, for one, brings a carriage return as its text, which the last
    // line would refuse.
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    case Qt::Key_Delete:
    case Qt::Key_Insert:
        return true;
    default:
        break;
    }
    if (IsDigitKey(key)) {
        std::string text = this->text().toLatin1().toStdString();
        // A trial on a copy: the result is thrown away and only its success counts.
        return !TypeDateDigit(layout_, text, InsertPosition(), key.text().at(0).toLatin1());
    }
    // Every other key that brings a character (also with Ctrl: the editing keys that would cut
    // into the template) is refused; keys without one move the cursor and pass on.
    return !key.text().isEmpty();
}

bool UdDate::TypeDigit(char digit) {
    std::string text = this->text().toLatin1().toStdString();
    std::optional<int> cursor = TypeDateDigit(layout_, text, InsertPosition(), digit);
    if (!cursor) {
        ErrorAlarm();
        return false;
    }
    setText(QString::fromLatin1(text.c_str()));
    // Must follow setText, which puts the cursor at the end.
    setCursorPosition(*cursor);
    return true;
}

void UdDate::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteFrom();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // Moves left as the left key does; nothing is deleted.
        QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        // A made-up left key, so that MoveCursor sees the direction and passes on an event the
        // base class understands.
        MoveCursor(&left);
        return;
    }
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        MoveCursor(event);
        return;
    }
    if (Refuses(*event)) {
        ErrorAlarm();
        return;
    }
    if (IsDigitKey(*event)) {
        TypeDigit(event->text().at(0).toLatin1());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// Steps over a separator with two moves: in a layout like 12-34-5678, left from 3 lands on 1 and
// right from 1 lands on 3, never stopping at 2.
void UdDate::MoveCursor(QKeyEvent* event) {
    const int at = cursorPosition();
    const bool left = event->key() == Qt::Key_Left;
    // The positions beside a separator of the day-first and month-first layouts, whatever the
    // order of this field.
    if ((left && (at == 3 || at == 6)) || (!left && (at == 1 || at == 4)))
        QLineEdit::keyPressEvent(event);
    QLineEdit::keyPressEvent(event);
}

bool UdDate::InsertText(const QString& text) {
    std::string work = this->text().toLatin1().toStdString();
    std::optional<int> cursor =
        TypeDateText(layout_, work, InsertPosition(), text.toLatin1().toStdString(), separator_);
    // The two encodings agree only for plain ASCII, so a pasted text with an accented letter is
    // refused even if the layout accepted the rest.
    if (!cursor || text.toLatin1() != text.toUtf8()) {
        ErrorAlarm();
        return false;
    }
    setText(QString::fromLatin1(work.c_str()));
    setCursorPosition(*cursor);
    return true;
}

void UdDate::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After the base class, which may select the whole text on entry by Tab; placing the cursor
    // also clears that selection.
    setCursorPosition(0);
}

void UdDate::mousePressEvent(QMouseEvent* event) {
    if (OtherMouseButton(*event)) {
        ErrorAlarm();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void UdDate::mouseReleaseEvent(QMouseEvent* event) {
    if (OtherMouseButton(*event)) {
        ErrorAlarm();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
    // A left click does not choose a place: on release the cursor returns to the start, ready for
    // the first digit.
    if (event->button() == Qt::LeftButton) setCursorPosition(0);
}

void UdDate::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OtherMouseButton(*event)) {
        ErrorAlarm();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void UdDate::contextMenuEvent(QContextMenuEvent* event) {
    // No pop-up menu: the button itself was refused.
    event->accept();
}

} // namespace qob
