// The temporary drive and fixed settings of the command file maker's tests.
#include "command/support/batch_fixture.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/current_directory.h"
#include "platform/drive_table.h"

namespace qob::testing {

namespace {

// The nftw callback for the destructor's walk; a nonzero result from remove ends the walk, so what
// was not yet visited stays on disk.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    chmod(path, 0700);
    return remove(path);
}

} // namespace

// The destructor's body runs before the members are destroyed, so the tree is deleted while C: is
// still mapped; then the ScopeExit members undo the settings.
BatchFixture::BatchFixture() {
    // A writable array, because mkdtemp puts the chosen name over the X's in place.
    char pattern[] = "/tmp/qob-batch-XXXXXX";
    if (mkdtemp(pattern)) root_ = pattern;
    platform::ClearDrives();
    platform::MapDrive('C', root_);
    platform::ResetCurrentDirectories(3);
    restoreDrives_ = ScopeExit([] { platform::ClearDrives(); });
    SetNationalSettingsOverride(NationalSettings{});
    restoreNational_ = ScopeExit([] { SetNationalSettingsOverride(std::nullopt); });
    SetClockOverride(FixedClock());
    restoreClock_ = ScopeExit([] { SetClockOverride(std::nullopt); });
}

BatchFixture::~BatchFixture() {
    // FTW_DEPTH visits a directory after its contents, so remove finds it empty; FTW_PHYS keeps
    // the walk from following symbolic links out of the tree. An empty root_ means mkdtemp failed.
    if (!root_.empty()) nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void BatchFixture::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Host(relative), std::ios::binary) << bytes;
}

// A missing file reads as an empty string, just like an empty one.
std::string BatchFixture::ReadFile(const std::string& relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BatchFixture::FillList(const std::vector<std::string>& lines, std::string_view kind) {
    list.Clear();
    list.SetResultKind(kind);
    for (const std::string& line : lines)
        list.AddResultLine(line);
}

std::string BatchFixture::DataFile(const std::string& name) {
    return std::string(QOB_TEST_DATA) + "/command/" + name;
}

// Splits at LF only: a line from a CR LF file keeps its CR.
std::vector<std::string> BatchFixture::DataLines(const std::string& name) {
    std::ifstream in(DataFile(name), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Month, day and times are single digits, so padded and unpadded output differ: 03 against 3.
ClockTime BatchFixture::FixedClock() {
    ClockTime clock;
    clock.year = 2024, clock.month = 3, clock.day = 7;
    clock.hours = 9, clock.minutes = 5, clock.seconds = 2, clock.hundredths = 4;
    return clock;
}

// "a\r\n\r\nb" gives "a", "" and "b"; a final CR LF adds no empty line, and a lone LF stays inside
// its line.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace qob::testing
