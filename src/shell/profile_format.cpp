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

namespace {

// Reads the application records from appAt on into the store. Records already read end the
// chain; anything that cannot be read marks the image damaged.
class ImageReader {
public:
    ImageReader(std::span<const std::uint8_t> b, ProfileParseResult& result)
        : b_(b), limit_(b.size()), result_(result) {}

    void ReadApplications(std::uint32_t appAt) {
        while (appAt != 0) {
            if (appAt < kHeaderSize || !Fits(appAt, kAppRecordSize, limit_)) {
                result_.damaged = true;
                return;
            }
            if (!seenApps_.insert(appAt).second) {
                // A loop, or (when salvaging) the rest of a chain read before.
                if (!salvaging_) result_.damaged = true;
                return;
            }
            const std::uint32_t nextApp = Get32(b_, appAt);
            std::optional<std::string> appName =
                ReadName(b_, limit_, Get32(b_, appAt + 16), Get16(b_, appAt + 12));
            if (!appName)
                result_.damaged = true;
            else
                ReadKeys(*appName, Get32(b_, appAt + 4));
            appAt = nextApp;
        }
    }

    // After damage: every application record that can still be found and was not reached.
    void Salvage() {
        salvaging_ = true;
        // How far each byte is from the next control byte (at most kSalvageNameLimit), so that
        // telling a name takes one look, however many records seem to point at it.
        runToControl_.assign(limit_ + 1, 0);
        for (std::size_t i = limit_; i-- > 0;)
            runToControl_[i] = b_[i] < 0x20 ? 0
                                            : static_cast<std::uint8_t>(std::min<std::size_t>(
                                                  kSalvageNameLimit, runToControl_[i + 1] + 1u));
        for (std::size_t at = kHeaderSize; at + kAppRecordSize <= limit_; ++at)
            if (!seenApps_.count(static_cast<std::uint32_t>(at)) && LooksLikeApplication(at))
                ReadApplications(static_cast<std::uint32_t>(at));
    }

private:
    void ReadKeys(const std::string& appName, std::uint32_t keyAt) {
        while (keyAt != 0) {
            if (keyAt < kHeaderSize || !Fits(keyAt, kKeyRecordSize, limit_) ||
                !seenKeys_.insert(keyAt).second) {
                result_.damaged = true;
                return;
            }
            const std::uint32_t nextKey = Get32(b_, keyAt);
            std::optional<std::string> keyName =
                ReadName(b_, limit_, Get32(b_, keyAt + 12), Get16(b_, keyAt + 8));
            const std::uint16_t valueLength = Get16(b_, keyAt + 16);
            const std::uint32_t valueAt = Get32(b_, keyAt + 20);
            if (!keyName || (valueLength != 0 && !Fits(valueAt, valueLength, limit_))) {
                result_.damaged = true;
            } else if (!result_.store.Find(appName, *keyName)) {
                std::span<const std::uint8_t> value;
                if (valueLength != 0) value = b_.subspan(valueAt, valueLength);
                if (!result_.store.Set(appName, *keyName, value)) result_.damaged = true;
            }
            keyAt = nextKey;
        }
    }

    bool LinkFits(std::uint32_t offset, std::size_t size) const {
        return offset == 0 || (offset >= kHeaderSize && Fits(offset, size, limit_));
    }

    // An application record as the writers leave it: links that lead into the file, the
    // reserved word zero, the name length given twice alike, and a name of printable
    // characters (shorter than kSalvageNameLimit) that ends with its NUL exactly there.
    bool LooksLikeApplication(std::size_t at) const {
        const std::uint16_t length = Get16(b_, at + 12);
        const std::uint32_t nameAt = Get32(b_, at + 16);
        if (Get32(b_, at + 8) != 0 || length < 2 || Get16(b_, at + 14) != length ||
            !Fits(nameAt, length, limit_) || !LinkFits(Get32(b_, at), kAppRecordSize) ||
            !LinkFits(Get32(b_, at + 4), kKeyRecordSize))
            return false;
        return length - 1u < kSalvageNameLimit && runToControl_[nameAt] == length - 1u &&
               b_[nameAt + length - 1] == 0;
    }

    // Application names are short ("QOB.0", "PM_National"); a longer one is not looked for.
    static constexpr std::size_t kSalvageNameLimit = 255;

    std::span<const std::uint8_t> b_;
    std::size_t limit_;
    ProfileParseResult& result_;
    std::unordered_set<std::uint32_t> seenApps_;
    std::unordered_set<std::uint32_t> seenKeys_;
    bool salvaging_ = false;
    std::vector<std::uint8_t> runToControl_;
};

} // namespace

ProfileParseResult ParseProfileImage(std::span<const std::uint8_t> b) {
    ProfileParseResult result;
    if (b.empty()) return result;
    if (b.size() < kHeaderSize || Get32(b, 0) != kSignature) {
        result.damaged = true;
        return result;
    }
    // A header that claims more bytes than there are means the file was cut short; what lies
    // within the real size is still read.
    if (Get32(b, 8) > b.size()) result.damaged = true;

    ImageReader reader(b, result);
    std::uint32_t appAt = Get32(b, 4);
    if (appAt == b.size()) appAt = 0; // an empty profile may point at its own end
    reader.ReadApplications(appAt);
    // A broken link (in the header or between applications) need not lose the records behind
    // it: they are looked for.
    if (result.damaged) {
        reader.Salvage();
    } else if (result.store.Empty() && b.size() > kHeaderSize) {
        // A header that names no application in front of records: its link was lost.
        reader.Salvage();
        result.damaged = !result.store.Empty();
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
