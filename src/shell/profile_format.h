// The OS/2 binary profile format (.INI): the in-memory store of applications, keys and values,
// and the conversion between that store and the bytes of a profile file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

using ProfileBytes = std::vector<std::uint8_t>;

// Names and values are stored with 16-bit lengths; a name's length counts its NUL.
inline constexpr std::size_t kProfileMaxValueSize = 0xFFFF;
inline constexpr std::size_t kProfileMaxNameLength = 0xFFFE; // characters, without the NUL

struct ProfileKey {
    std::string name;
    ProfileBytes value;
};

struct ProfileApp {
    std::string name;
    std::vector<ProfileKey> keys; // never empty: an application without keys does not exist
};

// Applications and keys keep the order in which they were read or first written.
class ProfileStore {
public:
    const ProfileBytes* Find(std::string_view app, std::string_view key) const;
    const ProfileApp* FindApp(std::string_view app) const;
    const std::vector<ProfileApp>& Apps() const { return apps_; }

    // False (and no change) when a name or the value is too long for the format.
    bool Set(std::string_view app, std::string_view key, std::span<const std::uint8_t> value);
    // True when something was removed.
    bool Remove(std::string_view app, std::string_view key);
    bool RemoveApp(std::string_view app);
    bool Empty() const { return apps_.empty(); }

    friend bool operator==(const ProfileStore&, const ProfileStore&) = default;

private:
    std::vector<ProfileApp> apps_;
};

inline bool operator==(const ProfileKey& a, const ProfileKey& b) {
    return a.name == b.name && a.value == b.value;
}
inline bool operator==(const ProfileApp& a, const ProfileApp& b) {
    return a.name == b.name && a.keys == b.keys;
}

struct ProfileParseResult {
    ProfileStore store;   // everything that could be read
    bool damaged = false; // something could not be read: bad header, offsets, lengths or loops
};

// Reads a profile image. Never reads outside `bytes`, never loops; an empty image is an empty
// profile.
ProfileParseResult ParseProfileImage(std::span<const std::uint8_t> bytes);

// Writes a profile image: header, then each application record followed by its name and its
// keys, each key record followed by its name and its value.
ProfileBytes BuildProfileImage(const ProfileStore& store);

} // namespace qob
