// Transformation templates: a one-line pattern from which a second path is derived for every
// found file or directory, with the tokens %D% (drive), %P% (directory), %P1% to %P10% (its
// names one by one), %F% (file name), %E% (extension) and %S% (name and extension), in any
// letter case. Literal text comes out in capitals, the pieces in the found path's spelling.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

// The pieces of a found path that the tokens stand for.
struct FoundPathPieces {
    std::string drive;                      // "C:"
    std::string directory;                  // "\path1\path2\"
    std::array<std::string, 10> pathPieces; // "\path1\", "path2\", ... (empty when missing)
    std::string fileName;                   // "a"
    std::string extension;                  // ".b"
    std::string nameAndExtension;           // "a.b"
};

// Cuts a found path. With the result kind "Directories" exactly, the path is a directory: the
// drive is its first two characters, the directory the rest, and there is no file name.
FoundPathPieces CutFoundPath(std::string_view foundPath, std::string_view resultKind);

// Where a piece of the found path stands in an expanded text: [begin, end).
struct TextRange {
    size_t begin = 0;
    size_t end = 0;
};

// A template read once and expanded for many found paths. Tokens are looked for in the
// template's own text only, each at its first occurrence and in the fixed order of the table;
// a value put in is never searched for later tokens, so a found name that holds token text
// reaches the result as it is.
class TransformationTemplate {
public:
    explicit TransformationTemplate(std::string_view templateText);

    bool Empty() const { return segments_.empty(); }
    // The derived text for the found path, less one trailing backslash. The places of the
    // found path's pieces in it are appended to values when it is given.
    std::string Expand(std::string_view foundPath, std::string_view resultKind,
                       std::vector<TextRange>* values = nullptr) const;
    // The same into out (cleared first), for callers that expand many paths.
    void ExpandInto(std::string& out, std::string_view foundPath, std::string_view resultKind,
                    std::vector<TextRange>* values = nullptr) const;

private:
    enum class Piece : unsigned char {
        Literal,
        Drive,
        Directory,
        Path1, // Path1 + n - 1 for %Pn%
        FileName = Path1 + 10,
        Extension,
        NameAndExtension,
    };
    struct Segment {
        Piece piece;
        std::string literal; // the upper-cased template text of a literal segment
    };
    std::vector<Segment> segments_;
};

// The derived text of one template for one found path (see TransformationTemplate).
std::string ExpandTemplate(std::string_view templateText, std::string_view foundPath,
                           std::string_view resultKind);

} // namespace qob
