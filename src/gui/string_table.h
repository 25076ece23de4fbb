// The program's string table: the titles and button texts of the standard dialogs and the bubble
// help texts, each under its id (a bubble text under the id of its control).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qob {

// String ids of the standard dialogs' texts.
inline constexpr int kStrFontDialogTitle = 16;
inline constexpr int kStrDirDialogTitle = 17;
inline constexpr int kStrFileDialogTitle = 18;
inline constexpr int kStrDirDialogOk = 19;
inline constexpr int kStrFileDialogOk = 20;

// The longest text a string is loaded with.
inline constexpr std::size_t kMaxStringLength = 127;

// The string of that id, at most kMaxStringLength characters; nullopt when there is none.
std::optional<std::string_view> LoadProgramString(int id);

} // namespace qob
