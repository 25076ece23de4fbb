// Input texts to arguments and DOS environment values to host ones.
#include "platform/program_inputs.h"

#include "platform/dos_path.h"

namespace qob::platform {
namespace {

// Turns typed input text into arguments and DOS-style values into host ones. SplitProgramInputs
// cuts the text into words at blanks outside quotes, then passes each through DosWordToHost, which
// leaves words without a drive or backslash alone. DosValueToHost works on semicolon lists and
// converts only if at least one part is an absolute DOS path.
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool HasDrive(std::string_view word) {
    return word.size() >= 2 && IsLetter(word[0]) && word[1] == ':';
}

bool IsAbsoluteDos(std::string_view word) {
    return HasDrive(word) && word.size() >= 3 && (word[2] == '\\' || word[2] == '/');
}

} // namespace

std::vector<std::string> SplitInputWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size()) break;
        std::string word;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            // Quotes join with the text around them: a"b c"d is the single word ab cd, and ""
            // alone gives an empty word. An unclosed quote runs to the end of the text.
            if (text[i] == '"') {
                const std::size_t close = text.find('"', i + 1);
                const std::size_t end = close == std::string_view::npos ? text.size() : close;
                word.append(text.substr(i + 1, end - i - 1));
                i = close == std::string_view::npos ? text.size() : close + 1;
            } else {
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool LooksLikeDosPath(std::string_view word) {
    return HasDrive(word) || word.find('\\') != std::string_view::npos;
}

std::string DosWordToHost(std::string_view word) {
    if (!LooksLikeDosPath(word)) return std::string(word);
    // Words with a drive or a leading backslash need the path lookup; if both ways fail, the word
    // is passed on unchanged. Others only have their slashes turned: sub\a.txt becomes sub/a.txt.
    if (HasDrive(word) || word.starts_with('\\')) {
        const ResolvedPath resolved = ResolveDosPath(word);
        if (resolved.rc == NO_ERROR) return resolved.hostPath;
        if (std::optional<std::string> host = DosToHostPath(word)) return *host;
        return std::string(word);
    }
    std::string relative(word);
    for (char& c : relative)
        if (c == '\\') c = '/';
    return relative;
}

std::vector<std::string> SplitProgramInputs(std::string_view text) {
    std::vector<std::string> words = SplitInputWords(text);
    for (std::string& word : words)
        word = DosWordToHost(word);
    return words;
}

std::string DosValueToHost(std::string_view value) {
    std::vector<std::string_view> parts;
    bool anyAbsolute = false;
    std::size_t start = 0;
    while (true) {
        const std::size_t semicolon = value.find(';', start);
        // For the last part semicolon is npos, and substr cuts the huge length down to what is
        // left.
        const std::string_view part = value.substr(start, semicolon - start);
        parts.push_back(part);
        anyAbsolute = anyAbsolute || IsAbsoluteDos(part);
        if (semicolon == std::string_view::npos) break;
        start = semicolon + 1;
    }
    // Plain text such as "a;b" keeps its semicolons.
    if (!anyAbsolute) return std::string(value);
    std::string host;
    for (std::string_view part : parts) {
        // Empty parts are dropped, so "C:\A;;D:\B" gives two host paths with one colon between
        // them.
        if (part.empty()) continue;
        if (!host.empty()) host += ':';
        host += IsAbsoluteDos(part) ? DosWordToHost(part) : std::string(part);
    }
    return host;
}

} // namespace qob::platform
