// The main window's search fields in the settings profile.
#include "shell/settings_search_fields.h"

#include <algorithm>

#include "system/message_service.h"

namespace qob {

namespace {

constexpr std::size_t kHistoryLimit = 100;
constexpr std::size_t kDriveItemLength = 5;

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

}  // namespace

void RestoreSearchFields(const Settings& settings, SearchInputs& inputs, StringSlot& string1,
                         SearchFieldExtras& extras) {
    if (std::string pattern = settings.QueryDosPattern(); !pattern.empty())
        inputs.Pattern = pattern.substr(0, kPatternLimit);

    PathItems stored = settings.QueryPathItems();
    for (const std::string& entry : stored.Entries) extras.pathHistory.push_back(entry);
    if (stored.Index >= 0 &&
        static_cast<std::size_t>(stored.Index) < extras.pathHistory.size()) {
        const std::string& entry = extras.pathHistory[static_cast<std::size_t>(stored.Index)];
        if (!entry.empty()) {
            inputs.Drives.SelectDrive(DriveItemText(entry[0]));
            inputs.SearchPath = entry.size() > 3 ? entry.substr(3, kSearchPathLimit) : "";
        }
    }

    if (std::string text = settings.QuerySearchText(); !text.empty()) string1.Text = text;
    if (std::string text = settings.QueryReplaceText(); !text.empty()) string1.ReplaceText = text;

    for (int i = 0; i < inputs.Drives.Count(); ++i) inputs.Drives.SetSelected(i, false);
    std::string drives = settings.QueryDrives();
    for (std::size_t at = 0; at < drives.size(); at += kDriveItemLength)
        SelectItem(inputs.Drives, drives.substr(at, kDriveItemLength));

    extras.showIcons = settings.QueryIcons() != 0 ? 1 : 0;
    extras.wpsFolder = settings.QueryWpsFolder() != 0 ? 1 : 0;
}

void StorePathInHistory(const SearchInputs& inputs, std::vector<std::string>& history,
                        MessageService* messages) {
    if (inputs.SearchPath.empty()) return;
    int selected = inputs.Drives.SelectedCount();
    if (selected == 0) {
        if (messages)
            ShowError(*messages,
                      "You didn't specify a drive to search on. The searchpath will be stored if "
                      "you select a drive from the drives listbox.");
        return;
    }
    if (selected > 1) {
        if (messages)
            ShowError(*messages,
                      "You selected more then one drive in the drives listbox. The searchpath will "
                      "be stored if you select one drive from the drives listbox.");
        return;
    }
    std::string entry = DrivePath(inputs.Drives.LetterAt(inputs.Drives.NextSelectedDrive(-1)),
                                  inputs.SearchPath)
                            .substr(0, kPathItemLength);
    if (std::find(history.begin(), history.end(), entry) == history.end())
        history.insert(history.begin(), entry);
    if (history.size() > kHistoryLimit) history.resize(kHistoryLimit);
}

void SaveSearchFields(const Settings& settings, const SearchInputs& inputs,
                      const StringSlot& string1, SearchFieldExtras& extras,
                      MessageService* messages) {
    Profile::WriteBatch batch(settings.profile());
    settings.WriteDosPattern(inputs.Pattern);
    StorePathInHistory(inputs, extras.pathHistory, messages);
    settings.WriteSearchText(string1.Text);
    settings.WriteReplaceText(string1.ReplaceText);
    settings.WriteIcons(extras.showIcons);
    settings.WriteWpsFolder(extras.wpsFolder);

    std::string drives;
    int first = inputs.Drives.NextSelectedDrive(-1);
    for (int i = first; i != -1; i = inputs.Drives.NextSelectedDrive(i))
        drives += inputs.Drives.At(i).Text;
    settings.WriteDrives(drives);

    PathItems items;
    items.Index = -1;
    std::size_t count = std::min(extras.pathHistory.size(), kPathItemSlots);
    items.Entries.assign(extras.pathHistory.begin(), extras.pathHistory.begin() + count);
    if (first != -1) {
        std::string current = DrivePath(inputs.Drives.LetterAt(first), inputs.SearchPath);
        auto it = std::find(items.Entries.begin(), items.Entries.end(), current);
        if (it != items.Entries.end()) items.Index = static_cast<std::int16_t>(it - items.Entries.begin());
    }
    settings.WritePathItems(items);
}

}  // namespace qob
