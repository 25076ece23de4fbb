// gendups: writes the duplicate-search benchmark corpus. Files of 1 KB to 8 MB (most of them
// small) with random contents and names of their own spread over 100 x 100 directories; a fifth
// as many copies under the same names in other directories (some originals copied twice);
// same-size decoys of the same name that differ in one byte (the first, a middle or the last);
// and a few pairs of 100 MB files, one of them with a 100 MB decoy. No empty files, no links,
// no names beginning with a dot: every duplicate finder must report the same groups, which the
// summary on standard output counts. The same options write the same bytes on every run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../gencorpus/split_mix.h"

namespace {

using qob::bench::SplitMix;

struct Options {
    std::string root;
    long files = 100000;   // every file, copies and decoys included
    int big = 3;           // pairs of 100 MB files
    uint64_t seed = 20260; // the corpus's seed
};

constexpr int kTopDirs = 100, kSubDirs = 100;
constexpr uint64_t kBigSize = uint64_t{100} << 20;

struct Original {
    std::string name;
    uint64_t size = 0;
    uint64_t seed = 0;
    int dir = 0;
};

[[noreturn]] void Die(const std::string& what) {
    std::fprintf(stderr, "gendups: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

std::string DirPath(const Options& o, int dir) {
    char part[32];
    std::snprintf(part, sizeof part, "/d%02d/s%02d", dir / kSubDirs, dir % kSubDirs);
    return o.root + part;
}

// Log-uniform between low and high.
uint64_t Between(SplitMix& random, uint64_t low, uint64_t high) {
    const double u = static_cast<double>(random.Next() >> 11) / 9007199254740992.0;
    const double lo = static_cast<double>(low), hi = static_cast<double>(high);
    return static_cast<uint64_t>(lo * std::pow(hi / lo, u));
}

// Most files small, some medium, a few up to 8 MB.
uint64_t FileSize(SplitMix& random) {
    const uint64_t pick = random.Below(1000);
    if (pick < 950) return Between(random, 1024, 32 << 10);
    if (pick < 998) return Between(random, 32 << 10, 1 << 20);
    return Between(random, 1 << 20, 8 << 20);
}

// Writes size bytes of the stream of seed, the byte at flip (when below size) changed.
void WriteFile(const std::string& path, uint64_t size, uint64_t seed, uint64_t flip) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Die("cannot create " + path);
    static std::vector<unsigned char> buffer(1 << 20);
    SplitMix stream(seed);
    for (uint64_t at = 0; at < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at));
        for (size_t k = 0; k < n; k += 8) {
            const uint64_t word = stream.Next();
            std::memcpy(&buffer[k], &word, std::min<size_t>(8, n - k));
        }
        if (flip >= at && flip < at + n) buffer[flip - at] ^= 0x5a;
        for (size_t done = 0; done < n;) {
            const ssize_t put = ::write(fd, buffer.data() + done, n - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) Die("cannot write " + path);
            done += static_cast<size_t>(put);
        }
        at += n;
    }
    if (::close(fd) != 0) Die("cannot close " + path);
}

int Usage() {
    std::fprintf(stderr, "usage: gendups DIR [--files N] [--big PAIRS] [--seed S]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if ((arg == "--files" || arg == "--big" || arg == "--seed") && k + 1 < argc) {
            const long long v = std::atoll(argv[++k]);
            if (v < 0) return Usage();
            if (arg == "--files") o.files = v;
            if (arg == "--big") o.big = static_cast<int>(v);
            if (arg == "--seed") o.seed = static_cast<uint64_t>(v);
        } else if (o.root.empty() && !arg.starts_with("--")) {
            o.root = arg;
        } else {
            return Usage();
        }
    }
    if (o.root.empty() || o.files < 100) return Usage();
    if (::mkdir(o.root.c_str(), 0755) != 0) Die("cannot make " + o.root + " (it must not exist)");
    for (int top = 0; top < kTopDirs; ++top) {
        if (::mkdir(DirPath(o, top * kSubDirs).substr(0, o.root.size() + 4).c_str(), 0755) != 0)
            Die("cannot make a directory in " + o.root);
        for (int sub = 0; sub < kSubDirs; ++sub)
            if (::mkdir(DirPath(o, top * kSubDirs + sub).c_str(), 0755) != 0)
                Die("cannot make a directory in " + o.root);
    }

    // A fifth copies and a 25th decoys; the rest are originals.
    const long copies = o.files / 5, decoys = o.files / 25;
    const long originals = o.files - copies - decoys;
    const long copied = copies * 9 / 10; // originals with a copy; the first tenth of them two
    SplitMix random(o.seed);
    static const char* const kExtensions[] = {".txt", ".dat", ".bin", ".log", ""};
    std::vector<Original> files(static_cast<size_t>(originals));
    uint64_t bytes = 0;
    for (long i = 0; i < originals; ++i) {
        Original& f = files[static_cast<size_t>(i)];
        char name[48];
        // A permutation of the numbers, so that names do not follow the directories.
        const long number = originals % 7919 != 0 ? i * 7919 % originals : i;
        std::snprintf(name, sizeof name, "f%06lx_%03u%s", static_cast<unsigned long>(number),
                      static_cast<unsigned>(random.Below(1000)), kExtensions[random.Below(5)]);
        f.name = name;
        f.size = i < o.big ? kBigSize : FileSize(random);
        f.seed = random.Next();
        f.dir = static_cast<int>(random.Below(kTopDirs * kSubDirs));
    }
    auto place = [&](const Original& f, int n) {
        // Another directory than the original's (and than the other copies').
        return (f.dir + 1 + n * 37 + static_cast<int>(f.seed % 97)) % (kTopDirs * kSubDirs);
    };
    long groups = 0, grouped = 0, written = 0;
    for (long i = 0; i < originals; ++i) {
        const Original& f = files[static_cast<size_t>(i)];
        WriteFile(DirPath(o, f.dir) + "/" + f.name, f.size, f.seed, UINT64_MAX);
        bytes += f.size;
        ++written;
        // The big ones are copied; of the others the first copied ones are spread by a stride.
        int n = 0;
        const bool isCopied = i < o.big || (i >= o.big && (i - o.big) < copied);
        if (isCopied) {
            n = (i >= o.big && (i - o.big) < copies - copied) ? 2 : 1;
            for (int c = 0; c < n; ++c) {
                WriteFile(DirPath(o, place(f, c)) + "/" + f.name, f.size, f.seed, UINT64_MAX);
                bytes += f.size;
                ++written;
            }
            ++groups;
            grouped += 1 + n;
        }
    }
    // Decoys: the first big file, then every originals / decoys-th one (copied or not).
    for (long d = 0; d < decoys; ++d) {
        const long i = d == 0 && o.big > 0 ? 0 : (d * (originals / decoys) + 5) % originals;
        const Original& f = files[static_cast<size_t>(i)];
        const uint64_t flip = d % 3 == 0 ? f.size - 1 : d % 3 == 1 ? f.size / 2 : 0;
        WriteFile(DirPath(o, place(f, 2)) + "/" + f.name, f.size, f.seed, flip);
        bytes += f.size;
        ++written;
    }
    std::printf(
        "corpus: dups files %ld bytes %llu dirs %d groups %ld grouped %ld seed %llu big %d\n",
        written, static_cast<unsigned long long>(bytes), kTopDirs * (kSubDirs + 1), groups, grouped,
        static_cast<unsigned long long>(o.seed), o.big);
    return 0;
}
