// The settings accessors over the Prf calls.
#include "shell/settings.h"

#include <algorithm>
#include <vector>

#include "shell/profile_calls.h"

namespace qob {

namespace {

// Turns typed settings into profile entries and back. Text and integer reads go through the Prf
// calls with the key's default, while writes go straight to the profile object. Records pass
// through QueryData and WriteData as byte blocks of fixed size, with the Encode and Decode
// functions on either side. A missing record therefore reaches its decoder as zeros, or as the
// preset, and some readers then turn that into a default of their own.
const BlockKey* FindMetaKey(std::string_view name) {
    for (const BlockKey& k : keys::MetaChars)
        if (name == k.name) return &k;
    return nullptr;
}

// Reads the low byte first, whatever the host's byte order. The caller must pass at least 4 bytes,
// which QueryData(key, 4) guarantees. Bytes 6D 6D 00 00 give 0x6D6D = 28013.
std::int32_t GetInt32(const ProfileBytes& b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (b[1] << 8) | (b[2] << 16) |
                                     (static_cast<std::uint32_t>(b[3]) << 24));
}

// The inverse of GetInt32. Going through unsigned keeps the shifts well defined for negative
// values.
ProfileBytes Int32Bytes(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
            static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

} // namespace

std::string Settings::Query(const TextKey& key) const {
    std::vector<char> buffer(key.bufferSize);
    std::uint32_t n = PrfQueryProfileString(&profile_, kSettingsApp, key.name, key.defaultText,
                                            buffer.data(), key.bufferSize);
    // The string ends at the first NUL in the buffer, so bytes stored after one are not returned.
    // A count of 0 gives an empty string without looking at the buffer.
    return n ? std::string(buffer.data()) : std::string();
}

bool Settings::Write(const TextKey& key, std::string_view text) const {
    return profile_.WriteText(kSettingsApp, key.name, text);
}

std::int32_t Settings::Query(const IntKey& key) const {
    return PrfQueryProfileInt(&profile_, kSettingsApp, key.name, key.defaultValue);
}

bool Settings::Write(const IntKey& key, std::int32_t value) const {
    return profile_.WriteText(kSettingsApp, key.name, std::to_string(value));
}

std::string Settings::Query(const BlockKey& key) const {
    std::vector<char> buffer(key.size);
    std::uint32_t n = PrfQueryProfileString(&profile_, kSettingsApp, key.name, key.defaultText,
                                            buffer.data(), key.size);
    return n ? std::string(buffer.data()) : std::string();
}

bool Settings::Write(const BlockKey& key, std::string_view text) const {
    // The block starts as zeros and at most size - 1 characters are copied, so a NUL always
    // remains at the end. "EPM.EXE" in a 13-byte block is 7 characters and 6 zeros, and a
    // 13-character name loses its last one. The key's size must be at least 1, or the subtraction
    // wraps.
    ProfileBytes block(key.size, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), key.size - 1), block.begin());
    return profile_.Write(kSettingsApp, key.name, block);
}

ProfileBytes Settings::QueryData(const char* key, std::size_t size,
                                 const ProfileBytes& preset) const {
    ProfileBytes buffer(size, 0);
    // A preset longer than the buffer is cut, and a shorter one leaves zeros behind it.
    std::copy_n(preset.begin(), std::min(size, preset.size()), buffer.begin());
    auto length = static_cast<std::uint32_t>(size);
    // The result is ignored on purpose of the contract: bytes the profile does not supply keep
    // their preset value, so callers get a full-size buffer and cannot tell a missing key from
    // stored bytes equal to the preset.
    PrfQueryProfileData(&profile_, kSettingsApp, key, buffer.data(), &length);
    return buffer;
}

bool Settings::WriteData(const char* key, std::span<const std::uint8_t> data) const {
    return profile_.Write(kSettingsApp, key, data);
}

char Settings::QueryMetaChar(std::string_view name) const {
    const BlockKey* key = FindMetaKey(name);
    // A name outside the table gives NUL, which callers can tell from a real meta character
    // because the defaults are all non-empty.
    if (!key) return '\0';
    std::string text = Query(*key);
    // An empty stored character would leave the pattern dialect without that meaning.
    return text.empty() ? key->defaultText[0] : text[0];
}

bool Settings::WriteMetaChar(std::string_view name, char c) const {
    const BlockKey* key = FindMetaKey(name);
    return key && Write(*key, std::string_view(&c, 1));
}

WindowPos Settings::QueryWindowPos() const {
    return DecodeWindowPos(QueryData(keys::WindowPos, kWindowPosSize));
}
bool Settings::WriteWindowPos(const WindowPos& pos) const {
    return WriteData(keys::WindowPos, EncodeWindowPos(pos));
}

PathItems Settings::QueryPathItems() const {
    return DecodePathItems(QueryData(keys::PathItems, kPathItemsSize));
}
bool Settings::WritePathItems(const PathItems& items) const {
    return WriteData(keys::PathItems, EncodePathItems(items));
}

PathItems Settings::QueryEnvPathItems() const {
    PathItems items = DecodePathItems(QueryData(keys::EnvPathItems, kPathItemsSize));
    // The index word has no meaning for this list, so it is cleared on reading as well as on
    // writing, and an old stored value cannot get through.
    items.Index = 0;
    return items;
}
bool Settings::WriteEnvPathItems(const PathItems& items) const {
    PathItems copy = items;
    copy.Index = 0;
    return WriteData(keys::EnvPathItems, EncodePathItems(copy));
}

std::int16_t Settings::QueryBubbleHelp() const {
    // The preset is 1 with its low byte first. A stored 0 overwrites it, so "off" stays distinct
    // from "missing".
    ProfileBytes b = QueryData(keys::BubbleHelp, 2, {1, 0});
    return static_cast<std::int16_t>(b[0] | (b[1] << 8));
}
bool Settings::WriteBubbleHelp(std::int16_t on) const {
    auto u = static_cast<std::uint16_t>(on);
    ProfileBytes b{static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8)};
    return WriteData(keys::BubbleHelp, b);
}

FontAttrs Settings::QueryPrintFont() const {
    return DecodeFontAttrs(QueryData(keys::Printfont, kFontAttrsSize));
}
bool Settings::WritePrintFont(const FontAttrs& font) const {
    return WriteData(keys::Printfont, EncodeFontAttrs(font));
}
FontAttrs Settings::QueryListboxFont() const {
    return DecodeFontAttrs(QueryData(keys::ListboxFont, kFontAttrsSize));
}
bool Settings::WriteListboxFont(const FontAttrs& font) const {
    return WriteData(keys::ListboxFont, EncodeFontAttrs(font));
}

std::int32_t Settings::QueryObjectBehaviour() const {
    std::int32_t v = GetInt32(QueryData(keys::ObjectBehaviour, 4));
    // A missing key arrives as four zero bytes, so 0 stands for "not set" and cannot be kept as a
    // choice of its own.
    return v == 0 ? kObjectShadows : v;
}
bool Settings::WriteObjectBehaviour(std::int32_t id) const {
    return WriteData(keys::ObjectBehaviour, Int32Bytes(id));
}
std::int32_t Settings::QueryFolderBehaviour() const {
    std::int32_t v = GetInt32(QueryData(keys::FolderBehaviour, 4));
    return v == 0 ? kFolderDeleteOldObjects : v;
}
bool Settings::WriteFolderBehaviour(std::int32_t id) const {
    return WriteData(keys::FolderBehaviour, Int32Bytes(id));
}

} // namespace qob
