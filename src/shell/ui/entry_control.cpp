// The entry controls' common insertion paths and the accelerators they keep away.
#include "shell/ui/entry_control.h"

#include "gui/beep.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace qob {

namespace {

constexpr unsigned kErrorAlarmHz = 880;
constexpr unsigned kErrorAlarmMs = 50;

} // namespace

EntryControl::EntryControl(QWidget* parent) : QLineEdit(parent) {}

void EntryControl::ErrorAlarm() {
    Beep(kErrorAlarmHz, kErrorAlarmMs);
}

QString EntryControl::OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

bool EntryControl::IsCharacter(const QKeyEvent& key) {
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

int EntryControl::InsertPosition() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool EntryControl::Fits(const QString& text) const {
    const int kept = static_cast<int>(this->text().size()) -
                     (hasSelectedText() ? static_cast<int>(selectedText().size()) : 0);
    return kept + static_cast<int>(text.size()) <= maxLength();
}

void EntryControl::PasteFrom(QClipboard::Mode mode) {
    if (isReadOnly()) return;
    const QString text = OneLine(QGuiApplication::clipboard()->text(mode));
    if (!text.isEmpty()) InsertText(text);
}

bool EntryControl::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The frame's accelerators are not translated for these fields: every key reaches the
        // field. Help stays on F1, and in a dialog a mnemonic acts with a key the field would
        // only pass on.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool mnemonic =
            (key->modifiers() & Qt::AltModifier) && qobject_cast<QDialog*>(window());
        if (key->key() != Qt::Key_F1 && (!mnemonic || Refuses(*key))) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void EntryControl::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        PasteFrom();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        PasteFrom(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void EntryControl::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Its Paste takes the same way as the paste keys.
    for (QAction* action : menu->actions())
        if (disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
            disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { PasteFrom(); });
    menu->popup(event->globalPos());
}

void EntryControl::dropEvent(QDropEvent* event) {
    if (isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // A drop inserts a copy at the place it is dropped on, by the same rules as typing.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    const QString text = OneLine(event->mimeData()->text());
    if (text.isEmpty() || !InsertText(text)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
}

void EntryControl::inputMethodEvent(QInputMethodEvent* event) {
    // A composed text is inserted as a typed one; a text still being composed is shown as usual.
    if (event->commitString().isEmpty() || !event->preeditString().isEmpty() ||
        event->replacementLength() != 0) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    InsertText(OneLine(event->commitString()));
    event->accept();
}

} // namespace qob
