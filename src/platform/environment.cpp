// The environment scan and the path search.
#include "platform/environment.h"

#include "platform/dos_path.h"
#include "platform/file_status.h"

#include <cstdlib>
#include <vector>

// Reads environment variables with host path lists turned into DOS form, and searches such lists
// for a file. SearchPath takes its list from the caller or through ScanEnv, whose conversion by
// HostValueToDos yields the ";" separators that the search splits on.
extern char** environ;

namespace qob::platform {
namespace {

// Keeps empty parts and returns at least one part, even for empty text. The parts are views, so
// the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

} // namespace

std::string HostValueToDos(std::string_view value) {
    if (value.find("://") != std::string_view::npos) return std::string(value);
    const std::vector<std::string_view> parts = Split(value, ':');
    bool anyAbsolute = false;
    for (std::string_view part : parts)
        anyAbsolute = anyAbsolute || part.starts_with('/');
    if (!anyAbsolute) return std::string(value);
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ';';
        std::optional<std::string> dos;
        // An absolute part that has no DOS form keeps its host spelling, so the number and order
        // of parts do not change.
        if (parts[i].starts_with('/')) dos = HostToDosPath(parts[i]);
        out += dos ? *dos : std::string(parts[i]);
    }
    return out;
}

ReturnCode ScanEnv(std::string_view name, std::string& value) {
    if (name.empty() || name.find('=') != std::string_view::npos) return ERROR_ENVVAR_NOT_FOUND;
    if (const char* exact = std::getenv(std::string(name).c_str())) {
        value = HostValueToDos(exact);
        return NO_ERROR;
    }
    // Several names may differ only in case; the first in environment order wins. On failure value
    // is left untouched.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text = *entry;
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos && EqualsIgnoreCase(text.substr(0, equals), name)) {
            value = HostValueToDos(text.substr(equals + 1));
            return NO_ERROR;
        }
    }
    return ERROR_ENVVAR_NOT_FOUND;
}

ReturnCode SearchPath(std::uint32_t control, std::string_view pathOrName, std::string_view fileName,
                      std::string& foundName) {
    if (fileName.empty()) return ERROR_FILE_NOT_FOUND;
    std::string list;
    if (control & SEARCH_ENVIRONMENT) {
        // An unset variable ends the search here, even when the current directory was asked for
        // too.
        if (const ReturnCode rc = ScanEnv(pathOrName, list); rc != NO_ERROR) return rc;
    } else {
        list = pathOrName;
    }
    std::vector<std::string_view> directories = Split(list, ';');
    if (control & SEARCH_CUR_DIRECTORY) directories.insert(directories.begin(), ".");
    for (std::string_view directory : directories) {
        if (directory.empty()) continue;
        std::string candidate(directory);
        const char last = candidate.back();
        // A bare "C:" gets no backslash: "C:" and "a.txt" must join to the drive-relative
        // "C:a.txt", whereas "C:\a.txt" would look in the root.
        if (last != '\\' && last != '/' && !(candidate.size() == 2 && last == ':'))
            candidate += '\\';
        candidate += fileName;
        FileStatus status;
        // A directory with the wanted name is no hit, and the search goes on with the next part.
        if (QueryPathInfo(candidate, status) != NO_ERROR || (status.attrFile & FILE_DIRECTORY))
            continue;
        if (QueryFullName(candidate, foundName) == NO_ERROR) return NO_ERROR;
    }
    return ERROR_FILE_NOT_FOUND;
}

} // namespace qob::platform
