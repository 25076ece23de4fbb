// The font attribute record (OS/2 FATTRS, 56 bytes in the profile): a font as the program
// stores and passes it, without the windowing layer that makes a real font of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qob {

inline constexpr std::size_t kFontAttrsSize = 56; // the stored record, RecordLength
inline constexpr std::size_t kFaceNameSize = 32;  // the face name's field, its NUL included

// Bits and values of the record's fields the program sets.
inline constexpr std::uint16_t kFontSelectionBold = 32;
inline constexpr std::uint16_t kFontCodePage850 = 850;

struct FontAttrs {
    std::uint16_t RecordLength = 0;
    std::uint16_t Selection = 0;
    std::int32_t Match = 0;
    std::string FaceName; // at most 31 characters
    std::uint16_t Registry = 0;
    std::uint16_t CodePage = 0;
    std::int32_t MaxBaselineExt = 0;
    std::int32_t AveCharWidth = 0;
    std::uint16_t Type = 0;
    std::uint16_t FontUse = 0;

    // A record without a face name stands for no font.
    bool HasFont() const { return !FaceName.empty(); }
    friend bool operator==(const FontAttrs&, const FontAttrs&) = default;
};

} // namespace qob
