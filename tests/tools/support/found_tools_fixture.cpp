// The found-file tools' search fixture.
#include "tools/support/found_tools_fixture.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "search/search_driver.h"
#include "system/config_sys.h"
#include "system/national_formats.h"

namespace qob::testing {

namespace {

// Makes a real temporary directory into drive C: for each test and runs the search driver over it.
// SetUp creates and maps the tree, MakeDir and Write fill it, and Run starts a search with the
// content, duplicate and extremes sinks attached. Run returns the lines after the report and
// ReportLines the report itself, both split at the report line count. TearDown drops the settings
// and the mapping before it deletes the tree.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    chmod(path, 0700);
    return remove(path);
}

} // namespace

void RecordingSearchWindow::SetCounterLabels(std::string_view a, std::string_view b,
                                             std::string_view c, std::string_view d) {
    labels.push_back({std::string(a), std::string(b), std::string(c), std::string(d)});
}

void RecordingSearchWindow::SetStatusLine(int line, std::string_view text) {
    statusLines.emplace_back(line, std::string(text));
}

void FoundToolsFixture::SetUp() {
    char pattern[] = "/tmp/qob-found-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    platform::ClearDrives();
    ASSERT_TRUE(platform::MapDrive('C', root_));
    platform::ResetCurrentDirectories(3);
    SetNationalSettingsOverride(NationalSettings{});
    ForgetCachedLibPath();
    setup.inputs.Drives.SetDrives("C");
    setup.inputs.Drives.SetSelected(0, true);
    setup.window = &window;
    setup.inputs.Pattern = "*";
}

void FoundToolsFixture::TearDown() {
    ForgetCachedLibPath();
    SetNationalSettingsOverride(std::nullopt);
    platform::ClearDrives();
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void FoundToolsFixture::ClearTree() {
    // FTW_DEPTH gives a directory after its contents, so it is empty when removed; FTW_PHYS keeps
    // the walk from following links out of the tree. The walk removes the root too, so it is made
    // again under the same path, which C: still maps to.
    nftw(root_.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    mkdir(root_.c_str(), 0700);
}

void FoundToolsFixture::MakeDir(const std::string& relative) {
    std::string path = root_;
    // For "a/b" the first pass makes root/a and the second root/a/b; start is then 4, past the
    // size of 3. A directory that is already there only makes mkdir fail, which is ignored.
    for (size_t start = 0; start <= relative.size();) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        path += "/" + relative.substr(start, end - start);
        mkdir(path.c_str(), 0755);
        start = end + 1;
    }
}

void FoundToolsFixture::Write(const std::string& relative, const std::string& bytes,
                              std::time_t when) {
    const size_t slash = relative.rfind('/');
    if (slash != std::string::npos) MakeDir(relative.substr(0, slash));
    {
        // The inner block closes the stream before the times are set; a later flush would move the
        // last write again.
        std::ofstream out(Host(relative), std::ios::binary);
        out << bytes;
    }
    if (when != 0) {
        const timespec times[2] = {{when, 0}, {when, 0}};
        utimensat(AT_FDCWD, Host(relative).c_str(), times, 0);
    }
}

Lines FoundToolsFixture::Run() {
    setup.run.Stops.ClearAll();
    setup.results.Clear();
    setup.sinks = SearchSinks{};
    content.AttachTo(setup.sinks);
    DuplicateSearch duplicates(dups, opener);
    duplicates.AttachTo(setup.sinks);
    ExtremesSearch extremes;
    extremes.AttachTo(setup.sinks, setup.extremes);
    SearchServices services = setup.Services();
    RunSearchDriver(services);
    const Lines lines = setup.results.Lines();
    return Lines(lines.begin() + std::min<size_t>(setup.results.ReportLineCount(), lines.size()),
                 lines.end());
}

Lines FoundToolsFixture::ReportLines() const {
    const Lines lines = setup.results.Lines();
    return Lines(lines.begin(),
                 lines.begin() + std::min<size_t>(setup.results.ReportLineCount(), lines.size()));
}

} // namespace qob::testing
