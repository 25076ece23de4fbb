// Font names as the program writes them.
#include "system/font_names.h"

#include <cctype>
#include <charconv>

namespace qob {
namespace {

// The casts to unsigned char matter, because isspace is undefined for a negative char such as an
// accented letter. The result is a view into the caller's text and is empty for blanks alone.
std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

FontNameSize ParseFontNameSize(std::string_view text) {
    FontNameSize result;
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        result.face = std::string(text);
        return result;
    }
    result.face = std::string(text.substr(dot + 1));
    // Only the size part is trimmed, so " 8 .Courier" gives 8 and "Courier".
    std::string_view size = TrimmedBlanks(text.substr(0, dot));
    // from_chars takes no plus sign, so "+8" needs it removed first.
    if (!size.empty() && size.front() == '+') size.remove_prefix(1);
    int points = 0;
    const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), points);
    // The digits must fill the whole part: "8pt" stops early and leaves points at 0.
    if (error == std::errc() && end == size.data() + size.size() && !size.empty())
        result.points = points;
    return result;
}

} // namespace qob
