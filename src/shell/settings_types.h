// The binary layouts kept in the settings profile: the window position record, the path
// history blocks ("PathItems", "EnvPathItems") and the 56-byte font attribute record. Each is
// read from a buffer that is cleared first, so a missing or short value leaves zeros.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "system/font_attrs.h"

namespace qob {

// The window position record (36 bytes). Only X, Y, Cx and Cy are used on reading.
struct WindowPos {
    std::uint32_t Flags = 0;
    std::int32_t Cy = 0;
    std::int32_t Cx = 0;
    std::int32_t Y = 0; // lower left corner
    std::int32_t X = 0;
    std::uint32_t InsertBehind = 0;
    std::uint32_t Window = 0;
    std::array<std::uint8_t, 8> Reserved{};

    friend bool operator==(const WindowPos&, const WindowPos&) = default;
};
inline constexpr std::size_t kWindowPosSize = 36;
std::vector<std::uint8_t> EncodeWindowPos(const WindowPos& pos);
WindowPos DecodeWindowPos(std::span<const std::uint8_t> bytes);

// A block of up to 100 texts of at most 259 characters in 260-byte slots (26006 bytes): the
// search path history ("PathItems": Index is the entry equal to the current drive and path, or
// -1) and the chosen path-setting names of the duplicate search ("EnvPathItems": Index 0).
inline constexpr std::size_t kPathItemsSize = 26006;
inline constexpr std::size_t kPathItemSlots = 100;
inline constexpr std::size_t kPathItemLength = 259;
struct PathItems {
    std::vector<std::string> Entries; // the counted entries, in stored order
    std::int16_t Index = 0;

    friend bool operator==(const PathItems&, const PathItems&) = default;
};
// At most 100 entries are written, each cut to 259 characters.
std::vector<std::uint8_t> EncodePathItems(const PathItems& items);
// The stored count is kept within 0 to 100.
PathItems DecodePathItems(std::span<const std::uint8_t> bytes);

// The font attribute record (system/font_attrs.h) as the profile stores it.
std::vector<std::uint8_t> EncodeFontAttrs(const FontAttrs& font);
FontAttrs DecodeFontAttrs(std::span<const std::uint8_t> bytes);

} // namespace qob
