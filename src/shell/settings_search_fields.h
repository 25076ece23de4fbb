// Restoring the main window's search fields from the settings when the window is created, and
// saving them at exit: the file pattern, the search path and its history, string 1 and its
// replacement, the selected drives and the two check boxes "Show icons" and "WPS Folder".
#pragma once

#include <cstdint>

#include "search/search_criteria.h"
#include "search/search_path_history.h"
#include "shell/settings.h"

namespace qob {

class MessageService;

// Fills the fields from the profile: the file pattern, the history (with the stored current
// entry picked as by choosing it in the box: its drive selected, the path after "X:\" into the
// search path), string 1 and its replacement (in string1.Text and string1.ReplaceText, as the
// fields would hold them; the window refreshes the slot from its fields as on any change), the
// selected drives, and the two check boxes as 0 or 1.
void RestoreSearchFields(const Settings& settings, SearchInputs& inputs, StringSlot& string1,
                         SearchPathHistory& history, std::int32_t& showIcons,
                         std::int32_t& wpsFolder);

// Writes the fields to the profile (in one write of the file), adding the current path to the
// history first (which may tell the user that not exactly one drive is selected).
void SaveSearchFields(const Settings& settings, const SearchInputs& inputs,
                      const StringSlot& string1, SearchPathHistory& history, std::int32_t showIcons,
                      std::int32_t wpsFolder, MessageService& messages);

} // namespace qob
