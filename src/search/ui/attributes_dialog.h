// The file attributes dialog (dialog 109): for each of read-only, hidden, system and archive
// whether it must be set, must be clear or does not matter, and whether the attributes are
// tested at all.
#pragma once

#include "gui/program_dialog.h"
#include "search/search_criteria.h"

namespace qob {

class AttributesDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kUseAttributes = 11000;
    static constexpr int kReadOnly = 11001;
    static constexpr int kHidden = 11002;
    static constexpr int kSystem = 11003;
    static constexpr int kArchive = 11004;
    static constexpr int kChooseText = 11005;
    static constexpr int kOk = 11006;
    static constexpr int kClear = 11007;
    static constexpr int kCancel = 11008;
    static constexpr int kHelp = 11009;

    AttributesDialog(AttributeFilter& filter, QWidget* reference);

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    AttributeFilter& filter_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok.
bool RunAttributesDialog(QWidget* reference, AttributeFilter& filter);

} // namespace qob
