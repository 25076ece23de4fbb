// gendirtree: writes the deterministic directory tree of the directory tools' benchmark into a
// directory: the same names and sizes on every run. By default 500,000 entries, 50,000 of them
// directories (some empty, some holding only files of size 0), about 150 MB of data.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../gencorpus/split_mix.h"

namespace {

using qob::bench::SplitMix;

// Seeds the one generator that drives the whole run: first the number of subdirectories of each
// directory, then which directories may hold files, then the place and size of each file. All of
// it happens on one thread in a fixed order, so the same counts give the same tree, and an added
// draw changes everything behind it. Directories are created as they are drawn, and the first
// failure ends the run with what was made so far left in place.
constexpr std::uint64_t kSeed = 0x51D1A7EE5EEDull;

void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: gendirtree DIR [--entries N] [--dirs N]\n"
                     "Writes the benchmark tree into DIR (created; it must not exist).\n"
                     "Default: 500000 entries of which 50000 are directories.\n");
}

bool ParseCount(const char* text, std::uint64_t& value) {
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    // The number must fill the whole argument: "12x" stops before the end and is refused, as are
    // an empty text and 0.
    return *text && *end == 0 && value > 0;
}

bool WriteFile(const std::string& path, std::size_t size, const std::vector<char>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t left = size;
    while (left > 0) {
        // Every write starts at the beginning of the buffer, so a file may be longer than it:
        // 200,000 bytes take three full chunks of 65,536 and one of 3392 when no write is cut
        // short.
        const std::size_t chunk = left < bytes.size() ? left : bytes.size();
        const ssize_t n = ::write(fd, bytes.data(), chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        left -= static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const std::string root = argv[1];
    std::uint64_t entries = 500000, dirs = 50000;
    for (int i = 2; i < argc; ++i) {
        // Guards the look at the next argument; an option without its value falls through to the
        // usage text.
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--entries") == 0 && more && ParseCount(argv[i + 1], entries))
            ++i;
        else if (std::strcmp(argv[i], "--dirs") == 0 && more && ParseCount(argv[i + 1], dirs))
            ++i;
        else {
            PrintUsage(stderr);
            return 2;
        }
    }
    // Leaves at least one entry to be a file.
    if (dirs >= entries) {
        std::fprintf(stderr, "gendirtree: --dirs must be fewer than --entries\n");
        return 2;
    }
    // Fails when the directory exists, so the tree never mixes with older content.
    if (::mkdir(root.c_str(), 0755) != 0) {
        std::fprintf(stderr, "gendirtree: cannot create %s: %s\n", root.c_str(),
                     std::strerror(errno));
        return 1;
    }

    SplitMix rng(kSeed);
    // The directories breadth first: each takes up to 12 children until there are enough.
    std::vector<std::string> paths = {root};
    // Runs parallel to `paths`, with the root at index 0; both must grow together.
    std::vector<std::uint64_t> subdirCount(1, 0);
    // The root is not counted towards `dirs`, hence the minus one here and in the inner loop.
    for (std::size_t parent = 0; paths.size() - 1 < dirs; ++parent) {
        if (parent >= paths.size()) parent = 0; // every directory so far took none: go round
        const std::uint64_t children = rng.Below(13);
        for (std::uint64_t c = 0; c < children && paths.size() - 1 < dirs; ++c) {
            char name[32];
            // The number is the directory's own index in `paths`, which makes the name unique in
            // the whole tree; the first is d000001.
            std::snprintf(name, sizeof name, "/d%06zu", paths.size());
            paths.push_back(paths[parent] + name);
            subdirCount.push_back(0);
            ++subdirCount[parent];
            if (::mkdir(paths.back().c_str(), 0755) != 0) {
                std::fprintf(stderr, "gendirtree: cannot create %s: %s\n", paths.back().c_str(),
                             std::strerror(errno));
                return 1;
            }
        }
    }

    // The files: one in twenty directories gets none (empty when it has no subdirectories),
    // one in fifty only files of size 0; sizes mostly small, a few up to 256 KB.
    std::vector<char> bytes(1 << 16);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    std::vector<int> kind(paths.size(), 0); // 0 normal, 1 no files, 2 only empty files
    std::vector<std::size_t> holders;
    // Starts at 1, so the root never becomes a holder and gets no files of its own.
    for (std::size_t d = 1; d < paths.size(); ++d) {
        const std::uint64_t pick = rng.Below(100);
        // Picks 0 to 4 mean no files and 5 to 6 only empty ones, which is 5 and 2 percent.
        kind[d] = pick < 5 ? 1 : pick < 7 ? 2 : 0;
        if (kind[d] != 1) holders.push_back(d);
    }
    const std::uint64_t files = entries - dirs;
    std::uint64_t written = 0, totalBytes = 0;
    for (std::uint64_t f = 0; f < files; ++f) {
        const std::size_t d = holders[rng.Below(holders.size())];
        std::size_t size = 0;
        if (kind[d] != 2) {
            const std::uint64_t pick = rng.Below(1000);
            // Out of 1000 picks, 100 give an empty file, 899 give 0 to 599 bytes and one gives 64
            // to 256 KB.
            size = pick < 100 ? 0 : pick < 999 ? rng.Below(600) : rng.Between(65536, 262144);
        }
        char name[32];
        // Numbered across the whole run, so no two files share a name even in different
        // directories.
        std::snprintf(name, sizeof name, "/f%07llu.txt", static_cast<unsigned long long>(f));
        if (!WriteFile(paths[d] + name, size, bytes)) {
            std::fprintf(stderr, "gendirtree: cannot write %s%s: %s\n", paths[d].c_str(), name,
                         std::strerror(errno));
            return 1;
        }
        ++written;
        totalBytes += size;
    }
    std::uint64_t empty = 0;
    for (std::size_t d = 1; d < paths.size(); ++d)
        empty += kind[d] == 1 && subdirCount[d] == 0;
    // The directory count leaves out the root, matching what --dirs asked for.
    std::printf(
        "dirtree: %llu directories, %llu files, %llu bytes, %llu empty directories\n",
        static_cast<unsigned long long>(paths.size() - 1), static_cast<unsigned long long>(written),
        static_cast<unsigned long long>(totalBytes), static_cast<unsigned long long>(empty));
    return 0;
}
