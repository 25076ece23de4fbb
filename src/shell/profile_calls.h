// The Prf calls of the OS/2 profile service over our own profile: the program's settings code
// reads and writes through these, with the behaviour the program relies on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/profile.h"

namespace qob {

using HINI = Profile*;

// Opens the profile file, creating an empty profile when there is none.
std::unique_ptr<Profile> PrfOpenProfile(const std::string& path,
                                        ProfileOpenResult* result = nullptr);

// Copies the stored text (up to its first NUL) or, when the key is missing, `defaultText` into
// `buffer`, cut to `bufferSize - 1` characters and NUL-terminated. Returns the number of bytes
// placed including the NUL, 0 when nothing could be placed.
std::uint32_t PrfQueryProfileString(HINI ini, const char* app, const char* key,
                                    const char* defaultText, char* buffer,
                                    std::uint32_t bufferSize);

// The decimal number at the start of the stored text (0 when there is none), or `defaultValue`
// when the key is missing.
std::int32_t PrfQueryProfileInt(HINI ini, const char* app, const char* key,
                                std::int32_t defaultValue);

// Copies the stored bytes into `buffer`; `*size` is the buffer size on entry and the number of
// bytes copied on return. A missing key leaves the buffer untouched and returns false; a value
// longer than the buffer fills the buffer and returns false.
bool PrfQueryProfileData(HINI ini, const char* app, const char* key, void* buffer,
                         std::uint32_t* size);

// The stored value's length in bytes.
bool PrfQueryProfileSize(HINI ini, const char* app, const char* key, std::uint32_t* size);

// Stores `text` with its NUL. A null `text` deletes the key; a null `key` deletes the application.
bool PrfWriteProfileString(HINI ini, const char* app, const char* key, const char* text);

// Stores `size` bytes as given. Null `data` deletes the key; a null `key` deletes the application.
bool PrfWriteProfileData(HINI ini, const char* app, const char* key, const void* data,
                         std::uint32_t size);

// The leading decimal number of a text as PrfQueryProfileInt reads it: blanks, an optional sign,
// digits; 0 when there are no digits; kept within the 32-bit range.
std::int32_t LeadingDecimal(const char* text, std::size_t length);

} // namespace qob
