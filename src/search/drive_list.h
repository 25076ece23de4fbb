// The main window's drive list as an engine model: one item "[-X-]" per drive, each selected
// or not. The window shows it; the search reads the selected drives in list order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

class DriveList {
public:
    struct Item {
        std::string Text; // "[-%c-]": the drive letter is the third character
        bool Selected = false;
    };

    // Replaces the items by one per letter, in the order given, none selected.
    void SetDrives(std::string_view letters);
    void AddDrive(char letter);
    void Clear();

    int Count() const { return static_cast<int>(items_.size()); }
    const Item& At(int index) const { return items_[static_cast<size_t>(index)]; }
    char LetterAt(int index) const;
    void SetSelected(int index, bool on);
    bool IsSelected(int index) const;
    int SelectedCount() const;

    // All Drives: on selects every item except the diskette drives A and B (they stay as they
    // are); off deselects every item.
    void SelectAllDrives(bool on);
    // Deselects all, then selects the item whose text equals text exactly.
    void SelectDrive(std::string_view text);
    // The next selected item after previous (the first when previous is -1), or -1.
    int NextSelectedDrive(int previous) const;

    // Called after every change (the window refreshes its list box).
    std::function<void()> OnChanged;

private:
    void Changed() {
        if (OnChanged) OnChanged();
    }
    std::vector<Item> items_;
};

// "[-%c-]" for a letter.
std::string DriveItemText(char letter);

} // namespace qob
