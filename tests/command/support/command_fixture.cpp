// The command tests' tree and fakes.
#include "command/support/command_fixture.h"

#include "platform/current_directory.h"
#include "platform/drive_table.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::test {
namespace {

// nftw calls this for each entry. The mode is opened up first, in case a test took rights away. A
// nonzero result from remove is passed back and ends the walk there.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
    chmod(path, 0700);
    return remove(path);
}

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("command test tree: cannot " + what);
}

} // namespace

// mkdtemp writes the chosen name over the X's in place, hence the writable data(). realpath then
// resolves symbolic links, so Root() gives the real path.
CommandTree::CommandTree() {
    std::string pattern = "/tmp/qob-command-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "create " + pattern);
    char real[PATH_MAX];
    Check(realpath(pattern.c_str(), real) != nullptr, "resolve " + pattern);
    root_ = real;
    // The table is emptied before C: is mapped, so no default drive shows through during a test.
    platform::ClearDrives();
    Check(platform::MapDrive('C', root_), "map drive C:");
    platform::ResetCurrentDirectories(3);
}

CommandTree::~CommandTree() {
    platform::UseDefaultDrives();
    platform::ResetCurrentDirectories(3);
    // FTW_DEPTH visits a directory after its contents, so it is empty when removed. FTW_PHYS
    // removes a link itself and leaves its target alone.
    nftw(root_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

// The inner block closes the stream before the mode is changed.
void CommandTree::WriteFile(const std::string& relative, const std::string& contents,
                            bool executable) const {
    {
        std::ofstream out(Path(relative), std::ios::binary);
        out << contents;
        Check(static_cast<bool>(out), "write " + relative);
    }
    if (executable) chmod(Path(relative).c_str(), 0755);
}

void CommandTree::MakeDir(const std::string& relative) const {
    Check(mkdir(Path(relative).c_str(), 0755) == 0, "mkdir " + relative);
}

// lstat does not follow links, so a link with a missing target still counts as existing.
bool CommandTree::Exists(const std::string& relative) const {
    struct stat st {};
    return lstat(Path(relative).c_str(), &st) == 0;
}

std::string CommandTree::Read(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string CurrentDosDirectory() {
    std::string current;
    platform::QueryCurrentDirPath(0, current);
    return current;
}

std::uint32_t FakeSessions::QueryAppType(std::string_view program) {
    const auto it = types.find(std::string(program));
    return it == types.end() ? 0 : it->second;
}

platform::ReturnCode FakeSessions::StartSession(const SessionStartData& data) {
    calls.push_back("session");
    sessions.push_back(data);
    currentAtSession.push_back(CurrentDosDirectory());
    // Queued results go first. With {5, 0} queued, the first start returns 5, the second 0, and
    // later ones sessionResult.
    if (!sessionResults.empty()) {
        const platform::ReturnCode rc = sessionResults.front();
        sessionResults.erase(sessionResults.begin());
        return rc;
    }
    return sessionResult;
}

bool FakeSessions::WinStartApp(const ProgramDetails& details) {
    calls.push_back("app");
    apps.push_back(details);
    return details.category == kCategoryWinOs2 ? loaderResult : appResult;
}

bool FakeSessions::OpenThroughDesktop(std::string_view file, std::string_view parameters) {
    calls.push_back("desktop");
    desktops.emplace_back(file, parameters);
    return desktopResult;
}

// Without details the dialog is cancelled: goOn becomes 0 and the other settings stay as they
// were.
void FakeDialogs::AskStartDetails(std::string_view, ProgramStarterSettings& settings) {
    ++detailsAsked;
    appTypeSeen = settings.appType;
    if (!details) {
        settings.goOn = 0;
        return;
    }
    settings.arguments = details->arguments;
    settings.environment = details->environment;
    settings.workingDirectory = details->workingDirectory;
    settings.goOn = 1;
}

std::optional<ExeTypeChoice> FakeDialogs::AskProgramType(std::string_view) {
    ++typeAsked;
    return choice;
}

} // namespace qob::test
