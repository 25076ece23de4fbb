// Restoring the main window's search fields from the settings when the window is created, and
// saving them at exit: the file pattern, the search path and its history, string 1 and its
// replacement, the selected drives and the two check boxes "Show icons" and "WPS Folder".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/search_criteria.h"
#include "search/search_path_history.h"
#include "shell/settings.h"

namespace qob {

class MessageService;

// The fields beyond SearchInputs and string 1 that the routines fill and read.
struct SearchFieldExtras {
    SearchPathHistory pathHistory; // the list of the search path box
    std::int32_t showIcons = 0;    // check box "Show icons" and its shell flag
    std::int32_t wpsFolder = 0;    // check box "WPS Folder" and its shell flag
};

// Fills the fields from the profile. Texts land in string1.Text and string1.ReplaceText as the
// fields would hold them; the window refreshes the slot from its fields as on any change.
// The stored history entry at the stored index is picked as by choosing it in the box: its
// drive is selected and the path after "X:\" goes into the search path.
void RestoreSearchFields(const Settings& settings, SearchInputs& inputs, StringSlot& string1,
                         SearchFieldExtras& extras);

// Writes the fields to the profile (in one write of the file), adding the current path to the
// history first (which may tell the user that not exactly one drive is selected).
void SaveSearchFields(const Settings& settings, const SearchInputs& inputs,
                      const StringSlot& string1, SearchFieldExtras& extras,
                      MessageService& messages);

} // namespace qob
