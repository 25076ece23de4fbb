// The About dialog (dialog 100): the program's title and version under its icon, which grows
// into place once, the first time the dialog is painted in a run; "~Ok!" and closing the frame
// close it.
#pragma once

#include "gui/program_dialog.h"

#include <cstdint>

namespace qob {

class AboutDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 1;
    static constexpr int kPicture = 10001;
    static constexpr int kTitle = 10002;
    static constexpr int kVersion = 10003;

    // animated: the record that tells whether the animation has run (set once it has);
    // reference: the window the dialog is placed over.
    AboutDialog(std::int32_t& animated, QWidget* reference = nullptr);

protected:
    void OnCommand(int id) override;
    void showEvent(QShowEvent* event) override;

private:
    std::int32_t& animated_;
    int step_ = 0;
};

} // namespace qob
