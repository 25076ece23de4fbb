// The shape of a benchmark corpus (how many files, directories and special files) and the plan
// drawn from it: every directory and every file with its size, line ends and planted words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qob::bench {

struct CorpusShape {
    std::string name; // "large" or "small"
    std::uint64_t seed = 0;
    int fileCount = 0;
    int dirCount = 0; // directories below the corpus root
    int maxDepth = 8;
    int emptyFiles = 0;
    int bigFiles = 0;        // 1 to 10 MB each; the others are 1 to 64 KB
    int rareFiles = 0;       // files holding the rare token (some in another case)
    int rareExactFiles = 0;  // of these, files holding it in its own case
    int secondRareFiles = 0; // files holding the second rare token
    int commonPercent = 85;  // share of non-empty files that surely hold the common word
};

// The words the corpus plants; the rest of the text never contains them, in any case.
inline constexpr std::string_view kRareToken = "Xylquorn";
inline constexpr std::string_view kSecondRareToken = "Jazzquip";
inline constexpr std::string_view kCommonWord = "zephyr";

// How the rare token is written in a file that holds it.
enum class RareCase : std::uint8_t { None, Exact, Upper, Lower };

struct PlannedDir {
    std::string path; // relative to the corpus root, "/"-separated; "" for the root
    int depth = 0;
};

struct PlannedFile {
    std::string path;       // relative to the corpus root
    std::uint64_t size = 0; // wanted size; the text ends at the first line end past it
    std::uint64_t seed = 0; // seed of the file's own text
    std::int64_t mtime = 0; // modification time, seconds since 1970
    bool crlf = false;
    bool finalLineEnd = true;
    bool common = false;
    RareCase rare = RareCase::None;
    bool secondRare = false;
};

struct CorpusPlan {
    std::vector<PlannedDir> dirs; // parents before children
    std::vector<PlannedFile> files;
};

// The shape called `name` ("large" or "small"); false when there is none.
bool LookupShape(std::string_view name, CorpusShape& shape);

CorpusPlan BuildPlan(const CorpusShape& shape);

} // namespace qob::bench
