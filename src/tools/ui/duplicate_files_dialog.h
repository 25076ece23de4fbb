// The duplicate files dialog (dialog 126): whether the next search looks for files that share a
// name, and whether they must also share the size or the contents; and which path settings of
// CONFIG.SYS (PATH, LIBPATH ...) the listed files are marked as in or not in.
#pragma once

#include "gui/program_dialog.h"
#include "shell/client_data_records.h"
#include "shell/settings_types.h"

#include <functional>
#include <string>
#include <vector>

namespace qob {

// Where the dialog reads the path-setting names it offers and keeps the chosen ones.
struct DuplicateDialogSources {
    // The names of the path-like settings of CONFIG.SYS, read anew.
    std::function<std::vector<std::string>()> settingNames;
    // The chosen names kept in the profile ("EnvPathItems"), and their writing.
    std::function<PathItems()> readChosen;
    std::function<void(const PathItems&)> writeChosen;
    // The main window's duplicate mode, switched by the record's enabled on Ok (the search
    // strings are cleared and locked while the duplicate search is on).
    std::function<void(bool on)> setDuplicateMode;
};

// The program's: CONFIG.SYS of the boot drive and the program's profile; setDuplicateMode is
// the main window's.
DuplicateDialogSources ProgramDuplicateDialogSources(std::function<void(bool on)> setDuplicateMode);

class DuplicateFilesDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kSameSize = 25000;
    static constexpr int kCompareFiles = 25001;
    static constexpr int kOk = 25002;
    static constexpr int kUseValues = 25003;
    static constexpr int kClear = 25004;
    static constexpr int kHelp = 25005;
    static constexpr int kPathList = 25006;
    static constexpr int kMarkInPaths = 25007;
    static constexpr int kSelectAllPaths = 25008;

    DuplicateFilesDialog(DuplicateSearchState& state, DuplicateDialogSources sources,
                         QWidget* reference);

protected:
    void OnCommand(int id) override;
    void OnControl(int id) override;

private:
    void Open();
    void SelectAllPaths(bool on);
    void Accept();

    DuplicateSearchState& state_;
    DuplicateDialogSources sources_;
};

// Runs the dialog modally over the reference window; true when it was closed with Ok (closing
// its frame counts as Ok), the duplicate mode then switched by state.enabled.
bool RunDuplicateFilesDialog(QWidget* reference, DuplicateSearchState& state,
                             const DuplicateDialogSources& sources);

} // namespace qob
