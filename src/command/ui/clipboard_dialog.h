// The clipboard dialog (dialog 106, modeless): shows the clipboard's text in an editable field,
// follows the clipboard's changes when asked, keeps the user's version of the text while it is
// closed, and puts all of it or a selection (at most 1000 characters) into the main window's
// search text field as string 1.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"
#include "shell/client_data_records.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLineEdit;

namespace qob {

class MessageService;
class LimitedTextEdit;

struct ClipboardDialogServices {
    // Lets the user pick the text field's font; true when one was picked (font then holds it).
    std::function<bool(FontAttrs& font, QWidget* owner)> chooseFont;
};

// The font choice of the standard font dialog (SetFont).
bool ChooseFontWithDialog(FontAttrs& font, QWidget* owner);

class ClipboardDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kFollow = 8000;
    static constexpr int kUseQuit = 8001;
    static constexpr int kCount = 8003;
    static constexpr int kCancel = 8004;
    static constexpr int kText = 8005;
    static constexpr int kUse = 8010;
    static constexpr int kHelp = 8011;
    static constexpr int kFont = 8012;
    // Most characters read from the clipboard, most the field holds (the user may type one
    // more), and most that are taken as a search string.
    static constexpr int kTextLimit = 10000;
    static constexpr int kFieldLimit = 10001;
    static constexpr int kTakeLimit = 1000;

    // string1Window holds the main window's search text field (1003); slot 0 of text tells
    // whether string 1 is in hexadecimal mode.
    ClipboardDialog(ClipboardPattern& pattern, const TextSearchSpec& text, QWidget* string1Window,
                    MessageService& messages, ClipboardDialogServices services, QWidget* reference);
    ~ClipboardDialog() override;

    // The main window's command: reads the clipboard (a failure is reported), shows its text
    // unless the user's version is kept, which is then kept as the dialog's text.
    void OpenFromCommand();
    // Reads the clipboard's text into the record (at most kTextLimit characters); false when
    // it holds no text, reported with a box when report is set.
    bool LoadClipboard(bool report);
    // Puts the record's text into the field.
    void ShowText();
    // Takes the selection (or the first kTakeLimit characters) as string 1; false when it
    // cannot be taken (the reason shown).
    bool TakePattern();

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;
    void changeEvent(QEvent* event) override;

private:
    void KeepUsersText();
    void FollowClipboard(bool on);
    void ClipboardChanged();
    QLineEdit* SearchField() const;

    ClipboardPattern& pattern_;
    const TextSearchSpec& text_;
    QPointer<QWidget> string1Window_;
    MessageService& messages_;
    ClipboardDialogServices services_;
    LimitedTextEdit* field_ = nullptr;
    // The text this dialog put into the search field, while it may still be there.
    std::optional<QString> putText_;
};

} // namespace qob
