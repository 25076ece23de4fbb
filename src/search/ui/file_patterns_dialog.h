// The file patterns 2-5 dialog (dialog 105): up to four more DOS patterns a name may match, in
// use while "Accept above file patterns" is ticked and one of them is filled in.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"

namespace qob {

class FilePatternsDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kPattern2 = 7000;
    static constexpr int kPattern5 = 7002;
    static constexpr int kPattern4 = 7003;
    static constexpr int kPattern3 = 7004;
    static constexpr int kHint = 7009;
    static constexpr int kAccept = 7013;
    static constexpr int kOk = 7014;
    static constexpr int kClear = 7015;
    static constexpr int kHelp = 7016;

    FilePatternsDialog(FilePatternSet& patterns, QWidget* reference);

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    // The check box usable while a field is filled in. The record's UsePatterns follows the
    // fields and the box when Ok stores them (closing the frame keeps the record as it was).
    void FollowFields();
    bool AnyPattern() const;

    FilePatternSet& patterns_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok.
bool RunFilePatternsDialog(QWidget* reference, FilePatternSet& patterns);

} // namespace qob
