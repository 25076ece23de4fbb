// The temporary tree of the platform tests.
#include "platform/support/temp_tree.h"

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/support/process_state.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace qob::platform::testing {
namespace {

// Creates a real directory under /tmp, fills it through small helpers and deletes it in the
// destructor. Failed setup calls go through Check, which throws, so a test does not carry on with
// half a tree. Mapping the tree as a drive changes process-wide state, which is saved on the first
// mapping and restored before the files are deleted.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
    chmod(path, 0700); // read-only directories would keep their contents
    return remove(path);
}

void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error("test tree: cannot " + what);
}

} // namespace

TempTree::TempTree() {
    std::string pattern = "/tmp/qob-platform-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the
    // actual name afterwards.
    Check(mkdtemp(pattern.data()) != nullptr, "create " + pattern);
    char real[PATH_MAX];
    // Links on the way, such as a linked /tmp, are resolved so that tests can compare Root() with
    // resolved paths.
    Check(realpath(pattern.c_str(), real) != nullptr, "resolve " + pattern);
    root_ = real;
}

TempTree::~TempTree() {
    restoreDrives_.Run();
    // FTW_DEPTH visits a directory after its contents, so it is empty when remove reaches it.
    // FTW_PHYS keeps the walk from following links out of the tree.
    nftw(root_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempTree::Path(const std::string& relative) const {
    return root_ + "/" + relative;
}

void TempTree::WriteFile(const std::string& relative, const std::string& contents) const {
    std::ofstream out(Path(relative), std::ios::binary);
    out << contents;
    Check(static_cast<bool>(out), "write " + relative);
}

void TempTree::MakeDir(const std::string& relative) const {
    Check(mkdir(Path(relative).c_str(), 0755) == 0, "mkdir " + relative);
}

void TempTree::MakeLink(const std::string& relative, const std::string& target) const {
    Check(symlink(target.c_str(), Path(relative).c_str()) == 0, "symlink " + relative);
}

void TempTree::MakeFifo(const std::string& relative) const {
    Check(mkfifo(Path(relative).c_str(), 0644) == 0, "mkfifo " + relative);
}

void TempTree::SetTimes(const std::string& relative, std::time_t access, std::time_t write) const {
    const timespec times[2] = {{access, 0}, {write, 0}};
    // AT_SYMLINK_NOFOLLOW gives a link its own times instead of changing its target's.
    Check(utimensat(AT_FDCWD, Path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0,
          "set times of " + relative);
}

void TempTree::MapAsDrive(char letter) {
    // Only the first call saves the state. Saving again would keep this tree's own mapping as the
    // one to restore.
    if (!mapped_) {
        mapped_ = true;
        restoreDrives_ = KeepDriveTable();
    }
    ClearDrives();
    Check(MapDrive(letter, root_), "map drive");
    // Drives count from 1 for A, so 'D' gives 4; the letter must be upper case.
    ResetCurrentDirectories(static_cast<std::uint32_t>(letter - 'A' + 1));
}

} // namespace qob::platform::testing
