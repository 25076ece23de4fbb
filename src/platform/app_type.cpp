// Application types from file headers, and program look-up by name.
#include "platform/app_type.h"

#include "platform/current_directory.h"
#include "platform/dos_path.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qob::platform {
namespace {

// An open file read at given offsets; reads past the end give nothing.
class HeaderReader {
public:
    explicit HeaderReader(const std::string& path) {
        // O_NONBLOCK keeps the open from waiting on a pipe without a writer, O_NOCTTY keeps a
        // terminal device from becoming the controlling terminal, and O_CLOEXEC keeps the
        // descriptor out of programs started meanwhile.
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st {};
        if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
            close(fd_);
            // Back to -1, so that IsOpen answers false and the destructor does not close the
            // descriptor again.
            fd_ = -1;
        }
        if (fd_ >= 0) size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~HeaderReader() {
        if (fd_ >= 0) close(fd_);
    }
    // The object owns its descriptor; a copy would close it a second time.
    HeaderReader(const HeaderReader&) = delete;
    HeaderReader& operator=(const HeaderReader&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }

    // All or nothing: true only when the whole length was read. After a failure the buffer may be
    // partly filled.
    bool Read(std::uint64_t offset, void* buffer, std::size_t length) const {
        // Written as a subtraction because offsets come from the file and offset + length could
        // wrap around. With size 100, offset 90 and length 20, 20 exceeds the 10 bytes left and
        // the read is refused.
        if (offset > size_ || length > size_ - offset) return false;
        std::size_t done = 0;
        while (done < length) {
            const ssize_t n = pread(fd_, static_cast<char*>(buffer) + done, length - done,
                                    static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            // 0 means that the file has become shorter since its size was taken; stopping here
            // keeps the loop from running forever.
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Libraries whose presence makes an ELF program a window program of its own.
bool IsGuiLibrary(std::string_view name) {
    // Compared as prefixes so that version suffixes do not matter: "libgtk-" covers libgtk-3.so.0
    // as well as libgtk-4.so.1.
    static constexpr std::string_view prefixes[] = {
        "libX11.so",  "libxcb.so", "libwayland-client.so",
        "libgtk-",    "libgdk-",   "libQt5Gui.",
        "libQt6Gui.", "libQtGui.", "libSDL2",
        "libSDL-",    "libSDL3",   "libfltk",
        "libwx_gtk",  "libglfw.so"};
    for (std::string_view prefix : prefixes)
        if (name.starts_with(prefix)) return true;
    return false;
}

struct ElfReader {
    const HeaderReader& file;
    bool is64 = true;
    bool little = true;

    // Takes the most significant byte first in either byte order: the little-endian bytes 02 00
    // are read from index 1 down to 0 and give 2, as the big-endian bytes 00 02 do. bytes may be
    // at most 8.
    std::uint64_t Get(const unsigned char* p, int bytes) const {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int index = little ? bytes - 1 - i : i;
            value = (value << 8) | p[index];
        }
        return value;
    }
};

// The fields needed from a segment entry, widened so that 32-bit and 64-bit files are handled
// alike after reading.
struct ProgramHeader {
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t address = 0;
    std::uint64_t fileSize = 0;
};

constexpr std::uint32_t kPtLoad = 1, kPtDynamic = 2, kPtInterp = 3;
constexpr std::uint64_t kDtNeeded = 1, kDtStrtab = 5, kDtStrsz = 10, kDtFlags1 = 0x6ffffffb;
constexpr std::uint64_t kDf1Pie = 0x08000000;

// Reads the segment table, then the dynamic entries, then the names of the needed libraries, each
// step using offsets from the one before. A broken header or segment table gives 0; damage further
// on only loses library names or flags.
std::uint32_t ElfType(const HeaderReader& file, const unsigned char* ident) {
    ElfReader elf{file, ident[4] == 2, ident[5] != 2};
    if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) return 0;
    unsigned char header[64] = {};
    if (!file.Read(0, header, elf.is64 ? 64 : 52)) return 0;
    const std::uint64_t objectType = elf.Get(header + 16, 2);
    if (objectType != 2 && objectType != 3) return 0; // neither an executable nor a shared object
    // Addresses and offsets take 4 bytes in a 32-bit file and 8 in a 64-bit one, so the fields
    // behind them sit at different places.
    const std::uint64_t phoff = elf.is64 ? elf.Get(header + 32, 8) : elf.Get(header + 28, 4);
    const std::uint64_t phentsize = elf.Get(header + (elf.is64 ? 54 : 42), 2);
    const std::uint64_t phnum = elf.Get(header + (elf.is64 ? 56 : 44), 2);
    // Entries larger than the part read here are accepted, as the loop steps by phentsize; smaller
    // ones would overlap. The upper limit bounds the work a damaged count can cause.
    if (phentsize < (elf.is64 ? 56u : 32u) || phnum > 4096) return 0;

    std::vector<ProgramHeader> headers;
    for (std::uint64_t i = 0; i < phnum; ++i) {
        unsigned char ph[56] = {};
        if (!file.Read(phoff + i * phentsize, ph, elf.is64 ? 56 : 32)) return 0;
        ProgramHeader h;
        h.type = static_cast<std::uint32_t>(elf.Get(ph, 4));
        if (elf.is64) {
            h.offset = elf.Get(ph + 8, 8);
            h.address = elf.Get(ph + 16, 8);
            h.fileSize = elf.Get(ph + 32, 8);
        } else {
            h.offset = elf.Get(ph + 4, 4);
            h.address = elf.Get(ph + 8, 4);
            h.fileSize = elf.Get(ph + 16, 4);
        }
        headers.push_back(h);
    }
    bool interpreter = false;
    // Points into headers, which must not grow from here on.
    const ProgramHeader* dynamic = nullptr;
    for (const ProgramHeader& h : headers) {
        if (h.type == kPtInterp) interpreter = true;
        if (h.type == kPtDynamic) dynamic = &h;
    }

    std::vector<std::uint64_t> needed;
    std::uint64_t strtab = 0, strsz = 0, flags1 = 0;
    if (dynamic) {
        const std::uint64_t entrySize = elf.is64 ? 16 : 8;
        const std::uint64_t count = std::min<std::uint64_t>(dynamic->fileSize / entrySize, 4096);
        for (std::uint64_t i = 0; i < count; ++i) {
            unsigned char entry[16] = {};
            // An unreadable entry ends the list but keeps what was gathered before it.
            if (!file.Read(dynamic->offset + i * entrySize, entry, entrySize)) break;
            const int half = static_cast<int>(entrySize / 2);
            const std::uint64_t tag = elf.Get(entry, half);
            const std::uint64_t value = elf.Get(entry + half, half);
            if (tag == 0) break;
            // Only an offset into the string table, whose own address may come in a later entry;
            // the names are therefore looked up after the loop.
            if (tag == kDtNeeded) needed.push_back(value);
            if (tag == kDtStrtab) strtab = value;
            if (tag == kDtStrsz) strsz = value;
            if (tag == kDtFlags1) flags1 = value;
        }
    }
    // A shared object is a program only when it names an interpreter or is marked PIE.
    if (objectType == 3 && !interpreter && !(flags1 & kDf1Pie)) return 0;

    // The string table is given by address: find the loaded segment that holds it.
    std::string strings;
    // With no table, or one above 1 MiB, strings stays empty and no library is recognized.
    if (strtab && strsz && strsz <= (1u << 20)) {
        for (const ProgramHeader& h : headers) {
            // The comparison with h.address comes first so that the subtraction cannot wrap. For a
            // segment at address 0x401000 and file offset 0x1000, a table at 0x401200 is read from
            // offset 0x1200.
            if (h.type != kPtLoad || strtab < h.address || strtab - h.address >= h.fileSize)
                continue;
            strings.resize(static_cast<std::size_t>(strsz));
            if (!file.Read(h.offset + (strtab - h.address), strings.data(), strings.size()))
                strings.clear();
            break;
        }
    }
    for (std::uint64_t index : needed) {
        // An offset outside the table is skipped. The string's own terminating zero ends a last
        // name that lacks one.
        if (index >= strings.size()) continue;
        const std::string_view name(strings.c_str() + index);
        if (IsGuiLibrary(name)) return FAPPTYP_WINDOWAPI;
    }
    // Also reached by a statically linked executable, which has no dynamic segment and so no
    // needed libraries.
    return FAPPTYP_WINDOWCOMPAT;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    // The regular file test is needed because a directory with search permission passes access
    // with X_OK too.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> PathDirectories() {
    std::vector<std::string> directories;
    const char* path = std::getenv("PATH");
    // The fixed list serves only when PATH is not set at all; a PATH that is set but empty gives
    // no directories.
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view part = rest.substr(0, colon);
        // Empty and relative parts would make the program's current directory a source of
        // programs; they are left out.
        if (part.starts_with('/')) directories.emplace_back(part);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return directories;
}

// The entry of directory spelt like name but for letter case (the first in listing order).
std::optional<std::string> FindIgnoringCase(const std::string& directory, std::string_view name,
                                            bool executable) {
    // A directory that is missing or cannot be read counts as one without a match, so the caller
    // goes on to the next.
    DIR* dir = opendir(directory.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(dir)) {
        if (!EqualsIgnoreCase(entry->d_name, name)) continue;
        const std::string candidate = directory + "/" + entry->d_name;
        // A match of the wrong kind, such as a directory of that name, does not end the search; a
        // later entry may still fit.
        if (executable ? IsExecutableFile(candidate) : IsRegularFile(candidate)) {
            found = candidate;
            break;
        }
    }
    closedir(dir);
    return found;
}

// A drive prefix makes a name a path even without a separator: "C:X.EXE" is not bare.
bool IsBareName(std::string_view program) {
    return program.find_first_of("\\/") == std::string_view::npos &&
           !(program.size() >= 2 && program[1] == ':');
}

} // namespace

std::uint32_t AppTypeOfHostFile(const std::string& hostPath) {
    const HeaderReader file(hostPath);
    if (!file.IsOpen()) return 0;
    unsigned char ident[16] = {};
    // A file shorter than 16 bytes is read as far as it goes, and the size tests below keep the
    // missing bytes from being judged. An empty file passes through and ends as 0.
    if (!file.Read(0, ident, std::min<std::uint64_t>(16, file.Size()))) return 0;
    if (file.Size() >= 16 && std::memcmp(ident,
                                         "\x7f"
                                         "ELF",
                                         4) == 0)
        return ElfType(file, ident);
    if (file.Size() >= 2 && ident[0] == '#' && ident[1] == '!') return FAPPTYP_WINDOWCOMPAT;
    if (file.Size() >= 2 && ident[0] == 'M' && ident[1] == 'Z') {
        unsigned char offset[4] = {};
        if (file.Read(0x3c, offset, 4)) {
            // The offset of the newer header is stored little-endian: the bytes 80 00 00 00 give
            // 0x80. The top byte is widened before its shift, as an int could not hold the result.
            const std::uint64_t header = offset[0] | (offset[1] << 8) | (offset[2] << 16) |
                                         (static_cast<std::uint64_t>(offset[3]) << 24);
            unsigned char signature[4] = {};
            // The newer header must lie behind the 64-byte MZ header; a smaller offset leaves the
            // file a plain DOS program.
            if (header >= 0x40 && file.Read(header, signature, 4)) {
                if (std::memcmp(signature, "PE\0\0", 4) == 0) return FAPPTYP_WINDOWSPROT31;
                if (signature[0] == 'N' && signature[1] == 'E') return FAPPTYP_WINDOWSPROT31;
                // LX and LE executables are OS/2 and VxD programs: nothing here runs them.
                if (signature[0] == 'L' && (signature[1] == 'X' || signature[1] == 'E')) return 0;
            }
        }
        // Taken for any MZ file whose newer header is absent, unreadable or of another kind.
        return FAPPTYP_DOS;
    }
    return 0;
}

// Two passes, so that an exact spelling in a later directory wins over another spelling in an
// earlier one: with PATH /a:/b, the files /a/XTERM and /b/xterm, and the name xterm, the answer is
// /b/xterm.
std::optional<std::string> FindOnPath(std::string_view name, bool ignoreCase) {
    // Refusing paths keeps the answer an entry directly inside one of the directories.
    if (name.empty() || !IsBareName(name)) return std::nullopt;
    const std::vector<std::string> directories = PathDirectories();
    for (const std::string& directory : directories) {
        const std::string candidate = directory + "/" + std::string(name);
        if (IsExecutableFile(candidate)) return candidate;
    }
    if (!ignoreCase) return std::nullopt;
    for (const std::string& directory : directories)
        if (std::optional<std::string> found = FindIgnoringCase(directory, name, true))
            return found;
    return std::nullopt;
}

// A name with a path never falls back to PATH. Files found by path or in the current directory
// need only be regular files, whereas those from PATH must be executable.
std::optional<std::string> ResolveProgram(std::string_view program) {
    if (program.empty()) return std::nullopt;
    if (!IsBareName(program)) {
        const ResolvedPath resolved = ResolveDosPath(program);
        if (resolved.rc != NO_ERROR || !resolved.exists || !IsRegularFile(resolved.hostPath))
            return std::nullopt;
        return resolved.hostPath;
    }
    // The current directory first, as the command processor looks for programs.
    std::string current;
    // If the current directory cannot be had, the search simply goes on with PATH.
    if (QueryCurrentDirPath(0, current) == NO_ERROR) {
        const ResolvedPath resolved = ResolveDosPath(current + "\\" + std::string(program));
        if (resolved.rc == NO_ERROR && resolved.exists && IsRegularFile(resolved.hostPath))
            return resolved.hostPath;
    }
    return FindOnPath(program, true);
}

// NO_ERROR says only that the file was found: a text file, or one that cannot be opened, gives
// NO_ERROR with type 0.
ReturnCode QueryAppType(std::string_view program, std::uint32_t& type) {
    type = 0;
    const std::optional<std::string> host = ResolveProgram(program);
    if (!host) return ERROR_FILE_NOT_FOUND;
    type = AppTypeOfHostFile(*host);
    return NO_ERROR;
}

} // namespace qob::platform
