// The process's profile.
#include "shell/profile_process.h"

#include <memory>
#include <mutex>
#include <vector>

#include "shell/settings_readers.h"
#include "system/message_service.h"

namespace qob {

namespace {

std::mutex gProfileMutex;
std::unique_ptr<Profile> gProfile;
std::vector<std::unique_ptr<Profile>> gReplaced; // kept alive: callers may hold references

} // namespace

ProfileOpenResult OpenProgramProfile(const std::string& path) {
    ProfileOpenResult result;
    std::unique_ptr<Profile> profile = Profile::Open(path, &result);
    ApplyDriveOverrides(*profile);
    std::lock_guard lock(gProfileMutex);
    if (gProfile) gReplaced.push_back(std::move(gProfile));
    gProfile = std::move(profile);
    return result;
}

ProfileOpenResult OpenProgramProfile() {
    return OpenProgramProfile(ProfileLocation(ProgramHostDirectory()));
}

Profile& ProgramProfile() {
    std::lock_guard lock(gProfileMutex);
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
