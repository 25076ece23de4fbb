// The program's own profile for the whole process: opened once at start-up (QOB.INI at its
// location), its drive letters applied, and any damage reported to the user once.
#pragma once

#include <memory>
#include <string>

#include "shell/profile.h"
#include "shell/settings.h"

namespace qob {

class MessageService;

// Opens the profile at `path` as the process's profile (replacing an earlier one) and applies
// its "QOB.Drives" letters to the drive table.
ProfileOpenResult OpenProgramProfile(const std::string& path);
// The same at the usual location: beside the program, else in the user's config directory.
ProfileOpenResult OpenProgramProfile();

// The process's profile; an in-memory one until OpenProgramProfile ran. Stays open until the
// process ends.
Profile& ProgramProfile();

// Makes profile the process's profile and returns the one it replaces (which stays alive, as
// every profile that was the process's does: callers may still hold references to it).
std::shared_ptr<Profile> SetProgramProfile(std::shared_ptr<Profile> profile);
Settings ProgramSettings();

// Tells the user about a damaged profile (nothing for the other outcomes: the program works on
// without saved settings as the old one did). Call once, when message boxes can be shown.
void ReportProfileOpening(MessageService& messages, const ProfileOpenResult& result);

} // namespace qob
