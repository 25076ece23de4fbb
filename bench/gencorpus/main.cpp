// gencorpus: writes the deterministic benchmark corpus ("large" or "small") into a directory,
// the same bytes on every run, and prints the words the benchmarks search for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "corpus_plan.h"
#include "file_text.h"

namespace qob::bench {
namespace {

// Writes a planned corpus to disk from several threads and reports what it holds. The command line
// selects a shape; Generate draws the plan, creates the directories in plan order, lets the
// workers fill them, and only then dates the directories and prints the counts. The workers share
// the plan, which they only read, a counter that hands out files, and the totals. Each file's
// bytes follow from its own plan entry, so the number of threads does not change the corpus. The
// exit code is 1 when creating or writing fails and 2 for bad arguments or a directory already in
// use.
void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: gencorpus large|small DIR [--threads N]\n"
                     "       gencorpus tokens\n"
                     "Writes the benchmark corpus into DIR (created; it must be empty or absent).\n"
                     "large: about 60,000 files, 1.9 GB; small: about 5,000 files, 150 MB.\n"
                     "'tokens' prints the planted words without writing anything.\n");
}

void PrintTokens() {
    // A string_view need not end in a zero byte, so the length is passed as the precision, which
    // printf takes as an int.
    std::printf("rare token: %.*s\n", static_cast<int>(kRareToken.size()), kRareToken.data());
    std::printf("second rare token: %.*s\n", static_cast<int>(kSecondRareToken.size()),
                kSecondRareToken.data());
    std::printf("common word: %.*s\n", static_cast<int>(kCommonWord.size()), kCommonWord.data());
}

// Loops because write may accept only part of the data. An empty text succeeds without a call,
// which is how the empty files come about.
bool WriteWhole(int fd, const std::string& text) {
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Updated by all workers at once, hence the atomics; `reported` limits the error output to one
// message, while `failures` counts every file.
struct Totals {
    std::atomic<std::uint64_t> bytes{0};
    std::atomic<int> failures{0};
    std::atomic<bool> reported{false};
};

void WriteFiles(const std::string& root, const CorpusPlan& plan, int threads, Totals& totals) {
    // Each fetch and increment gives an index to exactly one worker. Every worker stops at its
    // first index past the end.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // One buffer per worker, filled anew for each file, so that the threads never share text.
        std::string text;
        for (std::size_t i = next++; i < plan.files.size(); i = next++) {
            const PlannedFile& file = plan.files[i];
            MakeFileText(file, text);
            std::string path = root + "/" + file.path;
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            bool ok = fd >= 0 && WriteWhole(fd, text);
            if (fd >= 0) {
                // Set after the writing, which would itself move the modification time; the same
                // value goes to the access time.
                timespec times[2] = {{file.mtime, 0}, {file.mtime, 0}};
                ::futimens(fd, times);
                // The close stands first so that it runs even when the write failed; with `ok` in
                // front, the short circuit would leave the descriptor open.
                ok = ::close(fd) == 0 && ok;
            }
            if (!ok) {
                if (!totals.reported.exchange(true))
                    std::fprintf(stderr, "gencorpus: cannot write %s: %s\n", path.c_str(),
                                 std::strerror(errno));
                ++totals.failures;
            }
            totals.bytes += text.size();
        }
    };
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too; with one thread the pool stays empty.
    // The lambda refers to locals of this function, so the threads must be joined before it
    // returns.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& thread : pool)
        thread.join();
}

int Generate(const CorpusShape& shape, const std::string& root, int threads) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::exists(root, error) && !fs::is_empty(root, error)) {
        std::fprintf(stderr, "gencorpus: %s is not empty; remove it or name a new directory\n",
                     root.c_str());
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    CorpusPlan plan = BuildPlan(shape);
    // The first entry is the root with an empty path, so the target directory itself is created
    // here.
    for (const PlannedDir& dir : plan.dirs) {
        fs::create_directories(fs::path(root) / dir.path, error);
        if (error) {
            std::fprintf(stderr, "gencorpus: cannot create %s/%s: %s\n", root.c_str(),
                         dir.path.c_str(), error.message().c_str());
            return 1;
        }
    }
    Totals totals;
    WriteFiles(root, plan, threads, totals);
    if (totals.failures > 0) {
        std::fprintf(stderr, "gencorpus: %d files could not be written\n", totals.failures.load());
        return 1;
    }
    // Fixed directory dates too, set once their contents are complete (deepest first).
    for (auto dir = plan.dirs.rbegin(); dir != plan.dirs.rend(); ++dir) {
        timespec times[2] = {{1735689600, 0}, {1735689600, 0}};
        ::utimensat(AT_FDCWD, (fs::path(root) / dir->path).c_str(), times, 0);
    }

    // Counted from the finished plan rather than copied from the shape; each comparison adds 0 or
    // 1.
    int empty = 0, big = 0, rare = 0, rareExact = 0, secondRare = 0, common = 0, crlf = 0;
    for (const PlannedFile& file : plan.files) {
        empty += file.size == 0;
        // Big files start at exactly this size, while ordinary ones end at 65,535 bytes, so the
        // two cannot mix.
        big += file.size >= (1u << 20);
        rare += file.rare != RareCase::None;
        rareExact += file.rare == RareCase::Exact;
        secondRare += file.secondRare;
        common += file.common;
        crlf += file.size > 0 && file.crlf;
    }
    int maxDepth = 0;
    for (const PlannedDir& dir : plan.dirs)
        maxDepth = std::max(maxDepth, dir.depth);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("corpus: %s in %s\n", shape.name.c_str(), root.c_str());
    std::printf("files: %zu in %zu directories below the root (depth up to %d)\n",
                plan.files.size(), plan.dirs.size() - 1, maxDepth);
    std::printf("bytes: %llu\n", static_cast<unsigned long long>(totals.bytes.load()));
    std::printf("empty files: %d, files of 1 MB or more: %d, files with CR LF: %d\n", empty, big,
                crlf);
    PrintTokens();
    std::printf("rare token in %d files (%d in that case, the others in upper or lower case)\n",
                rare, rareExact);
    std::printf("second rare token in %d files\n", secondRare);
    std::printf("common word in at least %d files\n", common);
    std::printf("written in %.1f s\n", seconds);
    return 0;
}

} // namespace
} // namespace qob::bench

int main(int argc, char** argv) {
    using namespace qob::bench;
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "tokens") {
        PrintTokens();
        return 0;
    }
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        PrintUsage(stdout);
        return 0;
    }
    // hardware_concurrency may return 0 when the number is unknown; the outer max turns that into
    // one thread.
    int threads =
        static_cast<int>(std::max(1u, std::min(16u, std::thread::hardware_concurrency())));
    if (args.size() == 4 && args[2] == "--threads") {
        // atoi returns 0 for text that does not start with a number, and the range check below
        // refuses it.
        threads = std::atoi(std::string(args[3]).c_str());
        if (threads < 1 || threads > 256) {
            std::fprintf(stderr, "gencorpus: --threads wants a number from 1 to 256\n");
            return 2;
        }
        // Drops the option so that both forms of the command meet the same check of two arguments.
        args.resize(2);
    }
    CorpusShape shape;
    // The count is tested first, since the later conditions index into `args`; LookupShape also
    // fills `shape` along the way.
    if (args.size() != 2 || !LookupShape(args[0], shape) || args[1].empty()) {
        PrintUsage(stderr);
        return 2;
    }
    return Generate(shape, std::string(args[1]), threads);
}
