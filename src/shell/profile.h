// A private profile file (QOB.INI): the store kept in memory, every change written back whole
// and atomically, damaged files survived, and where the file lives.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/profile_format.h"

namespace qob {

enum class ProfileStatus {
    Opened,     // read as it was
    Created,    // there was no file; an empty profile was written
    Damaged,    // the file was damaged: what could be read is kept, the file kept aside
    CannotRead, // the file exists but cannot be read; settings work in memory only
    CannotWrite // there was no file and none can be written; settings work in memory only
};

struct ProfileOpenResult {
    ProfileStatus status = ProfileStatus::Opened;
    std::string path;            // the file opened (where a link pointed)
    std::string damagedCopyPath; // where the damaged file was kept aside (empty when it could not
                                 // be): QOB.INI.damaged, or QOB.INI.damaged.N beside earlier copies
};

class Profile {
public:
    // Opens (or creates) the profile file at `path`. Always yields a usable profile.
    static std::unique_ptr<Profile> Open(const std::string& path,
                                         ProfileOpenResult* result = nullptr);
    // A profile that is never written to disk.
    static std::unique_ptr<Profile> InMemory();

    std::optional<ProfileBytes> Query(std::string_view app, std::string_view key) const;
    std::vector<std::string> AppNames() const;
    std::vector<std::string> KeyNames(std::string_view app) const;
    ProfileStore Snapshot() const;

    // Each change is written to the file at once (or when the outermost WriteBatch ends). False
    // when the value does not fit the format or the file could not be written; the change stays
    // in memory in the second case.
    bool Write(std::string_view app, std::string_view key, std::span<const std::uint8_t> value);
    bool WriteText(std::string_view app, std::string_view key, std::string_view text);
    bool DeleteKey(std::string_view app, std::string_view key);
    bool DeleteApp(std::string_view app);

    const std::string& Path() const { return path_; }

    // Groups several changes into one write of the file.
    class WriteBatch {
    public:
        explicit WriteBatch(Profile& profile);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        Profile& profile_;
    };

private:
    Profile() = default;
    bool SaveLocked();
    bool ChangedLocked();

    mutable std::recursive_mutex mutex_;
    ProfileStore store_;
    std::string path_; // empty: in memory only
    int batchDepth_ = 0;
    bool pendingSave_ = false;
};

// Reads a whole profile file (a regular file of sane size) without changing anything.
bool ReadProfileFile(const std::string& path, ProfileBytes& bytes);

// The message the user is shown once when the profile file was found damaged.
std::string ProfileDamageMessage(const std::string& profilePath, const ProfileOpenResult& result);

// The host directory of the running program file.
std::string ProgramHostDirectory();

// Where QOB.INI lives: beside the program when that directory is writable, else
// $XDG_CONFIG_HOME/qob/QOB.INI (~/.config/qob/QOB.INI), whose directory is created.
std::string ProfileLocation(const std::string& programDirectory);

} // namespace qob
