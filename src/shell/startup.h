// Process-wide state of start-up and exit, the texts they show, and the exit check's decision
// whether the program may end now.
#pragma once

#include "platform/mutex.h"
#include "search/search_mutexes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace qob {

// Texts of the string table used at start-up and exit.
inline constexpr std::string_view kClassName = "QOB V7.4"; // also the start-up boxes' title
inline constexpr std::string_view kLongTitle = "Text+File searcher Command maker QOB V7.5a";
inline constexpr std::string_view kFrameTitle = kLongTitle;
inline constexpr std::string_view kAlreadyRunning = "QOB V7.5a is already running on your system!";
inline constexpr std::string_view kWindowCreationFailed = "Window creation failed!";
inline constexpr std::string_view kWindowPositioningFailed = "Window positioning failed!";
inline constexpr std::string_view kNoHelp = "No help is available.";
inline constexpr std::string_view kFolderFillingRefusal =
    "You are filling the QOB search results folder. You must stop this action before you can "
    "exit QOB. Stop the action by pressing the cancel push button.";

struct ShellFlags {
    std::atomic<bool> exitRequested{false};   // from the first exit attempt on
    std::atomic<bool> rebootRequested{false}; // the reboot command was confirmed
    std::atomic<int32_t> spoolThreadCount{0}; // printing threads spooling the result list
};
ShellFlags& Shell();

// The mutexes shared by the program's threads: those of the search, and the one that guards
// spoolThreadCount.
SearchMutexes& SharedSearchMutexes();
platform::Mutex& SpoolCountMutex();

// "You have 1 thread open which spools ..." with the plural rules of the count.
std::string SpoolingRefusalText(int32_t count);

enum class ExitRefusal { None, Spooling, FolderFilling };
// Whether the exit must be refused: spooling threads first, then the folder being filled.
ExitRefusal CheckExitRefusal(int32_t spoolThreadCount, bool folderFilling);

} // namespace qob
