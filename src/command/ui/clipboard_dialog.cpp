// The clipboard dialog.
#include "command/ui/clipboard_dialog.h"

#include "gui/bitmap_fonts.h"
#include "gui/control_lookup.h"
#include "gui/fonts.h"
#include "gui/set_font.h"
#include "gui/window_helpers.h"
#include "shell/ui/entry_control.h"
#include "system/message_service.h"
#include "system/text_utils.h"
#include "system/window_services.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace qob {

// The text field of at most a given number of characters: typing, pasting and dropping beyond
// it are refused and reported.
class LimitedTextEdit : public QPlainTextEdit {
public:
    LimitedTextEdit(int limit, QWidget* parent) : QPlainTextEdit(parent), limit_(limit) {}
    std::function<void()> limitReached;

protected:
    // Checks the limit before the key reaches the editor. Keys that add nothing, such as arrows,
    // Backspace and Ctrl shortcuts, pass through; a paste key passes too, because
    // insertFromMimeData checks the whole pasted text.
    void keyPressEvent(QKeyEvent* event) override {
        const bool newline = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool character = !event->text().isEmpty() &&
                               (event->text().at(0).isPrint() || event->key() == Qt::Key_Tab) &&
                               !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if ((newline || character) && !event->matches(QKeySequence::Paste) && !Fits(1)) {
            if (limitReached) limitReached();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    // Qt sends both pasted and dropped content through here. Text that does not fit is refused as
    // a whole, not cut to the space left.
    void insertFromMimeData(const QMimeData* source) override {
        if (source->hasText() && !Fits(static_cast<int>(source->text().size()))) {
            if (limitReached) limitReached();
            return;
        }
        QPlainTextEdit::insertFromMimeData(source);
    }

private:
    // The selection is subtracted because the new text replaces it: in a full field of 10001
    // characters with 3 selected, 9998 are kept, so up to 3 can be added.
    bool Fits(int added) const {
        const QTextCursor cursor = textCursor();
        const int kept = static_cast<int>(toPlainText().size()) -
                         (cursor.selectionEnd() - cursor.selectionStart());
        return kept + added <= limit_;
    }

    int limit_;
};

namespace {

using K = ControlKind;
using D = ClipboardDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, X = kStyleText;

constexpr ControlLayout kControls[] = {
    {8006, K::Static, "Use the contents of the clipboard as search pattern within a File.", X | G,
     8, 188, 364, 8},
    {8007, K::Static,
     "If you accept the dialog, QOB V7.5a uses the selected contents as search argument.", X | G, 8,
     179, 364, 8},
    {8008, K::Static,
     "You can select the text you want to use as search pattern.  If you don't, the first ", X | G,
     8, 170, 364, 8},
    {D::kCount, K::Static, "", X | G, 8, 161, 22, 8},
    {8009, K::Static, "bytes are taken.", X | G, 32, 161, 100, 8},
    {D::kText, K::MultiLineEntry, "", T | G, 8, 44, 364, 112},
    {D::kFollow, K::CheckBox, "Update display when clipboard changes", kStyleAuto | T | G, 8, 28,
     200, 10},
    {D::kUseQuit, K::PushButton, "Use+Quit!", kStyleDefault | T | G, 8, 8, 52, 14},
    {D::kUse, K::PushButton, "Use!", T, 64, 8, 52, 14},
    {D::kCancel, K::PushButton, "~Cancel", T, 120, 8, 52, 14},
    {D::kFont, K::PushButton, "~Font", T, 176, 8, 52, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 232, 8, 52, 14},
};

constexpr DialogLayout kLayout{106, "QOB V7.5a Clipboard", 380, 200, kControls};

// The one clipboard viewer of the process.
QPointer<QObject> clipboardViewer;

} // namespace

bool ChooseFontWithDialog(FontAttrs& font, QWidget* owner) {
    return SetFont(owner, font, 0) == 0;
}

ClipboardDialog::ClipboardDialog(ClipboardPattern& pattern, const TextSearchSpec& text,
                                 QWidget* string1Window, MessageService& messages,
                                 ClipboardDialogServices services, QWidget* reference)
    : ProgramDialog(kLayout, reference, PlaceMode::CentreOnReference,
                    [](const ControlLayout& entry, QWidget* parent) -> QWidget* {
                        // Only the text field gets a control of its own kind; for the other
                        // entries null leaves the choice to ProgramDialog.
                        if (entry.id != D::kText) return nullptr;
                        return new LimitedTextEdit(D::kFieldLimit, parent);
                    }),
      pattern_(pattern), text_(text), string1Window_(string1Window), messages_(messages),
      services_(std::move(services)) {
    SetCloseCommand(kCancel);
    // LimitedTextEdit has no Q_OBJECT macro, so qobject_cast cannot find it and dynamic_cast is
    // needed. The factory above makes this control, so the result is used without a test.
    field_ = dynamic_cast<LimitedTextEdit*>(Control<QPlainTextEdit>(kText));
    field_->limitReached = [this] {
        ShowError(messages_, FormatText("Textlimit % i characters reached. Keystroke not accepted.",
                                        kFieldLimit));
    };
    Control<QLabel>(kCount)->setText(QString::number(kTakeLimit));
    SetChecked(kFollow, pattern_.followClipboard);
    // The font is worked out once per record; later dialogs take the stored one, including a font
    // the user picked.
    if (!pattern_.fontReady) {
        // Helv of 10 points from the display's fonts (the default font when it has none).
        QFont helv = font();
        CreateBitmapFont(helv, 2, 1, 0);
        pattern_.textFont = AttrsFromFont(helv);
        pattern_.fontReady = 1;
    }
    field_->setFont(FontFromAttrs(pattern_.textFont));
    if (pattern_.followClipboard) FollowClipboard(true);
    // An edited text is tested first, so the clipboard is not read over it. If the clipboard has
    // no text, the record's text is shown; the failure stays silent because OpenFromCommand
    // reports it.
    if (!pattern_.edited && LoadClipboard(false))
        ShowText();
    else
        field_->setPlainText(QString::fromLocal8Bit(pattern_.text.c_str()));
    Enable(kUseQuit, pattern_.useQuitEnabled != 0);
    Enable(kUse, pattern_.useEnabled != 0);
}

ClipboardDialog::~ClipboardDialog() {
    // Only the dialog that holds the viewer's place gives it up; another dialog's place stays
    // untouched.
    if (clipboardViewer == this) FollowClipboard(false);
}

// The field is looked up at each use, and the guarded pointer turns null when the main window is
// destroyed, so callers must expect null.
QLineEdit* ClipboardDialog::SearchField() const {
    return string1Window_ ? FindControl<QLineEdit>(string1Window_, 1003) : nullptr;
}

// The record changes only after all checks have passed, so a failed read leaves the earlier text
// in place.
bool ClipboardDialog::LoadClipboard(bool report) {
    const QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const char* failure = nullptr;
    if (!clipboard)
        failure = "Can't open clipboard (someone else is using it).\n";
    else if (!data || !data->hasText())
        failure = "Contents in clipboard are not in text format !\n";
    else if (data->text().isEmpty())
        failure = "No data in clipboard\n";
    if (failure) {
        if (report) ShowError(messages_, failure);
        return false;
    }
    const QString text = data->text().left(kTextLimit);
    pattern_.text = text.toLocal8Bit().toStdString();
    // The length counts characters of the QString, not bytes of the converted text, which can be
    // longer. At most 10000 fits easily in 16 bits.
    pattern_.textLength = static_cast<std::uint16_t>(text.size());
    pattern_.clipboardFormat = 1;
    return true;
}

void ClipboardDialog::ShowText() {
    field_->clear();
    field_->setPlainText(QString::fromLocal8Bit(pattern_.text.c_str()).left(kFieldLimit));
}

// Copies the field into the record and marks it as edited, which stops the constructor and
// OpenFromCommand from showing the clipboard's text over it.
void ClipboardDialog::KeepUsersText() {
    const QString text = field_->toPlainText().left(kFieldLimit);
    pattern_.text = text.toLocal8Bit().toStdString();
    pattern_.textLength = static_cast<std::uint16_t>(text.size());
    pattern_.edited = 1;
}

void ClipboardDialog::OpenFromCommand() {
    // LoadClipboard has by now put the clipboard's text into the record. When the user's version
    // is to be kept, KeepUsersText writes the field's text back over it; after a failed read the
    // field is kept in the same way.
    if (LoadClipboard(true) && !pattern_.edited)
        ShowText();
    else
        KeepUsersText();
}

bool ClipboardDialog::TakePattern() {
    const QTextCursor cursor = field_->textCursor();
    const QString all = field_->toPlainText();
    // Without a selection the text is cut to the limit: of 5000 characters the first 1000 are
    // taken. A selection is not cut; one of 1200 characters is refused below with a message.
    int start = 0, length = std::min(static_cast<int>(all.size()), kTakeLimit);
    if (cursor.hasSelection()) {
        start = cursor.selectionStart();
        length = cursor.selectionEnd() - start;
    }
    if (length > kTakeLimit) {
        ShowError(messages_, FormatText("Only %i characters can be selected!\n", kTakeLimit));
        return false;
    }
    // The selection on one line, as the search field takes a pasted text.
    const QString taken = EntryControl::OneLine(all.mid(start, length));
    if (text_.Slots[0].Hex) {
        ShowError(messages_,
                  "To use text from the clipboard, you must switch off the hex search mode.");
        return false;
    }
    QLineEdit* field = SearchField();
    if (!field) return false;
    field->clear();
    field->setText(taken);
    // Read back from the field rather than copied from taken, since a line edit may shorten what
    // it is given; Cancel later compares the field with exactly this text.
    putText_ = field->text();
    return true;
}

// Takes or gives up the single viewer's place. Switching on twice is harmless: the test for this
// dialog returns before a second connect, which would make each change arrive twice.
void ClipboardDialog::FollowClipboard(bool on) {
    QClipboard* clipboard = QApplication::clipboard();
    if (!on) {
        if (clipboardViewer == this) {
            disconnect(clipboard, &QClipboard::dataChanged, this, nullptr);
            clipboardViewer = nullptr;
        }
        return;
    }
    if (clipboardViewer && clipboardViewer != this) {
        ShowError(messages_, "There is already a clipboard viewer installed!");
        return;
    }
    if (clipboardViewer == this) return;
    clipboardViewer = this;
    connect(clipboard, &QClipboard::dataChanged, this, &ClipboardDialog::ClipboardChanged);
}

void ClipboardDialog::ClipboardChanged() {
    // A new clipboard content outranks the user's edits. The mark is cleared even when the content
    // is not text; the field then keeps what it shows.
    pattern_.edited = 0;
    if (LoadClipboard(false)) ShowText();
}

void ClipboardDialog::OnControl(int id) {
    if (id != kFollow) return;
    pattern_.followClipboard = Checked(kFollow);
    FollowClipboard(pattern_.followClipboard != 0);
}

void ClipboardDialog::OnCommand(int id) {
    switch (id) {
    case kUseQuit:
        if (!pattern_.useQuitEnabled) return;
        TakePattern();
        done(Accepted);
        // Cleared after done, because hiding the dialog can deactivate it and changeEvent would
        // then mark the text as edited again. The next opening thus shows the clipboard's text.
        pattern_.edited = 0;
        return;
    case kUse:
        if (!pattern_.useEnabled) return;
        // The text counts as the user's from here on, so opening the dialog again by the command
        // keeps it instead of showing the clipboard.
        pattern_.edited = 1;
        TakePattern();
        return;
    case kCancel: {
        pattern_.text.clear();
        pattern_.textLength = 0;
        pattern_.edited = 0;
        // The search text goes only when it is what this dialog put there.
        QLineEdit* field = SearchField();
        if (pattern_.useQuitEnabled && pattern_.useEnabled && field && putText_ &&
            field->text() == *putText_)
            field->clear();
        // The dialog object can be shown again, so the remembered text is dropped; otherwise a
        // later Cancel could clear an equal text that it did not put there.
        putText_.reset();
        done(Rejected);
        return;
    }
    case kFont:
        if (services_.chooseFont && services_.chooseFont(pattern_.textFont, this))
            field_->setFont(FontFromAttrs(pattern_.textFont));
        return;
    default:
        return;
    }
}

void ClipboardDialog::changeEvent(QEvent* event) {
    ProgramDialog::changeEvent(event);
    // Activation changes of a hidden dialog are ignored, so they neither store the field nor mark
    // it as edited.
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    if (isActiveWindow()) {
        // A search may have switched the Use buttons meanwhile.
        Enable(kUseQuit, pattern_.useQuitEnabled != 0);
        Enable(kUse, pattern_.useEnabled != 0);
    } else {
        // Leaving the window stores the field's text, so what was typed is in the record without a
        // button being pressed.
        KeepUsersText();
    }
}

} // namespace qob
