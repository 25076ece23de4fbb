// Transformation templates: cutting a found path into pieces and putting them in for tokens.
#include "command/transformation_template.h"

#include <algorithm>

#include "search/result_list.h"
#include "system/text_utils.h"

namespace qob {

namespace {

// The pieces as views into the found path. %P1% is "\" + the first name + "\", %P2% to %P10%
// each name + "\"; a missing first name still gives "\\" (so the result stays absolute), the
// other missing names give nothing.
struct PieceViews {
    // The views own no text, so the found path must outlive them; both users finish with them
    // within one call.
    std::string_view drive;
    std::string_view directory;
    // Names after the tenth are left out here but remain part of directory.
    std::array<std::string_view, 10> names{};
    size_t nameCount = 0;
    std::string_view fileName;
    std::string_view extension;
    std::string_view nameAndExtension;
};

PieceViews CutIntoViews(std::string_view path, std::string_view resultKind) {
    PieceViews v;
    // A directory path is cut by position alone: C:\A\B gives the drive "C:" and the directory
    // "\A\B", with B as a directory name and the file pieces empty.
    if (resultKind == kResultKindDirectories) {
        v.drive = path.substr(0, 2);
        v.directory = path.size() > 2 ? path.substr(2) : std::string_view();
    } else {
        std::string_view rest = path;
        // A file path without a drive letter keeps its whole text in rest and leaves the drive
        // empty.
        if (path.size() >= 2 && path[1] == ':') {
            v.drive = path.substr(0, 2);
            rest = path.substr(2);
        }
        const size_t separator = rest.find_last_of("\\/");
        const size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
        v.directory = rest.substr(0, nameStart);
        v.nameAndExtension = rest.substr(nameStart);
        // The extension keeps its dot, so file name plus extension is again the whole name:
        // a.tar.gz gives "a.tar" and ".gz". Without a dot the extension is empty.
        const size_t dot = v.nameAndExtension.rfind('.');
        if (dot == std::string_view::npos) {
            v.fileName = v.nameAndExtension;
        } else {
            v.fileName = v.nameAndExtension.substr(0, dot);
            v.extension = v.nameAndExtension.substr(dot);
        }
    }
    // The directory's names, without its first character (normally the leading backslash);
    // runs of backslashes are one separator.
    std::string_view names = v.directory.empty() ? std::string_view() : v.directory.substr(1);
    size_t at = 0;
    while (at < names.size() && v.nameCount < v.names.size()) {
        // With no further backslash the end is the end of the text, so the last name of "\A\B" is
        // found as well.
        const size_t end = std::min(names.find('\\', at), names.size());
        // An empty stretch between two backslashes is skipped and takes no number: "\A\\B\" gives
        // A as the first name and B as the second.
        if (end > at) v.names[v.nameCount++] = names.substr(at, end - at);
        at = end + 1;
    }
    return v;
}

struct Token {
    std::string_view text;
    int piece; // index into the pieces: 0 drive, 1 directory, 2..11 path pieces, 12 F, 13 E, 14 S
};

// The tokens in the order they are replaced.
constexpr Token kTokens[] = {
    {"%D%", 0},   {"%P%", 1},    {"%P1%", 2}, {"%P2%", 3}, {"%P3%", 4},
    {"%P4%", 5},  {"%P5%", 6},   {"%P6%", 7}, {"%P7%", 8}, {"%P8%", 9},
    {"%P9%", 10}, {"%P10%", 11}, {"%F%", 12}, {"%E%", 13}, {"%S%", 14},
};

} // namespace

FoundPathPieces CutFoundPath(std::string_view foundPath, std::string_view resultKind) {
    const PieceViews v = CutIntoViews(foundPath, resultKind);
    FoundPathPieces pieces;
    pieces.drive = v.drive;
    pieces.directory = v.directory;
    pieces.pathPieces[0] = "\\" + std::string(v.names[0]) + "\\";
    for (size_t n = 1; n < v.nameCount; ++n)
        pieces.pathPieces[n] = std::string(v.names[n]) + "\\";
    pieces.fileName = v.fileName;
    pieces.extension = v.extension;
    pieces.nameAndExtension = v.nameAndExtension;
    return pieces;
}

TransformationTemplate::TransformationTemplate(std::string_view templateText) {
    // The template's text in capitals, cut at each token's first occurrence within the text
    // that is still the template's own.
    segments_.push_back({Piece::Literal, UpperCasedCharacters(templateText)});
    // "%D%%P%%F%.BAK" ends up as Drive, Directory, FileName and the literal ".BAK"; for
    // C:\DOCS\a.txt that expands to C:\DOCS\a.BAK. Segments stay in text order throughout, so the
    // first literal that holds a token holds its first occurrence.
    for (const Token& token : kTokens) {
        for (size_t k = 0; k < segments_.size(); ++k) {
            if (segments_[k].piece != Piece::Literal) continue;
            const size_t at = segments_[k].literal.find(token.text);
            if (at == std::string::npos) continue;
            // The tail has to be copied before resize cuts it off the literal.
            std::string after = segments_[k].literal.substr(at + token.text.size());
            segments_[k].literal.resize(at);
            // The table's numbers follow the order of the enum from Drive on: 0 is Drive, 2 is
            // Path1, and 12 lands on FileName because Path1 to Path10 take ten values. Reordering
            // either one alone would put in the wrong pieces.
            const auto piece = static_cast<Piece>(static_cast<int>(Piece::Drive) + token.piece);
            segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(k) + 1,
                             {{piece, {}}, {Piece::Literal, std::move(after)}});
            // One replacement for each token: a second %F% in the template stays as literal text.
            break;
        }
    }
    // Splitting leaves empty literals around tokens. Dropping them also makes an empty template
    // have no segments, which is what Empty() tests.
    std::erase_if(segments_,
                  [](const Segment& s) { return s.piece == Piece::Literal && s.literal.empty(); });
}

// Cuts the path once, then appends the segments in order. foundPath must not point into out,
// because out is cleared before the path is read. The ranges are offsets into out, and those
// already in values are kept, so a caller that reuses the vector for another path clears it first.
void TransformationTemplate::ExpandInto(std::string& out, std::string_view foundPath,
                                        std::string_view resultKind,
                                        std::vector<TextRange>* values) const {
    out.clear();
    if (segments_.empty()) return;
    const PieceViews v = CutIntoViews(foundPath, resultKind);
    for (const Segment& segment : segments_) {
        if (segment.piece == Piece::Literal) {
            out += segment.literal;
            continue;
        }
        const size_t begin = out.size();
        switch (segment.piece) {
        case Piece::Drive:
            out += v.drive;
            break;
        case Piece::Directory:
            out += v.directory;
            break;
        case Piece::FileName:
            out += v.fileName;
            break;
        case Piece::Extension:
            out += v.extension;
            break;
        case Piece::NameAndExtension:
            out += v.nameAndExtension;
            break;
        default: {
            // Path1 to Path10 become 0 to 9, the index into names.
            const size_t n = static_cast<size_t>(segment.piece) - static_cast<size_t>(Piece::Path1);
            if (n == 0) {
                out += '\\';
                out += v.names[0];
                out += '\\';
            } else if (n < v.nameCount) {
                out += v.names[n];
                out += '\\';
            }
            break;
        }
        }
        // A piece that gave no text gets no range, so the ranges may be fewer than the template's
        // tokens.
        if (values && out.size() > begin) values->push_back({begin, out.size()});
    }
    // For C:\A\b.txt, "%D%%P%" gives "C:\A\", which is cut to "C:\A", and the directory's range
    // [2,5) shrinks to [2,4). For C:\b.txt the directory is only the backslash, so its range would
    // become [2,2) and is removed. When the backslash came from a literal, the last range ends
    // before it and stays unchanged.
    if (!out.empty() && out.back() == '\\') {
        out.pop_back();
        if (values && !values->empty() && values->back().end > out.size()) {
            values->back().end = out.size();
            if (values->back().end == values->back().begin) values->pop_back();
        }
    }
}

std::string TransformationTemplate::Expand(std::string_view foundPath, std::string_view resultKind,
                                           std::vector<TextRange>* values) const {
    std::string out;
    ExpandInto(out, foundPath, resultKind, values);
    return out;
}

std::string ExpandTemplate(std::string_view templateText, std::string_view foundPath,
                           std::string_view resultKind) {
    // The template is parsed anew on each call; for many paths, build one TransformationTemplate
    // and expand it repeatedly.
    return TransformationTemplate(templateText).Expand(foundPath, resultKind);
}

} // namespace qob
