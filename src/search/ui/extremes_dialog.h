// The extremes dialog (dialog 128): whether the next file search lists only the N oldest, most
// recent, smallest or largest of the files it finds, and N.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"

#include <functional>

namespace qob {

class ExtremesDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 27000;
    static constexpr int kCancel = 27001;
    static constexpr int kHelp = 27002;
    static constexpr int kCount = 27003;
    static constexpr int kOldest = 27006;
    static constexpr int kMostRecent = 27008;
    static constexpr int kSmallest = 27010;
    static constexpr int kLargest = 27011;
    static constexpr int kUseValues = 27012;
    static constexpr int kDateSize = 27015;

    // openDateSize opens the size and date dialog over this one (its "~Date/Size" button).
    ExtremesDialog(ExtremesOptions& options, std::function<void()> openDateSize,
                   QWidget* reference);

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    ExtremesOptions& options_;
    std::function<void()> openDateSize_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok. The
// caller then refreshes the criteria marks and the duplicate mode by UseExtremes.
bool RunExtremesDialog(QWidget* reference, ExtremesOptions& options,
                       const std::function<void()>& openDateSize);

} // namespace qob
