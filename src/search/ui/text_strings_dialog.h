// The search text strings 2-5 dialog (dialog 115): four more search strings, each with its
// replacement, joined to the condition with AND or OR, each with NOT, Case sensitive, All, Word,
// Hex and Regular expression, and the legend of the pattern meta characters. String 1 stays on
// the main window: the dialog reads and resets its controls there. Strings 2-5 as edited are
// kept when the dialog is confirmed.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"
#include "shell/settings.h"

namespace qob {

class MessageService;

class TextStringsDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kLegend1 = 17000;
    static constexpr int kLegend2 = 17001;
    static constexpr int kExplanation1 = 17002;
    static constexpr int kExplanation2 = 17003;
    static constexpr int kOk = 17041;
    static constexpr int kCancel = 17042;
    static constexpr int kReset = 17043;
    static constexpr int kUseValues = 17044;
    static constexpr int kHelp = 17045;
    static constexpr int kLegend3 = 17054;
    static constexpr int kLegend4 = 17055;
    // The controls of the string in slot 1 to 4 (strings 2 to 5).
    static constexpr int NotId(int slot) { return 17008 + slot; }
    static constexpr int CaseId(int slot) { return 17012 + slot; }
    static constexpr int AndId(int slot) { return 17016 + slot; }
    static constexpr int OrId(int slot) { return 17020 + slot; }
    static constexpr int AllId(int slot) { return 17024 + slot; }
    static constexpr int WordId(int slot) { return 17028 + slot; }
    static constexpr int SearchId(int slot) { return 17032 + slot; }
    static constexpr int RegexId(int slot) { return 17036 + slot; }
    static constexpr int ReplaceId(int slot) { return 17045 + slot; }
    static constexpr int HexId(int slot) { return 17055 + slot; }

    // string1Window holds string 1's controls (the main window's ids); stringsExcluded: the
    // duplicate or extremes search is on, which a content search does not combine with.
    TextStringsDialog(TextSearchSpec& spec, MetaCharSet& meta, const Settings& settings,
                      MessageService& messages, QWidget* string1Window, bool stringsExcluded,
                      QWidget* reference);

    // The four legend lines of the meta characters.
    static std::array<std::string, 4> LegendLines(const MetaCharSet& meta);

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    void ShowSlot(int slot);
    void ApplySlotEnabling(int slot);
    void SearchTextChanged(int slot);
    void ReplaceTextChanged(int slot);
    void HexChanged(int slot);
    void TakeString1();
    void Accept();
    void Reset();
    QString Text(int id) const;
    void SetText(int id, const std::string& text);
    bool String1Checked(int id) const;

    TextSearchSpec& spec_;
    MetaCharSet& meta_;
    MessageService& messages_;
    QWidget* string1Window_;
    // Strings 2-5 as the dialog shows them; the record takes them with Ok.
    TextSearchSpec work_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok.
bool RunTextStringsDialog(QWidget* reference, TextSearchSpec& spec, MetaCharSet& meta,
                          const Settings& settings, MessageService& messages,
                          QWidget* string1Window, bool stringsExcluded);

} // namespace qob
