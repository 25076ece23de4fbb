// Reading and writing the OS/2 binary profile layout (little-endian, offsets from the file start):
//   header (20 bytes): signature 0xFFFFFFFF, offset of the first application, file size, 0, 0
//   application (20):  next application or 0, first key or 0, 0, name length twice (16-bit,
//                      counting the NUL), offset of the name
//   key (24):          next key or 0, 0, name length twice, offset of the name, value length
//                      twice, offset of the value
#include "shell/profile_format.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace qob {

namespace {

constexpr std::uint32_t kSignature = 0xFFFFFFFFu;
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kAppRecordSize = 20;
constexpr std::size_t kKeyRecordSize = 24;

std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void Put16(ProfileBytes& out, std::size_t at, std::size_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(ProfileBytes& out, std::size_t at, std::size_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool Fits(std::size_t offset, std::size_t length, std::size_t limit) {
    return offset <= limit && length <= limit - offset;
}

// A name is stored with its NUL, which the length counts; its text ends at the first NUL.
std::optional<std::string> ReadName(std::span<const std::uint8_t> b, std::size_t limit,
                                    std::uint32_t offset, std::uint16_t length) {
    if (length == 0 || !Fits(offset, length, limit)) return std::nullopt;
    const char* p = reinterpret_cast<const char*>(b.data() + offset);
    std::size_t n = 0;
    while (n + 1 < length && p[n] != '\0')
        ++n;
    return std::string(p, n);
}

} // namespace

const ProfileApp* ProfileStore::FindApp(std::string_view app) const {
    for (const ProfileApp& a : apps_)
        if (a.name == app) return &a;
    return nullptr;
}

const ProfileBytes* ProfileStore::Find(std::string_view app, std::string_view key) const {
    const ProfileApp* a = FindApp(app);
    if (!a) return nullptr;
    for (const ProfileKey& k : a->keys)
        if (k.name == key) return &k.value;
    return nullptr;
}

bool ProfileStore::Set(std::string_view app, std::string_view key,
                       std::span<const std::uint8_t> value) {
    if (app.size() > kProfileMaxNameLength || key.size() > kProfileMaxNameLength ||
        value.size() > kProfileMaxValueSize || app.find('\0') != std::string_view::npos ||
        key.find('\0') != std::string_view::npos)
        return false;
    auto a = std::find_if(apps_.begin(), apps_.end(), [&](auto& x) { return x.name == app; });
    if (a == apps_.end()) {
        apps_.push_back(ProfileApp{std::string(app), {}});
        a = apps_.end() - 1;
    }
    for (ProfileKey& k : a->keys) {
        if (k.name == key) {
            k.value.assign(value.begin(), value.end());
            return true;
        }
    }
    a->keys.push_back(ProfileKey{std::string(key), ProfileBytes(value.begin(), value.end())});
    return true;
}

bool ProfileStore::Remove(std::string_view app, std::string_view key) {
    auto a = std::find_if(apps_.begin(), apps_.end(), [&](auto& x) { return x.name == app; });
    if (a == apps_.end()) return false;
    auto k = std::find_if(a->keys.begin(), a->keys.end(), [&](auto& x) { return x.name == key; });
    if (k == a->keys.end()) return false;
    a->keys.erase(k);
    if (a->keys.empty()) apps_.erase(a);
    return true;
}

bool ProfileStore::RemoveApp(std::string_view app) {
    auto a = std::find_if(apps_.begin(), apps_.end(), [&](auto& x) { return x.name == app; });
    if (a == apps_.end()) return false;
    apps_.erase(a);
    return true;
}

ProfileParseResult ParseProfileImage(std::span<const std::uint8_t> b) {
    ProfileParseResult result;
    if (b.empty()) return result;
    if (b.size() < kHeaderSize || Get32(b, 0) != kSignature) {
        result.damaged = true;
        return result;
    }
    // A header that claims more bytes than there are means the file was cut short; what lies
    // within the real size is still read.
    std::size_t limit = b.size();
    if (Get32(b, 8) > limit) result.damaged = true;

    std::unordered_set<std::uint32_t> seenApps;
    std::unordered_set<std::uint32_t> seenKeys;
    std::uint32_t appAt = Get32(b, 4);
    if (appAt == limit) appAt = 0; // an empty profile may point at its own end
    while (appAt != 0) {
        if (appAt < kHeaderSize || !Fits(appAt, kAppRecordSize, limit) ||
            !seenApps.insert(appAt).second) {
            result.damaged = true;
            break;
        }
        std::uint32_t nextApp = Get32(b, appAt);
        std::uint32_t keyAt = Get32(b, appAt + 4);
        std::optional<std::string> appName =
            ReadName(b, limit, Get32(b, appAt + 16), Get16(b, appAt + 12));
        if (!appName) {
            result.damaged = true;
            appAt = nextApp;
            continue;
        }
        while (keyAt != 0) {
            if (keyAt < kHeaderSize || !Fits(keyAt, kKeyRecordSize, limit) ||
                !seenKeys.insert(keyAt).second) {
                result.damaged = true;
                break;
            }
            std::uint32_t nextKey = Get32(b, keyAt);
            std::optional<std::string> keyName =
                ReadName(b, limit, Get32(b, keyAt + 12), Get16(b, keyAt + 8));
            std::uint16_t valueLength = Get16(b, keyAt + 16);
            std::uint32_t valueAt = Get32(b, keyAt + 20);
            if (!keyName || (valueLength != 0 && !Fits(valueAt, valueLength, limit))) {
                result.damaged = true;
            } else if (!result.store.Find(*appName, *keyName)) {
                std::span<const std::uint8_t> value;
                if (valueLength != 0) value = b.subspan(valueAt, valueLength);
                if (!result.store.Set(*appName, *keyName, value)) result.damaged = true;
            }
            keyAt = nextKey;
        }
        appAt = nextApp;
    }
    return result;
}

ProfileBytes BuildProfileImage(const ProfileStore& store) {
    std::size_t total = kHeaderSize;
    for (const ProfileApp& a : store.Apps()) {
        total += kAppRecordSize + a.name.size() + 1;
        for (const ProfileKey& k : a.keys)
            total += kKeyRecordSize + k.name.size() + 1 + k.value.size();
    }
    ProfileBytes out(total, 0);
    Put32(out, 0, kSignature);
    Put32(out, 4, store.Empty() ? 0 : kHeaderSize);
    Put32(out, 8, total);

    std::size_t at = kHeaderSize;
    const auto& apps = store.Apps();
    for (std::size_t i = 0; i < apps.size(); ++i) {
        const ProfileApp& a = apps[i];
        std::size_t appAt = at;
        std::size_t nameAt = appAt + kAppRecordSize;
        std::memcpy(out.data() + nameAt, a.name.data(), a.name.size());
        at = nameAt + a.name.size() + 1;
        Put32(out, appAt + 4, a.keys.empty() ? 0 : at);
        Put16(out, appAt + 12, a.name.size() + 1);
        Put16(out, appAt + 14, a.name.size() + 1);
        Put32(out, appAt + 16, nameAt);
        for (std::size_t j = 0; j < a.keys.size(); ++j) {
            const ProfileKey& k = a.keys[j];
            std::size_t keyAt = at;
            std::size_t keyNameAt = keyAt + kKeyRecordSize;
            std::size_t valueAt = keyNameAt + k.name.size() + 1;
            std::memcpy(out.data() + keyNameAt, k.name.data(), k.name.size());
            if (!k.value.empty()) std::memcpy(out.data() + valueAt, k.value.data(), k.value.size());
            at = valueAt + k.value.size();
            Put32(out, keyAt, j + 1 < a.keys.size() ? at : 0);
            Put16(out, keyAt + 8, k.name.size() + 1);
            Put16(out, keyAt + 10, k.name.size() + 1);
            Put32(out, keyAt + 12, keyNameAt);
            Put16(out, keyAt + 16, k.value.size());
            Put16(out, keyAt + 18, k.value.size());
            Put32(out, keyAt + 20, valueAt);
        }
        Put32(out, appAt, i + 1 < apps.size() ? at : 0);
    }
    return out;
}

} // namespace qob
