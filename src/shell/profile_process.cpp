// The process's profile.
#include "shell/profile_process.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "shell/settings_readers.h"
#include "system/message_service.h"

namespace qob {

namespace {

// Keeps one shared profile behind a mutex and builds Settings on it when asked. Opening a profile
// reads it, applies its drive letters and only then installs it, so the letters are handled before
// callers can get the new profile from here.
std::mutex gProfileMutex;
std::shared_ptr<Profile> gProfile;
std::vector<std::shared_ptr<Profile>> gReplaced; // kept alive: callers may hold references

} // namespace

std::shared_ptr<Profile> SetProgramProfile(std::shared_ptr<Profile> profile) {
    std::lock_guard lock(gProfileMutex);
    if (gProfile) gReplaced.push_back(gProfile);
    return std::exchange(gProfile, std::move(profile));
}

ProfileOpenResult OpenProgramProfile(const std::string& path) {
    ProfileOpenResult result;
    std::shared_ptr<Profile> profile = Profile::Open(path, &result);
    ApplyDriveOverrides(*profile);
    SetProgramProfile(std::move(profile));
    return result;
}

ProfileOpenResult OpenProgramProfile() {
    return OpenProgramProfile(ProfileLocation(ProgramHostDirectory()));
}

Profile& ProgramProfile() {
    std::lock_guard lock(gProfileMutex);
    // Creating it under the lock gives concurrent first callers the same in-memory profile.
    // Installing a null profile leads back here on the next call.
    if (!gProfile) gProfile = Profile::InMemory();
    return *gProfile;
}

Settings ProgramSettings() {
    return Settings(ProgramProfile());
}

void ReportProfileOpening(MessageService& messages, const ProfileOpenResult& result) {
    if (result.status != ProfileStatus::Damaged) return;
    ShowError(messages, ProfileDamageMessage(result.path, result));
}

} // namespace qob
