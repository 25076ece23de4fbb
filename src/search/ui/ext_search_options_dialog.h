// The extended search options dialog (dialog 101): the size criterion (equal, greater or smaller
// than a number of bytes), the date criterion (equal, after, before or between dates typed in
// the national order, of the last write, the last access or the creation) and the test for names
// that break the DOS 8.3 rule.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"
#include "system/national_dates.h"

namespace qob {

class MessageService;

class ExtSearchOptionsDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kFromTo = kDateFromTo; // 3002
    static constexpr int kToDate = 3003;
    static constexpr int kCheck83 = 3004;
    static constexpr int kSearchDate = 3005;
    static constexpr int kSizeSmaller = 3007;
    static constexpr int kSizeGreater = 3008;
    static constexpr int kDateSmaller = 3009;
    static constexpr int kDateEqual = 3010;
    static constexpr int kDateGreater = 3011;
    static constexpr int kSizeEqual = 3013;
    static constexpr int kLayoutText = 3014;
    static constexpr int kSizeLabel = 3015;
    static constexpr int kFromLabel = 3016;
    static constexpr int kToLabel = 3017;
    static constexpr int kAccessGroup = 3018;
    static constexpr int kSizeField = 3020;
    static constexpr int kFromDate = 3021;
    static constexpr int kOk = 3022;
    static constexpr int kSearchSize = 3023;
    static constexpr int kReset = 3024;
    static constexpr int kHelp = 3025;
    static constexpr int kLastWrite = 3027;
    static constexpr int kLastAccess = 3028;
    static constexpr int kCreation = 3029;

    // The date fields and the layout text follow the national settings as last read.
    ExtSearchOptionsDialog(ExtSearchOptions& options, MessageService& messages, QWidget* reference);

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    void Open();
    void ShowRecord();
    void ApplyEnabling();
    void Accept();
    void Reset();
    int CheckedOf(std::initializer_list<int> radios, int otherwise) const;
    QString Text(int id) const;
    void SetText(int id, const std::string& text);

    ExtSearchOptions& options_;
    MessageService& messages_;
    DateLayout layout_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok.
bool RunExtSearchOptionsDialog(QWidget* reference, ExtSearchOptions& options,
                               MessageService& messages);

} // namespace qob
