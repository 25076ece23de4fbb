// Temporary trees and drive mappings for walker tests.
#include "search/support/walk_fixture.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "search/search_driver.h"
#include "system/national_formats.h"

namespace qob::testing {

namespace {

// The result of remove is passed on, and a value other than 0 makes nftw stop at that entry.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    chmod(path, 0700);
    return remove(path);
}

} // namespace

// mkdtemp writes the final name into the array, so the root is copied only after the call. Cleared
// drives and default national settings keep mappings and formats of other tests out.
void WalkFixture::SetUp() {
    char pattern[] = "/tmp/qob-walk-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    platform::ClearDrives();
    SetNationalSettingsOverride(NationalSettings{});
}

void WalkFixture::TearDown() {
    SetNationalSettingsOverride(std::nullopt);
    platform::ClearDrives();
    // FTW_DEPTH visits the contents before their directory, which must be empty to be removed.
    // FTW_PHYS does not follow links, so nothing outside the tree is reached.
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void WalkFixture::MakeDir(const std::string& relative) {
    std::string path = root_;
    size_t start = 0;
    // Makes one level per round: "d/sub" gives root/d, then root/d/sub. The result of mkdir is
    // ignored, so levels that exist already do no harm.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        path += "/" + relative.substr(start, end - start);
        mkdir(path.c_str(), 0755);
        start = end + 1;
    }
}

void WalkFixture::MakeFile(const std::string& relative, size_t size, int year, int month, int day) {
    size_t slash = relative.rfind('/');
    if (slash != std::string::npos) MakeDir(relative.substr(0, slash));
    std::string path = Host(relative);
    {
        // The inner block closes the stream before the times are set. Writing out the data later
        // would replace them with the current time.
        std::ofstream out(path, std::ios::binary);
        out << std::string(size, 'x');
    }
    tm when{};
    // tm counts years from 1900 and months from 0, so January 2020 is 120 and 0. The -1 below lets
    // mktime find out about daylight saving time.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

void WalkFixture::MapDrive(char letter, const std::string& relative) {
    MakeDir(relative);
    ASSERT_TRUE(platform::MapDrive(letter, Host(relative)));
}

void WalkFixture::SelectDrives(const std::string& letters) {
    setup.inputs.Drives.SetDrives(letters);
    for (int k = 0; k < setup.inputs.Drives.Count(); ++k)
        setup.inputs.Drives.SetSelected(k, true);
    // Drive numbers start at 1 for A, so "D" gives 4. Without letters there is no drive to make
    // current.
    if (!letters.empty())
        platform::ResetCurrentDirectories(static_cast<uint32_t>(letters[0] - 'A' + 1));
}

Lines WalkFixture::Run() {
    setup.run.Stops.ClearAll();
    SearchServices services = setup.Services();
    RunSearchDriver(services);
    Lines lines = setup.results.Lines();
    // The min keeps the start within the list when a run gives fewer than three lines.
    return Lines(lines.begin() + std::min<size_t>(3, lines.size()), lines.end());
}

Lines WalkFixture::RunDirectories() {
    setup.run.Stops.ClearAll();
    SearchServices services = setup.Services();
    RunDirectorySearch(services);
    Lines lines = setup.results.Lines();
    return Lines(lines.begin() + std::min<size_t>(3, lines.size()), lines.end());
}

Lines CommandLines(const std::string& command) {
    Lines lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        // Only the line end is dropped, so a last line without one is kept whole.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

} // namespace qob::testing
