// Feeds a pattern and a buffer to the pattern matcher the content search uses (the compiled
// program and its matcher), tried at every position of the buffer as the search does. The
// input is: one byte of options, the pattern (up to the first NUL), then the data. Option bits:
// 1 case-sensitive, 2 and 4 the start and end anchors, 8 meta characters moved to bytes the
// pattern does not hold (the pattern then reads as plain text). No attempt may read out of
// bounds, hang or span bytes beyond the data; a pattern without meta characters must hit
// exactly where the plain comparison does within the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "search/pattern_matcher.h"
#include "search/search_criteria.h"

namespace {

// The fifteen meta characters moved to bytes absent from the pattern; false when too few are.
bool MetaOutsidePattern(std::string_view pattern, qob::MetaCharSet& meta) {
    bool used[256] = {};
    for (unsigned char c : pattern)
        used[c] = true;
    char* fields[] = {&meta.Escape,     &meta.Joker,       &meta.WildCard,    &meta.Numeric,
                      &meta.Alpha,      &meta.AlphaNum,    &meta.NotAlphaNum, &meta.Asci,
                      &meta.NotAsci,    &meta.StartOfLine, &meta.EndOfLine,   &meta.StartBracket,
                      &meta.EndBracket, &meta.StartRepeat, &meta.EndRepeat};
    int next = 1;
    for (char* field : fields) {
        while (next < 256 && used[next])
            ++next;
        if (next == 256) return false;
        *field = static_cast<char>(next++);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    const unsigned options = bytes[0];
    std::string_view rest(reinterpret_cast<const char*>(bytes + 1), size - 1);
    const size_t nul = rest.find('\0');
    std::string pattern(rest.substr(0, nul));
    if (pattern.empty() || pattern.size() > qob::kString1Limit) return 0;
    std::string_view data =
        nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);

    const bool caseSensitive = options & 1;
    if (!caseSensitive)
        for (char& c : pattern)
            c = static_cast<char>(qob::FoldByte(static_cast<unsigned char>(c)));
    qob::MetaCharSet meta;
    const bool plain = (options & 8) && MetaOutsidePattern(pattern, meta);
    const bool hasLf = pattern.find('\n') != std::string::npos;

    const qob::PatternProgram program(pattern, caseSensitive, options & 2, options & 4, meta);
    qob::PatternMatcher matcher(program);
    qob::MatchSite site;
    site.data = reinterpret_cast<const unsigned char*>(data.data());
    site.dataSize = data.size();
    for (size_t pos = 0; pos < data.size(); ++pos) {
        if (pos == 0 || data[pos - 1] == '\n') {
            site.lineStart = pos;
            const size_t lf = data.find('\n', pos);
            site.lineEnd = lf == std::string_view::npos ? data.size() : lf;
        }
        site.pos = pos;
        const qob::MatchResult hit = matcher.Match(site);
        if (hit.hit && hit.length > data.size() - pos) std::abort();
        if (plain) {
            const qob::MatchResult text = qob::MatchPlain(site, pattern, caseSensitive);
            const bool expected = text.hit && !hasLf;
            if (hit.hit != expected || (expected && hit.length != text.length)) std::abort();
        }
    }
    return 0;
}
