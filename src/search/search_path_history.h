// The search path box's history: up to 100 entries "X:\path", newest first, kept in the
// settings profile. Storing needs exactly one selected drive; picking an entry selects its
// drive and puts its path into the search path field.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/drive_list.h"

namespace qob {

class MessageService;

inline constexpr size_t kPathHistoryLimit = 100;
inline constexpr size_t kPathEntryLimit = 259;

class SearchPathHistory {
public:
    const std::vector<std::string>& Entries() const { return entries_; }
    // Replaces the entries (at start-up, from the profile); cut to 100.
    void SetEntries(std::vector<std::string> entries);

    // Enter in the path box: stores "X:\path" at the top unless it is there already.
    // Nothing happens for an empty path; without exactly one selected drive a message says why.
    void StoreSearchPath(std::string_view path, const DriveList& drives, MessageService& messages);

    // Called after every change (the window refreshes its box).
    std::function<void()> OnChanged;

private:
    std::vector<std::string> entries_;
};

// An entry chosen in the path box: selects its drive and returns the path for the field
// (the entry without "X:\"); the window posts it to itself.
std::string PickSearchPath(std::string_view entry, DriveList& drives);

} // namespace qob
