// The drive table: letters to host directories, built from the host's mounts by default.
#include "platform/drive_table.h"
#include "platform/drive_table_internal.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <sys/stat.h>

namespace qob::platform {
namespace {

// Maps the drive letters A: to Z: to host directories in one process-wide table and answers
// look-ups both ways. The default table comes from the mount list: its text is parsed into
// entries, filtered by type and device into 26 roots, and stored. Readers share a lock and build
// the table on first use, while functions that change it hold the lock exclusively. Each stored
// change also raises the letter's generation counter, by which state kept per letter elsewhere can
// be recognised as outdated.
struct Drive {
    std::string root; // empty = not mapped
    dev_t device = 0;
};

// The mutex guards all the other members. Once built is true nothing sets it back, and ReadLock
// relies on that. The generations lie outside Drive because SetDrive replaces a whole Drive, and a
// counter must outlive the mapping it counts.
struct Table {
    std::shared_mutex mutex;
    bool built = false;
    std::array<Drive, 26> drives;
    std::array<std::uint64_t, 26> generations{};
};

// A function-local static is constructed on the first call, even with several threads calling at
// once, so the table can be used while other static objects are still being initialised.
Table& TheTable() {
    static Table table;
    return table;
}

int IndexOf(char letter) {
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    return -1;
}

// Follows symbolic links, since it uses stat. On failure device keeps its old value; ReplaceDrives
// counts on this to end with device 0 for a root it rejects.
bool DirectoryDevice(const std::string& path, dev_t& device) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    device = st.st_dev;
    return true;
}

// Decodes a backslash and three octal digits into one byte: \040 gives 0*64 + 4*8 + 0 = 32, a
// space. The first digit may be at most 3, so the largest result is 255 and fits a byte. Anything
// else, including an escape cut off at the end, is copied as it stands.
std::string DecodeMountField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            // Skips the three digits; the loop's own increment skips the backslash.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The caller must hold the table's mutex exclusively. The generation rises even when the new root
// equals the old one, so a caller that wants to keep an unchanged letter's state must skip the
// call, as ReplaceDrives does.
void SetDrive(Table& table, int index, std::string root, dev_t device) {
    table.drives[index] = {std::move(root), device};
    ++table.generations[index];
}

// Needs the exclusive lock. When the mount list cannot be read, text stays empty and C: is the
// only letter that can be mapped. Every letter goes through SetDrive, so a rebuild raises all 26
// generations.
void BuildDefault(Table& table) {
    std::string text;
    if (std::ifstream in("/proc/self/mountinfo"); in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    const std::vector<std::string> roots = DefaultDriveRoots(ParseMountInfo(text));
    for (int i = 0; i < 26; ++i) {
        dev_t device = 0;
        if (!roots[i].empty() && DirectoryDevice(roots[i], device))
            SetDrive(table, i, roots[i], device);
        else
            SetDrive(table, i, {}, 0);
    }
    table.built = true;
}

// Shared access to a table that is built on first use.
std::shared_lock<std::shared_mutex> ReadLock(Table& table) {
    {
        std::shared_lock lock(table.mutex);
        if (table.built) return lock;
    }
    {
        // A shared_mutex cannot turn a shared lock into an exclusive one, so the shared lock is
        // released first. Another thread may build the table in that gap, hence the second test of
        // built.
        std::unique_lock lock(table.mutex);
        if (!table.built) BuildDefault(table);
    }
    return std::shared_lock(table.mutex);
}

} // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        std::vector<std::string_view> fields;
        while (!line.empty()) {
            const std::size_t start = line.find_first_not_of(' ');
            if (start == std::string_view::npos) break;
            line.remove_prefix(start);
            const std::size_t stop = line.find(' ');
            fields.push_back(line.substr(0, stop));
            line = stop == std::string_view::npos ? std::string_view{} : line.substr(stop);
        }
        // id parent major:minor root mount-point options [optional...] - type source options
        std::size_t separator = 6;
        // The number of optional fields varies, so the type is found relative to the "-". With no
        // optional field the "-" is field 6 and the type field 7; with one they are fields 7 and
        // 8.
        while (separator < fields.size() && fields[separator] != "-")
            ++separator;
        if (fields.size() < 7 || separator + 1 >= fields.size()) continue;
        mounts.push_back({DecodeMountField(fields[4]), std::string(fields[separator + 1]),
                          std::string(fields[2])});
    }
    return mounts;
}

// The match is exact and case-sensitive: "fuse" is in the set, "fuse.sshfs" is caught by the
// prefix, and "fuseblk" matches neither, so it can get a letter.
bool IsPseudoFileSystem(std::string_view type) {
    static const std::set<std::string_view> kNoLetter = {
        "proc",       "sysfs",  "tmpfs",     "devtmpfs",  "devpts",      "cgroup",  "cgroup2",
        "overlay",    "aufs",   "mqueue",    "hugetlbfs", "debugfs",     "tracefs", "securityfs",
        "pstore",     "bpf",    "configfs",  "fusectl",   "binfmt_misc", "autofs",  "efivarfs",
        "rpc_pipefs", "nsfs",   "ramfs",     "squashfs",  "selinuxfs",   "nfsd",    "devfs",
        "fuse",       "rootfs", "nfs",       "nfs4",      "cifs",        "smb3",    "smbfs",
        "ncpfs",      "ceph",   "glusterfs", "9p",        "afs",         "davfs",   "sshfs",
        "none",       "",
    };
    // FUSE file systems name themselves "fuse.<program>": network mounts, the desktop's
    // virtual ones, container views of /proc. Only block-device FUSE ("fuseblk") is local.
    return kNoLetter.count(type) != 0 || type.starts_with("fuse.");
}

std::vector<std::string> DefaultDriveRoots(const std::vector<MountEntry>& mounts) {
    std::vector<std::string> roots(26);
    roots[2] = "/";
    std::set<dev_t> lettered;
    dev_t device = 0;
    // The root's device is entered first, so another mount of the same file system, such as a bind
    // mount, gets no second letter.
    if (DirectoryDevice("/", device)) lettered.insert(device);
    int next = 3;
    for (const MountEntry& mount : mounts) {
        if (next >= 26) break;
        if (IsPseudoFileSystem(mount.fileSystemType) || mount.mountPoint == "/" ||
            !mount.mountPoint.starts_with('/'))
            continue;
        // The order matters: a mount point that cannot be examined must not enter a device into
        // the set. Of several mounts on one device the first in the list wins, and next advances
        // only on success, so letters are given without gaps.
        if (!DirectoryDevice(mount.mountPoint, device) || !lettered.insert(device).second) continue;
        roots[next++] = mount.mountPoint;
    }
    return roots;
}

void UseDefaultDrives() {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    BuildDefault(table);
}

void ClearDrives() {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    for (int i = 0; i < 26; ++i)
        SetDrive(table, i, {}, 0);
    // Marks the empty table as built; otherwise the next reader would fill it with the default
    // drives.
    table.built = true;
}

bool MapDrive(char letter, const std::string& hostDirectory) {
    const int index = IndexOf(letter);
    if (index < 0 || hostDirectory.empty()) return false;
    // Resolving the path and examining the directory happen before the lock is taken, so a slow
    // file system does not hold up readers here.
    char resolved[PATH_MAX];
    if (!realpath(hostDirectory.c_str(), resolved)) return false;
    dev_t device = 0;
    if (!DirectoryDevice(resolved, device)) return false;
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    // The defaults must be in place before one letter is changed, or the first later read would
    // build them over this mapping.
    if (!table.built) BuildDefault(table);
    SetDrive(table, index, resolved, device);
    return true;
}

void UnmapDrive(char letter) {
    const int index = IndexOf(letter);
    if (index < 0) return;
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    if (!table.built) BuildDefault(table);
    SetDrive(table, index, {}, 0);
}

std::vector<std::string> CurrentDriveRoots() {
    Table& table = TheTable();
    const auto lock = ReadLock(table);
    std::vector<std::string> roots;
    for (const Drive& drive : table.drives)
        roots.push_back(drive.root);
    return roots;
}

std::vector<std::string> ReplaceDrives(std::vector<std::string> roots) {
    // A shorter list is padded with unmapped letters, and entries past Z: are dropped.
    roots.resize(26);
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    if (!table.built) BuildDefault(table);
    std::vector<std::string> previous;
    for (int i = 0; i < 26; ++i) {
        previous.push_back(table.drives[i].root);
        dev_t device = 0;
        std::string& root = roots[static_cast<std::size_t>(i)];
        char resolved[PATH_MAX];
        if (!root.empty() && realpath(root.c_str(), resolved) && DirectoryDevice(resolved, device))
            root = resolved;
        else
            root.clear();
        // Comparing the device too catches a different file system mounted at the same path.
        // Skipping equal entries leaves their generation alone; a letter that was and stays
        // unmapped compares equal as well.
        if (root == table.drives[i].root && device == table.drives[i].device) continue;
        SetDrive(table, i, std::move(root), device);
    }
    return previous;
}

std::uint32_t LogicalDriveMap() {
    Table& table = TheTable();
    auto lock = ReadLock(table);
    std::uint32_t map = 0;
    for (int i = 0; i < 26; ++i)
        if (!table.drives[i].root.empty()) map |= 1u << i;
    return map;
}

bool DriveExists(char letter) {
    const int index = IndexOf(letter);
    // The index test comes first because shifting by -1 is undefined.
    return index >= 0 && (LogicalDriveMap() & (1u << index)) != 0;
}

std::optional<std::string> DriveRoot(char letter) {
    const int index = IndexOf(letter);
    if (index < 0) return std::nullopt;
    Table& table = TheTable();
    auto lock = ReadLock(table);
    if (table.drives[index].root.empty()) return std::nullopt;
    return table.drives[index].root;
}

std::optional<dev_t> DriveDevice(char letter) {
    const int index = IndexOf(letter);
    if (index < 0) return std::nullopt;
    Table& table = TheTable();
    auto lock = ReadLock(table);
    if (table.drives[index].root.empty()) return std::nullopt;
    return table.drives[index].device;
}

std::optional<char> DriveOfHostPath(std::string_view hostPath) {
    if (!hostPath.starts_with('/')) return std::nullopt;
    Table& table = TheTable();
    auto lock = ReadLock(table);
    int best = -1;
    std::size_t bestLength = 0;
    for (int i = 0; i < 26; ++i) {
        const std::string& root = table.drives[i].root;
        if (root.empty()) continue;
        // The root must end at a component boundary: with "/mnt/data" mapped, "/mnt/data/x"
        // matches, but "/mnt/database" has 'b' at index 9 and falls back to "/". The root "/" is
        // tested apart because its own slash is already the boundary.
        const bool holds =
            root == "/" || (hostPath.starts_with(root) &&
                            (hostPath.size() == root.size() || hostPath[root.size()] == '/'));
        // On equal lengths the earlier letter stays.
        if (holds && (best < 0 || root.size() > bestLength)) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best < 0) return std::nullopt;
    return static_cast<char>('A' + best);
}

std::uint64_t DriveGeneration(int index) {
    if (index < 0 || index >= 26) return 0;
    Table& table = TheTable();
    // ReadLock builds the table if needed, so a caller never records a count from before the first
    // build and then takes that build for a remapping.
    auto lock = ReadLock(table);
    return table.generations[index];
}

} // namespace qob::platform
