// SetFont: asking the user for a font through the standard font dialog, on the program's font
// attribute record. The asking window is hidden while the dialog is open. The last point size
// chosen is remembered for the next time and kept as the print settings' point size.
#pragma once

#include "shell/settings_types.h"

#include <cstdint>

class QWidget;

namespace qob {

// The dialog offers a help button (its panel is 117).
inline constexpr std::uint32_t kFontDlgHelpButton = 8;
inline constexpr int kFontDialogHelpPanel = 117;

// Opens the dialog on font and puts the chosen font into it: an outline font as its character
// box on the screen for the chosen size (font use outline), any other as its metrics. Answers
// 0 when the user accepted a font, 1 when the dialog was cancelled (font unchanged) or could not
// open. result, when given, receives the dialog's return code (kDidOk or kDidCancel of
// gui/file_open.h).
int SetFont(QWidget* owner, FontAttrs& font, std::uint32_t flags, int* result = nullptr);

// The point size chosen last in the dialog during this run, 16.16 fixed point; 0 before.
std::int32_t LastFontPointSize();

} // namespace qob
