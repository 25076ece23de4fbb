// Little-endian encoding of the settings profile's binary layouts.
#include "shell/settings_types.h"

#include <algorithm>
#include <cstring>

namespace qob {

namespace {

using Bytes = std::vector<std::uint8_t>;

// A buffer of `size` zero bytes with the stored bytes copied in (cut when longer).
Bytes Cleared(std::span<const std::uint8_t> bytes, std::size_t size) {
    Bytes out(size, 0);
    std::copy_n(bytes.begin(), std::min(size, bytes.size()), out.begin());
    return out;
}

// The lowest address holds the least significant byte: 2C 01 00 00 reads as 300. Each byte is
// widened before its shift, because a byte promoted to plain int and shifted by 24 could reach the
// sign bit. There is no range check, so the caller must supply a buffer that covers at + 3.
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Get16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// The inverse of Get32: the shifts are 0, 8, 16 and 24, and each cast keeps the low 8 bits, so 300
// is stored as 2C 01 00 00.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The text of a NUL-terminated field of `size` bytes (all of it when there is no NUL).
std::string GetText(const Bytes& b, std::size_t at, std::size_t size) {
    const char* p = reinterpret_cast<const char*>(b.data() + at);
    return std::string(p, strnlen(p, size));
}
// Copies at most size - 1 bytes and writes no NUL itself. The terminator is the zero already in
// the buffer, so the buffer must be freshly zeroed, as the encoders make it.
void PutText(Bytes& b, std::size_t at, std::size_t size, const std::string& text) {
    std::memcpy(b.data() + at, text.data(), std::min(text.size(), size - 1));
}

// The count is at 0 and the index at 4; bytes 2 and 3 are never set and stay zero. The slots
// follow at 6, and 6 + 100 * 260 gives the block's 26006 bytes.
constexpr std::size_t kPathSlotsAt = 6;
constexpr std::size_t kPathSlotSize = 260;

} // namespace

Bytes EncodeWindowPos(const WindowPos& pos) {
    Bytes b(kWindowPosSize, 0);
    Put32(b, 0, pos.Flags);
    // The cast keeps the bit pattern, so a negative value survives the round trip: -1 is stored as
    // FF FF FF FF and decodes to -1 again. Note the stored order, Cy before Cx and Y before X.
    Put32(b, 4, static_cast<std::uint32_t>(pos.Cy));
    Put32(b, 8, static_cast<std::uint32_t>(pos.Cx));
    Put32(b, 12, static_cast<std::uint32_t>(pos.Y));
    Put32(b, 16, static_cast<std::uint32_t>(pos.X));
    Put32(b, 20, pos.InsertBehind);
    Put32(b, 24, pos.Window);
    std::copy(pos.Reserved.begin(), pos.Reserved.end(), b.begin() + 28);
    return b;
}

WindowPos DecodeWindowPos(std::span<const std::uint8_t> bytes) {
    // The copy has exactly kWindowPosSize bytes whatever the profile held, which keeps the fixed
    // offsets below inside the buffer.
    Bytes b = Cleared(bytes, kWindowPosSize);
    WindowPos pos;
    pos.Flags = Get32(b, 0);
    pos.Cy = static_cast<std::int32_t>(Get32(b, 4));
    pos.Cx = static_cast<std::int32_t>(Get32(b, 8));
    pos.Y = static_cast<std::int32_t>(Get32(b, 12));
    pos.X = static_cast<std::int32_t>(Get32(b, 16));
    pos.InsertBehind = Get32(b, 20);
    pos.Window = Get32(b, 24);
    std::copy_n(b.begin() + 28, 8, pos.Reserved.begin());
    return pos;
}

Bytes EncodePathItems(const PathItems& items) {
    Bytes b(kPathItemsSize, 0);
    std::size_t count = std::min(items.Entries.size(), kPathItemSlots);
    Put16(b, 0, static_cast<std::uint16_t>(count));
    Put16(b, 4, static_cast<std::uint16_t>(items.Index));
    for (std::size_t i = 0; i < count; ++i)
        PutText(b, kPathSlotsAt + i * kPathSlotSize, kPathSlotSize, items.Entries[i]);
    return b;
}

PathItems DecodePathItems(std::span<const std::uint8_t> bytes) {
    Bytes b = Cleared(bytes, kPathItemsSize);
    PathItems items;
    // The count is read as signed before it is clamped: a stored FF FF is -1 and gives no entries,
    // while 300 gives 100. Without the clamp a damaged count would read past the last slot.
    int count = std::clamp<int>(static_cast<std::int16_t>(Get16(b, 0)), 0, kPathItemSlots);
    items.Index = static_cast<std::int16_t>(Get16(b, 4));
    // An empty slot below the count still adds an empty entry, so the entries keep their stored
    // positions.
    for (int i = 0; i < count; ++i)
        items.Entries.push_back(GetText(b, kPathSlotsAt + i * kPathSlotSize, kPathSlotSize - 1));
    return items;
}

Bytes EncodeFontAttrs(const FontAttrs& f) {
    Bytes b(kFontAttrsSize, 0);
    Put16(b, 0, f.RecordLength);
    Put16(b, 2, f.Selection);
    Put32(b, 4, static_cast<std::uint32_t>(f.Match));
    // The name starts at 8 and the next field at 40, so kFaceNameSize must not exceed 32.
    PutText(b, 8, kFaceNameSize, f.FaceName);
    Put16(b, 40, f.Registry);
    Put16(b, 42, f.CodePage);
    Put32(b, 44, static_cast<std::uint32_t>(f.MaxBaselineExt));
    Put32(b, 48, static_cast<std::uint32_t>(f.AveCharWidth));
    Put16(b, 52, f.Type);
    Put16(b, 54, f.FontUse);
    return b;
}

FontAttrs DecodeFontAttrs(std::span<const std::uint8_t> bytes) {
    Bytes b = Cleared(bytes, kFontAttrsSize);
    FontAttrs f;
    f.RecordLength = Get16(b, 0);
    f.Selection = Get16(b, 2);
    f.Match = static_cast<std::int32_t>(Get32(b, 4));
    f.FaceName = GetText(b, 8, kFaceNameSize - 1);
    f.Registry = Get16(b, 40);
    f.CodePage = Get16(b, 42);
    f.MaxBaselineExt = static_cast<std::int32_t>(Get32(b, 44));
    f.AveCharWidth = static_cast<std::int32_t>(Get32(b, 48));
    f.Type = Get16(b, 52);
    f.FontUse = Get16(b, 54);
    return f;
}

} // namespace qob
