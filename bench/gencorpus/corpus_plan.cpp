// Draws the directory tree and the file list of a benchmark corpus from its shape.
#include "corpus_plan.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "split_mix.h"
#include "word_source.h"

namespace qob::bench {
namespace {

// Turns a named shape into a complete list of directories and files before anything is written,
// with every choice drawn from generators seeded by the shape's seed. BuildPlan lays out the
// directories first, because files pick their place by index into that list, then gives every file
// its basic properties, and last overlays the special roles on some of them. The tree, the file
// list and the texts have stream numbers of their own, so extra draws in one do not shift the
// others. Within a stream the order of draws is part of the result: adding or moving one changes
// everything after it.
enum Stream : std::uint64_t { kTreeStream = 1, kFileStream = 2, kTextStream = 3 };

const char* const kExtensions[] = {"TXT", "LOG", "MD", "CSV", "C", "H", "INI", "XML", "CFG", "DOC"};

std::string UpperWord(const WordSource& words, SplitMix& random) {
    std::string word(words.Pick(random));
    for (char& c : word)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return word;
}

// Picks `count` distinct indexes out of `candidates` (a partial Fisher-Yates shuffle).
std::vector<int> PickDistinct(std::vector<int> candidates, int count, SplitMix& random) {
    count = std::min<int>(count, static_cast<int>(candidates.size()));
    for (int i = 0; i < count; ++i) {
        // The slot drawn lies from i to the last one, i included, so an element may stay where it
        // is. With 5 candidates and count 2, the draws cover slots 0 to 4, then 1 to 4.
        auto j = i + static_cast<int>(random.Below(candidates.size() - i));
        std::swap(candidates[i], candidates[j]);
    }
    // The survivors keep the order they were drawn in, not index order; BuildPlan relies on this
    // when it hands out roles by position.
    candidates.resize(count);
    return candidates;
}

void PlanDirs(const CorpusShape& shape, const WordSource& words, CorpusPlan& plan) {
    SplitMix random(DeriveSeed(shape.seed, kTreeStream, 0));
    plan.dirs.push_back({"", 0});
    for (int i = 1; i <= shape.dirCount; ++i) {
        int parent = 0;
        if (i <= shape.maxDepth) {
            parent = i - 1; // one chain reaches the deepest level
        } else {
            // Half the time go below a recent directory, so that the tree has depth; otherwise
            // anywhere, so that it has breadth.
            do {
                // The window holds at most the 12 newest directories: with 50 planned, indexes 38
                // to 49. A parent already at the deepest level is drawn again; the loop can end
                // because the root, at depth 0, stays eligible while maxDepth is at least 1.
                auto recent = std::min<std::uint64_t>(12, plan.dirs.size());
                parent = random.Chance(1, 2)
                             ? static_cast<int>(plan.dirs.size() - 1 - random.Below(recent))
                             : static_cast<int>(random.Below(plan.dirs.size()));
            } while (plan.dirs[parent].depth >= shape.maxDepth);
        }
        char number[16];
        std::snprintf(number, sizeof number, "_%03d", i);
        std::string name = UpperWord(words, random) + number;
        // This reference is good only until push_back, which may move the vector's storage; the
        // new entry is fully built from it before that happens.
        const PlannedDir& up = plan.dirs[parent];
        plan.dirs.push_back({up.path.empty() ? name : up.path + "/" + name, up.depth + 1});
    }
}

std::string FileName(int index, const WordSource& words, SplitMix& random) {
    std::string name = UpperWord(words, random);
    // The comma joins both appends under this one condition. About one name in thirty gets a
    // space, and three in twenty each a hyphen or an underscore.
    if (random.Chance(1, 3))
        name += random.Chance(1, 10) ? " " : (random.Chance(1, 2) ? "-" : "_"),
            name += UpperWord(words, random);
    char number[24];
    std::snprintf(number, sizeof number, "_%05d.", index);
    name += number;
    name += kExtensions[random.Below(std::size(kExtensions))];
    return name;
}

} // namespace

bool LookupShape(std::string_view name, CorpusShape& shape) {
    shape = {};
    shape.name = std::string(name);
    if (name == "large") {
        shape.seed = 0x51A7E0C0B1A5E001ull;
        shape.fileCount = 60000;
        shape.dirCount = 200;
    } else if (name == "small") {
        shape.seed = 0x51A7E0C0B1A5E002ull;
        shape.fileCount = 5000;
        shape.dirCount = 40;
    } else {
        return false;
    }
    // For "large" these give 30 empty, 180 big, 300 rare (180 exact) and 240 second rare files.
    // For "small" the floor matters once: 5000 / 2000 is 2, raised to 3.
    shape.emptyFiles = std::max(3, shape.fileCount / 2000);
    shape.bigFiles = std::max(3, shape.fileCount * 3 / 1000);
    shape.rareFiles = std::max(5, shape.fileCount / 200);
    shape.rareExactFiles = shape.rareFiles * 3 / 5;
    shape.secondRareFiles = std::max(4, shape.fileCount / 250);
    return true;
}

CorpusPlan BuildPlan(const CorpusShape& shape) {
    const WordSource& words = WordSource::Instance();
    CorpusPlan plan;
    PlanDirs(shape, words, plan);

    SplitMix random(DeriveSeed(shape.seed, kFileStream, 0));
    plan.files.resize(shape.fileCount);
    for (int i = 0; i < shape.fileCount; ++i) {
        PlannedFile& file = plan.files[i];
        const PlannedDir& dir = plan.dirs[random.Below(plan.dirs.size())];
        std::string name = FileName(i, words, random);
        file.path = dir.path.empty() ? name : dir.path + "/" + name;
        int octave = static_cast<int>(random.Below(6)); // 1-2, 2-4, ... 32-64 KB, evenly
        file.size = random.Between(1024ull << octave, (2048ull << octave) - 1);
        // Derived from the index instead of drawn from `random`, so a text can be made in any
        // order and on any thread.
        file.seed = DeriveSeed(shape.seed, kTextStream, i);
        file.mtime = 1577836800 + static_cast<std::int64_t>(random.Below(5ull * 365 * 86400));
        file.crlf = random.Chance(1, 2);
        file.finalLineEnd = !random.Chance(1, 10);
        file.common = random.Below(100) < static_cast<std::uint64_t>(shape.commonPercent);
    }

    std::vector<int> all(shape.fileCount);
    std::iota(all.begin(), all.end(), 0);
    // One draw serves both roles, so no file is both empty and big.
    std::vector<int> special = PickDistinct(all, shape.emptyFiles + shape.bigFiles, random);
    for (int k = 0; k < static_cast<int>(special.size()); ++k) {
        PlannedFile& file = plan.files[special[k]];
        if (k < shape.emptyFiles)
            file.size = 0, file.common = false;
        else
            file.size = random.Between(1ull << 20, 10ull << 20);
    }

    // Collected only after the sizes are final, since a file of size 0 gets no text and could not
    // hold a token.
    std::vector<int> nonEmpty;
    for (int i = 0; i < shape.fileCount; ++i)
        if (plan.files[i].size > 0) nonEmpty.push_back(i);
    std::vector<int> rare = PickDistinct(nonEmpty, shape.rareFiles, random);
    for (int k = 0; k < static_cast<int>(rare.size()); ++k)
        plan.files[rare[k]].rare = k < shape.rareExactFiles ? RareCase::Exact
                                   : (k % 2 != 0)           ? RareCase::Upper
                                                            : RareCase::Lower;
    for (int i : PickDistinct(nonEmpty, shape.secondRareFiles, random))
        plan.files[i].secondRare = true;
    return plan;
}

} // namespace qob::bench
