// The directory tools' test trees and recorders.
#include "tools/support/dir_tool_fixture.h"

#include "platform/current_directory.h"
#include "platform/drive_table.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::testing {
namespace {

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("tool tree: cannot " + what);
}

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
    chmod(path, 0700); // a read-only directory would keep its contents
    // nftw stops at the first non-zero return, so an entry that can't be removed ends the clean-up
    // there.
    return remove(path);
}

// nftw passes no user data to its callback, so the map and prefix length travel through these
// globals. They are set only for the length of one Snapshot call, and two snapshots must not run
// at the same time.
std::map<std::string, std::string>* snapshot = nullptr;
std::size_t snapshotPrefix = 0;

int Record(const char* path, const struct stat* st, int, struct FTW*) {
    char line[160];
    // Type, size, octal mode and modification time in whole seconds: a 5-byte file of mode 0644
    // changed at second 1000 gives "f 5 644 1000". Contents are not recorded.
    std::snprintf(line, sizeof line, "%c %llu %o %lld",
                  S_ISDIR(st->st_mode)   ? 'd'
                  : S_ISLNK(st->st_mode) ? 'l'
                                         : 'f',
                  static_cast<unsigned long long>(st->st_size), st->st_mode & 07777,
                  static_cast<long long>(st->st_mtime));
    (*snapshot)[std::string(path).substr(snapshotPrefix)] = line;
    return 0;
}

std::string Text(std::string_view s) {
    return std::string(s);
}

} // namespace

ToolTree::ToolTree() {
    std::string pattern = "/tmp/qob-tools-XXXXXX";
    Check(mkdtemp(pattern.data()) != nullptr, "create " + pattern);
    char real[PATH_MAX];
    Check(realpath(pattern.c_str(), real) != nullptr, "resolve " + pattern);
    // The resolved path is kept, so host paths still match resolved ones where /tmp is itself a
    // link.
    root_ = real;
}

ToolTree::~ToolTree() {
    // No drive is left naming a directory that is about to go.
    if (drivesMapped_) platform::ClearDrives();
    // Never through a mount into what it shows.
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it)
        umount2(it->c_str(), MNT_DETACH);
    // Contents come before their directory, since remove needs it empty, and the walk does not
    // descend through links.
    nftw(root_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::string ToolTree::Host(const std::string& relative) const {
    return relative.empty() ? root_ : root_ + "/" + relative;
}

void ToolTree::Dir(const std::string& relative, unsigned mode) const {
    Check(mkdir(Host(relative).c_str(), 0755) == 0, "mkdir " + relative);
    // mkdir's mode is reduced by the umask, 0777 to 0755 under 022, so the exact mode is set
    // afterwards.
    Check(chmod(Host(relative).c_str(), mode) == 0, "chmod " + relative);
}

void ToolTree::File(const std::string& relative, const std::string& contents, unsigned mode) const {
    {
        // The stream closes at the end of this block, before the mode is set, so even a read-only
        // file can be filled first.
        std::ofstream out(Host(relative), std::ios::binary);
        out << contents;
        Check(static_cast<bool>(out), "write " + relative);
    }
    Check(chmod(Host(relative).c_str(), mode) == 0, "chmod " + relative);
}

void ToolTree::Sparse(const std::string& relative, std::uint64_t size) const {
    File(relative);
    // Growing the file this way writes no data, so Size reports the full length while Allocated
    // can stay far below it.
    Check(truncate(Host(relative).c_str(), static_cast<off_t>(size)) == 0, "size " + relative);
}

void ToolTree::Link(const std::string& relative, const std::string& target) const {
    // The target is used exactly as given, not taken relative to the tree, and need not exist.
    Check(symlink(target.c_str(), Host(relative).c_str()) == 0, "link " + relative);
}

bool ToolTree::BindMount(const std::string& from, const std::string& onto) {
    // Mounting needs privileges a test run may lack, so failure is returned instead of thrown.
    // Only mounts that succeeded are noted for the destructor.
    if (mount(Host(from).c_str(), Host(onto).c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounts_.push_back(Host(onto));
    return true;
}

bool ToolTree::Exists(const std::string& relative) const {
    struct stat st {};
    // lstat makes a dangling link count as existing.
    return lstat(Host(relative).c_str(), &st) == 0;
}

std::uint64_t ToolTree::Allocated(const std::string& relative) const {
    struct stat st {};
    Check(lstat(Host(relative).c_str(), &st) == 0, "stat " + relative);
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes.
    return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

std::uint64_t ToolTree::Size(const std::string& relative) const {
    struct stat st {};
    Check(lstat(Host(relative).c_str(), &st) == 0, "stat " + relative);
    return static_cast<std::uint64_t>(st.st_size);
}

void ToolTree::MapDrives(const std::vector<std::pair<char, std::string>>& drives) const {
    platform::ClearDrives();
    // Set before the loop, so the destructor clears the drives even when a later mapping throws.
    drivesMapped_ = true;
    for (const auto& [letter, relative] : drives)
        Check(platform::MapDrive(letter, Host(relative)), "map drive");
    // The first drive listed is passed on as a number counted from A = 1, so C gives 3; letters
    // must be upper case.
    if (!drives.empty())
        platform::ResetCurrentDirectories(static_cast<std::uint32_t>(drives[0].first - 'A' + 1));
}

std::map<std::string, std::string> ToolTree::Snapshot(const std::string& relative) const {
    std::map<std::string, std::string> result;
    snapshot = &result;
    // Cutting off the root leaves keys such as "/t/a", with an empty key for the root itself.
    snapshotPrefix = root_.size();
    nftw(Host(relative).c_str(), Record, 16, FTW_PHYS);
    snapshot = nullptr;
    return result;
}

void RecordingToolWindow::ResetStatus() {
    calls.push_back("ResetStatus");
}
void RecordingToolWindow::SetCounterLabels(std::string_view first, std::string_view second) {
    calls.push_back("Labels " + Text(first) + "|" + Text(second));
}
void RecordingToolWindow::SetCounter(int field, std::int64_t value) {
    // Other field numbers are dropped, and only the latest value of each counter is kept.
    if (field == 1 || field == 2) counters[field] = value;
}
void RecordingToolWindow::SetStatusLine(std::string_view text) {
    statusLines.push_back(Text(text));
    // Called after the line is stored, so a hook that acts in the middle of a run already finds it
    // in statusLines.
    if (onStatus) onStatus(text);
}
void RecordingToolWindow::SetDriveField(std::string_view text) {
    calls.push_back("Drive " + Text(text));
}
void RecordingToolWindow::EnableSearchControls(bool on) {
    calls.push_back(std::string("EnableSearchControls ") + (on ? "1" : "0"));
}
void RecordingToolWindow::EnableSearchMenus(bool on) {
    calls.push_back(std::string("EnableSearchMenus ") + (on ? "1" : "0"));
}
void RecordingToolWindow::DisableLineActions() {
    calls.push_back("DisableLineActions");
}
void RecordingToolWindow::EnableBatchAndPrint(bool on) {
    calls.push_back(std::string("EnableBatchAndPrint ") + (on ? "1" : "0"));
}
void RecordingToolWindow::SetDirectoryListing() {
    calls.push_back("DirectoryListing");
}
void RecordingToolWindow::FocusResults() {
    calls.push_back("FocusResults");
}

bool RecordingFolder::Prepare() {
    calls.push_back("Prepare");
    return prepares;
}
void RecordingFolder::AddObject(std::string_view dosPath) {
    calls.push_back("Add " + Text(dosPath));
}
void RecordingFolder::Finish() {
    calls.push_back("Finish");
}

DirToolServices ToolRig::Services() {
    // The pointers lead to the rig's own members, so the rig must outlive the services.
    return {run, results, messages, windows, window, &spec, &meta, &clipboard, folder};
}

std::vector<std::string> ToolRig::ReportLines() const {
    const std::vector<std::string> all = results.Lines();
    const int count = results.ReportLineCount();
    std::vector<std::string> lines;
    // Skips the first three lines: with 8 lines, 5 of them report lines, this returns those at
    // index 3 and 4.
    for (int i = 3; i < count && i < static_cast<int>(all.size()); ++i)
        lines.push_back(all[static_cast<std::size_t>(i)]);
    return lines;
}

std::vector<std::string> ToolRig::ResultLines() const {
    const std::vector<std::string> all = results.Lines();
    // The rest after the report lines, here the last 3 of 8. The minimum keeps the start within
    // the list if the report count is larger.
    return std::vector<std::string>(
        all.begin() + std::min<std::size_t>(all.size(), results.ReportLineCount()), all.end());
}

} // namespace qob::testing
