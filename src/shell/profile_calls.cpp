// The Prf calls over Profile.
#include "shell/profile_calls.h"

#include <algorithm>
#include <cstring>

namespace qob {

// Turns C-style arguments into calls on Profile, settling null pointers first: in queries they
// mean a default or failure, in writes a deletion or failure. Queries work on the copy
// Profile::Query returns, so the profile's lock is not held while text is cut, parsed or copied
// out. The handle does not own the profile; it is valid only as long as the unique_ptr returned on
// opening.
std::unique_ptr<Profile> PrfOpenProfile(const std::string& path, ProfileOpenResult* result) {
    return Profile::Open(path, result);
}

std::uint32_t PrfQueryProfileString(HINI ini, const char* app, const char* key,
                                    const char* defaultText, char* buffer,
                                    std::uint32_t bufferSize) {
    if (!buffer || bufferSize == 0) return 0;
    std::optional<ProfileBytes> value;
    if (ini && app && key) value = ini->Query(app, key);
    const char* text = defaultText;
    std::size_t length = 0;
    if (value) {
        text = reinterpret_cast<const char*>(value->data());
        // The search stops at the value's end, so bytes stored without a NUL can be read as text
        // too.
        length = std::find(value->begin(), value->end(), 0) - value->begin();
    } else if (text) {
        length = std::strlen(text);
    } else {
        buffer[0] = '\0';
        return 0;
    }
    // "Hello" with a bufferSize of 4 is cut to "Hel" and returns 4.
    length = std::min<std::size_t>(length, bufferSize - 1);
    // memmove, because `defaultText` may lie in `buffer` itself.
    if (length) std::memmove(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<std::uint32_t>(length + 1);
}

std::int32_t LeadingDecimal(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at one above INT32_MAX keeps the 64-bit value from overflowing on long digit
        // runs, yet lets INT32_MIN through: "3000000000" gives 2147483647, "-3000000000" gives
        // -2147483648.
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::int32_t PrfQueryProfileInt(HINI ini, const char* app, const char* key,
                                std::int32_t defaultValue) {
    if (!ini || !app || !key) return defaultValue;
    std::optional<ProfileBytes> value = ini->Query(app, key);
    if (!value) return defaultValue;
    std::size_t length = std::find(value->begin(), value->end(), 0) - value->begin();
    // A key that exists but holds no number gives 0, not `defaultValue`.
    return LeadingDecimal(reinterpret_cast<const char*>(value->data()), length);
}

bool PrfQueryProfileData(HINI ini, const char* app, const char* key, void* buffer,
                         std::uint32_t* size) {
    if (!ini || !app || !key || !size) return false;
    std::optional<ProfileBytes> value = ini->Query(app, key);
    if (!value) {
        *size = 0;
        return false;
    }
    // With a 10-byte value and *size 4, four bytes are copied, *size stays 4 and the call returns
    // false. A null `buffer` sets *size to 0 and returns false.
    std::uint32_t n = std::min<std::uint32_t>(*size, static_cast<std::uint32_t>(value->size()));
    if (n && buffer) std::memcpy(buffer, value->data(), n);
    bool whole = n == value->size();
    *size = buffer ? n : 0;
    return whole && buffer != nullptr;
}

// A missing key leaves *size as it was, whereas PrfQueryProfileData sets it to 0.
bool PrfQueryProfileSize(HINI ini, const char* app, const char* key, std::uint32_t* size) {
    if (!ini || !app || !key || !size) return false;
    std::optional<ProfileBytes> value = ini->Query(app, key);
    if (!value) return false;
    *size = static_cast<std::uint32_t>(value->size());
    return true;
}

bool PrfWriteProfileString(HINI ini, const char* app, const char* key, const char* text) {
    if (!ini || !app) return false;
    // Tested before `text`, so a null key removes the whole application even when a text is given.
    if (!key) return ini->DeleteApp(app);
    if (!text) return ini->DeleteKey(app, key);
    return ini->WriteText(app, key, text);
}

bool PrfWriteProfileData(HINI ini, const char* app, const char* key, const void* data,
                         std::uint32_t size) {
    if (!ini || !app) return false;
    if (!key) return ini->DeleteApp(app);
    // Only a null pointer deletes; non-null `data` with size 0 stores an empty value and the key
    // remains.
    if (!data) return ini->DeleteKey(app, key);
    return ini->Write(app, key, {static_cast<const std::uint8_t*>(data), size});
}

} // namespace qob
