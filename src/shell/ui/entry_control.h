// The common part of the program's entry controls (UDNumeric, UDDate, UDHex): a one-line entry
// field that takes only what the class allows. Typed characters, pasted text (the paste keys,
// the context menu, the middle button), dropped and composed text all go through the class's
// one insertion check; what it refuses sounds the error alarm and changes nothing. While one of
// them has the focus the window's accelerators do not act: the keys reach the field.
#pragma once

#include <QClipboard>
#include <QLineEdit>

namespace qob {

class EntryControl : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryControl(QWidget* parent = nullptr);

    // The error alarm of a refused key or text.
    static void ErrorAlarm();
    // A text brought in from outside on one line: each line break (CR LF, LF or CR) a blank.
    static QString OneLine(QString text);
    // A key that brings a character: a printable text, without Ctrl or Meta.
    static bool IsCharacter(const QKeyEvent& key);

protected:
    // Inserts the text at the cursor (over the selection) when the class allows all of it and
    // answers true; otherwise sounds the error alarm, changes nothing and answers false.
    virtual bool InsertText(const QString& text) = 0;
    // Whether the class refuses the key (a dialog's mnemonic then does not act either).
    virtual bool Refuses(const QKeyEvent& key) const = 0;

    // Where an insertion goes: the start of the selection, else the cursor.
    int InsertPosition() const;
    // Whether the text, replacing the selection, stays within the text limit.
    bool Fits(const QString& text) const;
    // The clipboard's text through InsertText.
    void PasteFrom(QClipboard::Mode mode = QClipboard::Clipboard);

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

} // namespace qob
