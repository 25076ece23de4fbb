// The profile file: loading with damage recovery, saving whole, and the file's location.
#include "shell/profile.h"

#include "platform/whole_file_write.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qob {

namespace {

// Larger files are no settings file of ours; reading them would only cost time and memory.
constexpr off_t kMaxProfileFileSize = 64 * 1024 * 1024;

// Damaged copies kept beside the profile at most; beyond them the damaged file stays as it is.
constexpr int kMaxDamagedCopies = 999;

// Missing is kept apart from Failed because Profile::Open creates a new file for the first and
// must not write over the second.
enum class ReadOutcome { Read, Missing, Failed };

// `out` is cleared only once the file has passed the checks, and a read that fails later leaves
// part of the file in it, so callers must go by the outcome and not by the bytes.
ReadOutcome ReadWholeFile(const std::string& path, ProfileBytes& out) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; this way the open returns and
    // the regular-file test below turns it down.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileFileSize) {
        ::close(fd);
        return ReadOutcome::Failed;
    }
    out.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return ReadOutcome::Failed;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
        // The file can grow after fstat, so the limit is tested again on what was really read;
        // memory use passes it by one chunk at most.
        if (static_cast<off_t>(out.size()) > kMaxProfileFileSize) {
            ::close(fd);
            return ReadOutcome::Failed;
        }
    }
    ::close(fd);
    return ReadOutcome::Read;
}

// Works on the text alone: "/etc/QOB.INI" gives "/etc", "/QOB.INI" gives "/", and a bare "QOB.INI"
// gives ".".
std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A profile reached through a symbolic link is written where the link points, so the link stays
// (also when its target does not exist yet).
std::string ResolveLink(const std::string& path) {
    std::string current = path;
    // The limit ends a loop of links; after 16 hops the path reached is returned even if it is
    // still a link.
    for (int hops = 0; hops < 16; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char buffer[PATH_MAX];
        ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return current;
        std::string target(buffer, static_cast<std::size_t>(n));
        // A relative target counts from the link's own directory, not the working directory:
        // /a/QOB.INI pointing to ../b/X becomes /a/../b/X.
        current = target[0] == '/' ? target : DirectoryOf(current) + "/" + target;
    }
    return current;
}

// Climbs to the nearest ancestor that exists, then creates downwards on the way back. "/" and "."
// are their own parents, which ends the recursion.
bool MakeDirectories(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = DirectoryOf(dir);
    if (parent != dir && !MakeDirectories(parent)) return false;
    // EEXIST counts as success because another process may create the directory between the stat
    // and this call.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

bool ReadProfileFile(const std::string& path, ProfileBytes& bytes) {
    return ReadWholeFile(path, bytes) == ReadOutcome::Read;
}

std::unique_ptr<Profile> Profile::InMemory() {
    return std::unique_ptr<Profile>(new Profile());
}

// Whether the profile saves is decided by path_ alone: each branch sets it or leaves it empty.
// SaveLocked is called here without the mutex, since no other thread can know the new object yet.
std::unique_ptr<Profile> Profile::Open(const std::string& path, ProfileOpenResult* result) {
    ProfileOpenResult local;
    ProfileOpenResult& r = result ? *result : local;
    // A caller may pass a result used before; a damagedCopyPath left in it would later be taken
    // for a copy made by this call.
    r = ProfileOpenResult{};
    std::unique_ptr<Profile> profile(new Profile());
    std::string target = ResolveLink(path);
    r.path = target;

    ProfileBytes bytes;
    switch (ReadWholeFile(target, bytes)) {
    case ReadOutcome::Failed:
        // Never replace a file we could not read: its settings would be lost.
        r.status = ProfileStatus::CannotRead;
        return profile;
    case ReadOutcome::Missing:
        // Must come before SaveLocked, which does nothing and reports success while path_ is
        // empty. It stays set when the save fails, so each later change tries the file again.
        profile->path_ = target;
        r.status = profile->SaveLocked() ? ProfileStatus::Created : ProfileStatus::CannotWrite;
        return profile;
    case ReadOutcome::Read:
        break;
    }
    profile->path_ = target;
    ProfileParseResult parsed = ParseProfileImage(bytes);
    profile->store_ = std::move(parsed.store);
    if (!parsed.damaged) {
        r.status = ProfileStatus::Opened;
        return profile;
    }
    r.status = ProfileStatus::Damaged;
    // Every damaged file is kept, none overwritten by the next: QOB.INI.damaged, then
    // QOB.INI.damaged.2, .3 and on. The copy is as private as the file was.
    platform::WholeFileWriteOptions aside;
    aside.mustBeNew = true;
    struct stat st {};
    // Only the read and write bits are carried over; execute and set-id bits are dropped.
    if (::stat(target.c_str(), &st) == 0) aside.newFileMode = st.st_mode & 0666;
    for (int copy = 1; copy <= kMaxDamagedCopies; ++copy) {
        std::string name = target + ".damaged";
        if (copy > 1) name += "." + std::to_string(copy);
        const platform::ReturnCode rc =
            platform::WriteWholeFile(name, bytes.data(), bytes.size(), aside);
        if (rc == platform::NO_ERROR) {
            r.damagedCopyPath = name;
            break;
        }
        // Only a name already taken is worth another number; any other error ends the search with
        // damagedCopyPath still empty.
        if (rc != platform::ERROR_FILE_EXISTS) break;
    }
    if (!r.damagedCopyPath.empty()) {
        profile->SaveLocked(); // the repaired profile replaces the damaged one
    } else {
        // Without a copy of the damaged file, leave it untouched on disk.
        profile->path_.clear();
    }
    return profile;
}

// Returns a copy because Find's pointer leads into the store, which another thread may change once
// the lock is gone. A key stored with no bytes gives an empty value, not nullopt.
std::optional<ProfileBytes> Profile::Query(std::string_view app, std::string_view key) const {
    std::lock_guard lock(mutex_);
    const ProfileBytes* value = store_.Find(app, key);
    if (!value) return std::nullopt;
    return *value;
}

std::vector<std::string> Profile::AppNames() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const ProfileApp& a : store_.Apps())
        names.push_back(a.name);
    return names;
}

std::vector<std::string> Profile::KeyNames(std::string_view app) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    if (const ProfileApp* a = store_.FindApp(app))
        for (const ProfileKey& k : a->keys)
            names.push_back(k.name);
    return names;
}

// One lock covers the whole copy, so applications and keys belong together, which separate
// AppNames, KeyNames and Query calls cannot promise.
ProfileStore Profile::Snapshot() const {
    std::lock_guard lock(mutex_);
    return store_;
}

bool Profile::Write(std::string_view app, std::string_view key,
                    std::span<const std::uint8_t> value) {
    std::lock_guard lock(mutex_);
    if (!store_.Set(app, key, value)) return false;
    return ChangedLocked();
}

// The added NUL counts towards the value limit, so the longest text is 65534 bytes. Write takes
// the lock.
bool Profile::WriteText(std::string_view app, std::string_view key, std::string_view text) {
    ProfileBytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return Write(app, key, bytes);
}

// False also when there was no such key; then nothing is saved.
bool Profile::DeleteKey(std::string_view app, std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!store_.Remove(app, key)) return false;
    return ChangedLocked();
}

bool Profile::DeleteApp(std::string_view app) {
    std::lock_guard lock(mutex_);
    if (!store_.RemoveApp(app)) return false;
    return ChangedLocked();
}

// The caller holds mutex_. Inside a batch, true means only that the change is in memory and a save
// is due.
bool Profile::ChangedLocked() {
    if (batchDepth_ > 0) {
        pendingSave_ = true;
        return true;
    }
    return SaveLocked();
}

// The caller holds mutex_. A memory-only profile reports success. The image is built from the
// whole store, so a later save also carries changes an earlier failed one did not write.
bool Profile::SaveLocked() {
    if (path_.empty()) return true;
    const ProfileBytes image = BuildProfileImage(store_);
    return platform::WriteWholeFile(path_, image.data(), image.size()) == platform::NO_ERROR;
}

// The mutex is held only while counting, so other threads can still make changes during a batch;
// their saves are put off as well.
Profile::WriteBatch::WriteBatch(Profile& profile) : profile_(profile) {
    std::lock_guard lock(profile_.mutex_);
    ++profile_.batchDepth_;
}

// With two nested batches the inner end takes the depth from 2 to 1 and saves nothing; the outer
// one reaches 0 and saves once, if anything changed. The result of that save is not reported. The
// profile must outlive the batch.
Profile::WriteBatch::~WriteBatch() {
    std::lock_guard lock(profile_.mutex_);
    if (--profile_.batchDepth_ == 0 && profile_.pendingSave_) {
        profile_.pendingSave_ = false;
        profile_.SaveLocked();
    }
}

// An empty damagedCopyPath is the same condition on which Open gives up the path, hence the
// warning that settings will not be saved.
std::string ProfileDamageMessage(const std::string& profilePath, const ProfileOpenResult& result) {
    std::string text = "The settings file " + profilePath +
                       " was damaged. The settings that could be read have been kept";
    if (!result.damagedCopyPath.empty())
        text += "; the damaged file was saved as " + result.damagedCopyPath;
    else
        text += "; the damaged file was left unchanged and settings will not be saved";
    return text + ".";
}

std::string ProgramHostDirectory() {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return DirectoryOf(std::string(buffer, static_cast<std::size_t>(n)));
}

std::string ProfileLocation(const std::string& programDirectory) {
    if (!programDirectory.empty() && ::access(programDirectory.c_str(), W_OK) == 0)
        return programDirectory + "/QOB.INI";
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The XDG rules require an absolute path, so a relative value is treated as unset.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.config";
    }
    std::string dir = base + "/qob";
    // The result is not needed here: if the directory is absent, Open finds no file, fails to
    // create one and reports CannotWrite.
    MakeDirectories(dir);
    return dir + "/QOB.INI";
}

} // namespace qob
