// The duplicate files dialog.
#include "tools/ui/duplicate_files_dialog.h"

#include "gui/qt_message_service.h"
#include "gui/window_helpers.h"
#include "shell/profile_process.h"
#include "shell/settings.h"
#include "system/config_sys.h"

#include <QListWidget>

#include <algorithm>

namespace qob {
namespace {

using K = ControlKind;
using D = DuplicateFilesDialog;
constexpr unsigned T = kStyleTabStop, G = kStyleGroup, A = kStyleAuto;

// The list starts empty and is filled in Open. It needs the multiple style because several path
// settings can be chosen together.
constexpr ControlLayout kControls[] = {
    {D::kUseValues, K::CheckBox, "Use specified values", A | T | G, 8, 148, 120, 10},
    {D::kSameSize, K::CheckBox, "Files must be of same size", A | T, 8, 134, 140, 10},
    {D::kCompareFiles, K::CheckBox, "Compare files", A | T, 8, 122, 140, 10},
    {D::kMarkInPaths, K::CheckBox, "Mark files located in below pathes in output results listbox",
     A | T, 8, 108, 264, 10},
    {D::kSelectAllPaths, K::CheckBox, "Select all pathes", A | T, 8, 96, 120, 10},
    {D::kPathList, K::ListBox, "", kStyleMultiple | T | G, 8, 24, 264, 70},
    {D::kOk, K::PushButton, "~Ok", kStyleDefault | T | G, 8, 4, 44, 14},
    {D::kClear, K::PushButton, "~Clear", T, 58, 4, 44, 14},
    {D::kHelp, K::PushButton, "~Help", kStyleHelp | T, 108, 4, 44, 14},
};

constexpr DialogLayout kLayout{126, "QOB V7.5a duplicate files", 280, 164, kControls};

// The boxes that Clear unticks. A new check box belongs here as well as in Open and Accept.
constexpr int kCheckBoxes[] = {D::kUseValues, D::kSameSize, D::kCompareFiles, D::kMarkInPaths,
                               D::kSelectAllPaths};

} // namespace

// Nothing is read while the sources are built; each function does its work when the dialog calls
// it.
DuplicateDialogSources
ProgramDuplicateDialogSources(std::function<void(bool on)> setDuplicateMode) {
    DuplicateDialogSources sources;
    sources.setDuplicateMode = std::move(setDuplicateMode);
    // A configuration that cannot be read gives an empty list, so the dialog still opens, with no
    // names to choose.
    sources.settingNames = [] {
        const std::string config = LocateConfigSys(WindowMessages());
        return ReadConfig(config, true, WindowMessages()).value_or(std::vector<std::string>{});
    };
    sources.readChosen = [] { return ProgramSettings().QueryEnvPathItems(); };
    sources.writeChosen = [](const PathItems& items) {
        ProgramSettings().WriteEnvPathItems(items);
    };
    return sources;
}

// The state is kept by reference and must outlive the dialog. The close command is Ok, so closing
// the frame also stores the choices.
DuplicateFilesDialog::DuplicateFilesDialog(DuplicateSearchState& state,
                                           DuplicateDialogSources sources, QWidget* reference)
    : ProgramDialog(kLayout, reference), state_(state), sources_(std::move(sources)) {
    SetCloseCommand(kOk);
    Open();
}

// The names must be in the list before the kept choice can be selected in it, so the list is
// filled first.
void DuplicateFilesDialog::Open() {
    SetChecked(kUseValues, state_.enabled);
    SetChecked(kSameSize, state_.sameSize);
    SetChecked(kCompareFiles, state_.compareContents);
    SetChecked(kMarkInPaths, state_.markInPaths);
    SetChecked(kSelectAllPaths, state_.selectAllPaths);
    // Comparing contents implies equal sizes, so the size box cannot be changed meanwhile.
    Enable(kSameSize, !state_.compareContents);
    CheckBoxColour(this, kUseValues);

    auto* list = Control<QListWidget>(kPathList);
    if (sources_.settingNames)
        for (const std::string& name : sources_.settingNames())
            list->addItem(QString::fromLocal8Bit(name));

    // The kept choice, as far as the list still offers it (a name listed twice can be chosen
    // twice).
    PathItems chosen = sources_.readChosen ? sources_.readChosen() : PathItems{};
    // Emptying all slots first leaves no old name behind the new count.
    state_.pathItems = {};
    // The profile may hold more names than the record has slots; those beyond the last slot are
    // dropped.
    const std::size_t count = std::min(chosen.Entries.size(), state_.pathItems.size());
    for (std::size_t i = 0; i < count; ++i)
        state_.pathItems[i] = chosen.Entries[i];
    state_.pathItemCount = static_cast<std::int16_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const QString name = QString::fromLocal8Bit(chosen.Entries[i]);
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            // Skipping selected rows lets a repeated name reach its next row. With PATH chosen
            // twice and the rows PATH, LIBPATH, PATH, the first pass selects row 0 and the second
            // row 2. A name that matches no row stays in the record until Ok, when Accept rebuilds
            // the choice from the selected rows.
            if (item->text() == name && !item->isSelected()) {
                item->setSelected(true);
                break;
            }
        }
    }
    // Both controls matter just for marking, so they follow that box, as they do later in
    // OnControl.
    Enable(kSelectAllPaths, state_.markInPaths);
    Enable(kPathList, state_.markInPaths);
}

// Passing false also drops rows that were selected by hand.
void DuplicateFilesDialog::SelectAllPaths(bool on) {
    auto* list = Control<QListWidget>(kPathList);
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setSelected(on);
}

void DuplicateFilesDialog::OnControl(int id) {
    switch (id) {
    case kUseValues:
        CheckBoxColour(this, kUseValues);
        state_.enabled = Checked(kUseValues);
        return;
    case kCompareFiles:
        // Comparing contents always means equal sizes.
        SetChecked(kSameSize, Checked(kCompareFiles));
        // Ticking compare sets the size box and locks it. Unticking clears it and gives it back,
        // whatever it held before.
        Enable(kSameSize, !Checked(kCompareFiles));
        return;
    case kMarkInPaths:
        Enable(kSelectAllPaths, Checked(kMarkInPaths));
        Enable(kPathList, Checked(kMarkInPaths));
        return;
    case kSelectAllPaths:
        // The box drives the list and not the reverse: selecting rows by hand leaves the box as it
        // is.
        SelectAllPaths(Checked(kSelectAllPaths));
        return;
    default:
        return;
    }
}

void DuplicateFilesDialog::Accept() {
    state_.enabled = Checked(kUseValues);
    state_.sameSize = Checked(kSameSize);
    state_.compareContents = Checked(kCompareFiles);
    state_.markInPaths = Checked(kMarkInPaths);
    state_.selectAllPaths = Checked(kSelectAllPaths);
    // Called for off as well as on, so that unticking the box ends the duplicate mode in the main
    // window.
    if (sources_.setDuplicateMode) sources_.setDuplicateMode(state_.enabled != 0);

    PathItems chosen;
    auto* list = Control<QListWidget>(kPathList);
    // Stops when kPathItemSlots names are collected; selected rows further down are left out. The
    // copy into the record below relies on this bound, so it must not exceed the record's slots.
    // Rows count even while the list is disabled, which keeps the choice when marking is off.
    for (int row = 0; row < list->count() && chosen.Entries.size() < kPathItemSlots; ++row)
        if (list->item(row)->isSelected())
            chosen.Entries.push_back(LocalText(list->item(row)->text(), kPathItemLength));
    state_.pathItems = {};
    for (std::size_t i = 0; i < chosen.Entries.size(); ++i)
        state_.pathItems[i] = chosen.Entries[i];
    state_.pathItemCount = static_cast<std::int16_t>(chosen.Entries.size());
    // An empty choice is written too, or the names dropped here would return at the next opening.
    if (sources_.writeChosen) sources_.writeChosen(chosen);
    accept();
}

void DuplicateFilesDialog::OnCommand(int id) {
    switch (id) {
    case kOk:
        Accept();
        return;
    case kClear:
        // Only the controls: the record changes on Ok.
        for (int box : kCheckBoxes)
            SetChecked(box, false);
        // The compare box has just been cleared, so nothing holds the size box any longer.
        Enable(kSameSize, true);
        SelectAllPaths(false);
        CheckBoxColour(this, kUseValues);
        return;
    default:
        return;
    }
}

bool RunDuplicateFilesDialog(QWidget* reference, DuplicateSearchState& state,
                             const DuplicateDialogSources& sources) {
    DuplicateFilesDialog dialog(state, sources, reference);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qob
