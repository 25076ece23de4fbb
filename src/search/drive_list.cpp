// The drive list model.
#include "search/drive_list.h"

#include "system/text_utils.h"

namespace qob {

std::string DriveItemText(char letter) {
    return FormatText("[-%c-]", letter);
}

void DriveList::SetDrives(std::string_view letters) {
    items_.clear();
    for (char letter : letters)
        items_.push_back({DriveItemText(letter), false});
    Changed();
}

void DriveList::AddDrive(char letter) {
    items_.push_back({DriveItemText(letter), false});
    Changed();
}

void DriveList::Clear() {
    items_.clear();
    Changed();
}

char DriveList::LetterAt(int index) const {
    const std::string& text = At(index).Text;
    return text.size() >= 3 ? text[2] : '?';
}

void DriveList::SetSelected(int index, bool on) {
    if (index < 0 || index >= Count()) return;
    items_[static_cast<size_t>(index)].Selected = on;
    Changed();
}

bool DriveList::IsSelected(int index) const {
    return index >= 0 && index < Count() && At(index).Selected;
}

int DriveList::SelectedCount() const {
    int count = 0;
    for (const Item& item : items_)
        count += item.Selected ? 1 : 0;
    return count;
}

void DriveList::SelectAllDrives(bool on) {
    // The diskette drives are never selected by All Drives. They are told by their letter, not
    // by their place, since a drive table need not hold A: and B:.
    for (size_t k = 0; k < items_.size(); ++k) {
        char letter = LetterAt(static_cast<int>(k));
        if (on && (letter == 'A' || letter == 'B')) continue;
        items_[k].Selected = on;
    }
    Changed();
}

void DriveList::SelectDrive(std::string_view text) {
    for (Item& item : items_)
        item.Selected = item.Text == text;
    Changed();
}

int DriveList::NextSelectedDrive(int previous) const {
    for (int k = previous < 0 ? 0 : previous + 1; k < Count(); ++k)
        if (At(k).Selected) return k;
    return -1;
}

} // namespace qob
