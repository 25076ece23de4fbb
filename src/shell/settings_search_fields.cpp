// The main window's search fields in the settings profile.
#include "shell/settings_search_fields.h"

#include <algorithm>

#include "system/message_service.h"

namespace qob {

namespace {

// Moves the search fields between the main window's data and the profile. Saving joins the
// selected drives into one string of fixed-length items and stores the path history with the index
// of the current path; restoring splits the string and looks the index up again. Empty stored
// texts leave the caller's fields as they were, whereas drive selection and the two switches are
// always set.
constexpr std::size_t kDriveItemLength = 5;

// Needs an exact match of the whole item text. A saved drive that is no longer in the list is
// skipped silently.
void SelectItem(DriveList& drives, const std::string& text) {
    for (int i = 0; i < drives.Count(); ++i) {
        if (drives.At(i).Text == text) {
            drives.SetSelected(i, true);
            return;
        }
    }
}

std::string DrivePath(char letter, const std::string& path) {
    return std::string(1, letter) + ":\\" + path;
}

} // namespace

void RestoreSearchFields(const Settings& settings, SearchInputs& inputs, StringSlot& string1,
                         SearchPathHistory& history, std::int32_t& showIcons,
                         std::int32_t& wpsFolder) {
    if (std::string pattern = settings.QueryDosPattern(); !pattern.empty())
        inputs.Pattern = pattern.substr(0, kPatternLimit);

    PathItems stored = settings.QueryPathItems();
    std::vector<std::string> entries = history.Entries();
    // Stored paths go behind those already in the history. The list is then read back from the
    // history, so the index is checked against what it actually holds.
    entries.insert(entries.end(), stored.Entries.begin(), stored.Entries.end());
    history.SetEntries(std::move(entries));
    const std::vector<std::string>& list = history.Entries();
    // Index -1 means no current path was saved, and the search path is then left alone.
    if (stored.Index >= 0 && static_cast<std::size_t>(stored.Index) < list.size()) {
        const std::string& entry = list[static_cast<std::size_t>(stored.Index)];
        if (!entry.empty())
            inputs.SearchPath = PickSearchPath(entry, inputs.Drives).substr(0, kSearchPathLimit);
    }

    if (std::string text = settings.QuerySearchText(); !text.empty()) string1.Text = text;
    if (std::string text = settings.QueryReplaceText(); !text.empty()) string1.ReplaceText = text;

    // Clearing first makes the selection exactly the stored one. With nothing stored, no drive
    // stays selected.
    for (int i = 0; i < inputs.Drives.Count(); ++i)
        inputs.Drives.SetSelected(i, false);
    std::string drives = settings.QueryDrives();
    // A 10-character string gives the items at 0 and 5. Item texts of another length would be
    // split in the wrong places.
    for (std::size_t at = 0; at < drives.size(); at += kDriveItemLength)
        SelectItem(inputs.Drives, drives.substr(at, kDriveItemLength));

    showIcons = settings.QueryIcons() != 0 ? 1 : 0;
    wpsFolder = settings.QueryWpsFolder() != 0 ? 1 : 0;
}

void SaveSearchFields(const Settings& settings, const SearchInputs& inputs,
                      const StringSlot& string1, SearchPathHistory& history, std::int32_t showIcons,
                      std::int32_t wpsFolder, MessageService& messages) {
    // Lives until the function returns, so it spans all the writes below.
    Profile::WriteBatch batch(settings.profile());
    settings.WriteDosPattern(inputs.Pattern);
    // Has to run before the entries are copied below, so that the saved list and index reflect
    // what it does to the history.
    history.StoreSearchPath(inputs.SearchPath, inputs.Drives, messages);
    settings.WriteSearchText(string1.Text);
    settings.WriteReplaceText(string1.ReplaceText);
    settings.WriteIcons(showIcons);
    settings.WriteWpsFolder(wpsFolder);

    std::string drives;
    // -1 both starts the walk and ends it, and first is kept because the current path is built on
    // that drive.
    int first = inputs.Drives.NextSelectedDrive(-1);
    for (int i = first; i != -1; i = inputs.Drives.NextSelectedDrive(i))
        drives += inputs.Drives.At(i).Text;
    settings.WriteDrives(drives);

    PathItems items;
    items.Index = -1;
    const std::vector<std::string>& list = history.Entries();
    items.Entries.assign(list.begin(), list.begin() + std::min(list.size(), kPathItemSlots));
    if (first != -1) {
        std::string current = DrivePath(inputs.Drives.LetterAt(first), inputs.SearchPath);
        auto it = std::find(items.Entries.begin(), items.Entries.end(), current);
        // Only the entries that fit the slots are searched, so a saved index always points into
        // the saved list. Otherwise it stays -1.
        if (it != items.Entries.end())
            items.Index = static_cast<std::int16_t>(it - items.Entries.begin());
    }
    settings.WritePathItems(items);
}

} // namespace qob
