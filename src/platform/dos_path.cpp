// DOS paths and host paths: completion, mapping both ways and case-insensitive resolution.
#include "platform/dos_path.h"

#include "platform/current_directory_internal.h"
#include "platform/drive_table.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace qob::platform {
namespace {

// Translates between DOS and host paths by taking a path apart into components, folding "." and
// ".." as text, and joining them again below a drive's root. SplitDosPath does the first half for
// the DOS side and fills in the current drive and directory where the path leaves them out.
// DosToHostPath and HostToDosPath only rewrite text, while ResolveDosPath also asks the file
// system and corrects the case of each name. Completion reads the current directories and takes
// their lock, so callers must not already hold it.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A DOS path taken apart: its drive and the folded components below the drive's root.
struct DosParts {
    // Upper case once SplitDosPath has succeeded; 0 until then.
    char drive = 0;
    std::vector<std::string> components;
};

// Appends to what is already there, so ".." can also remove components that came from the current
// directory: "..\X" after "OS2\DLL" leaves OS2 and X.
void AppendComponents(std::string_view text, std::vector<std::string>& components) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            // At the root ".." has nothing to remove and is dropped, so a path cannot climb out of
            // its drive.
            if (!components.empty()) components.pop_back();
        } else if (!part.empty() && part != ".") {
            components.emplace_back(part);
        }
        // Steps past the separator; at the end of the text this makes start larger than the size,
        // which ends the loop even for empty text.
        start = end + 1;
    }
}

ReturnCode SplitDosPath(std::string_view path, DosParts& parts) {
    if (path.empty()) return ERROR_PATH_NOT_FOUND;
    std::string_view rest = path;
    if (path.size() >= 2 && path[1] == ':') {
        if (!IsLetter(path[0])) return ERROR_INVALID_DRIVE;
        parts.drive = UpperAscii(path[0]);
        rest.remove_prefix(2);
    } else {
        const bool separator = path[0] == '\\' || path[0] == '/';
        if (separator && path.size() >= 2 && (path[1] == '\\' || path[1] == '/'))
            return ERROR_PATH_NOT_FOUND; // a network name
        parts.drive = CurrentDriveLetter();
        if (parts.drive == 0) return ERROR_INVALID_DRIVE;
    }
    // Only a path without a leading separator builds on the drive's current directory. With "OS2"
    // current on C:, "C:DLL" gives OS2 and DLL, while "C:\DLL" gives DLL alone.
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/'))
        AppendComponents(CurrentDirOf(parts.drive), parts.components);
    AppendComponents(rest, parts.components);
    return NO_ERROR;
}

std::string JoinDos(char drive, const std::vector<std::string>& components) {
    std::string out{drive, ':', '\\'};
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i) out += '\\';
        out += components[i];
    }
    return out;
}

std::string JoinHost(const std::string& root, std::string_view name) {
    std::string out = root;
    // A root of "/" already ends in a separator, and adding another would give "//name".
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

// Finds the single entry of directory whose name equals name ignoring case.
// 0 = none (or more than one), 1 = found, -1 = the directory cannot be read (errno kept).
int FindCaseInsensitive(const std::string& directory, const std::string& name, std::string& match) {
    DIR* dir = opendir(directory.c_str());
    if (!dir) return -1;
    int found = 0;
    while (dirent* entry = readdir(dir)) {
        if (EqualsIgnoreCase(entry->d_name, name)) {
            // A second match settles that the name is ambiguous, so reading stops. match then
            // still holds the first one and may be used only when 1 is returned.
            if (++found > 1) break;
            match = entry->d_name;
        }
    }
    closedir(dir);
    return found == 1 ? 1 : 0;
}

} // namespace

bool IsDosRepresentable(std::string_view hostName) {
    // A backslash is legal in a host name but would read as a separator in a DOS path.
    return hostName.find('\\') == std::string_view::npos;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded, which never changes a length, so names of different size
    // cannot be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

ReturnCode MakeFullDosPath(std::string_view dosPath, std::string& fullPath) {
    DosParts parts;
    if (const ReturnCode rc = SplitDosPath(dosPath, parts); rc != NO_ERROR) return rc;
    fullPath = JoinDos(parts.drive, parts.components);
    return NO_ERROR;
}

std::optional<std::string> DosToHostPath(std::string_view dosPath) {
    DosParts parts;
    if (SplitDosPath(dosPath, parts) != NO_ERROR) return std::nullopt;
    std::optional<std::string> host = DriveRoot(parts.drive);
    if (!host) return std::nullopt;
    // Purely textual: the components keep the case they were given in, and the path need not
    // exist.
    for (const std::string& component : parts.components)
        *host = JoinHost(*host, component);
    return host;
}

std::optional<std::string> HostToDosPath(std::string_view hostPath) {
    if (!hostPath.starts_with('/')) return std::nullopt;
    std::vector<std::string> components;
    std::size_t start = 1;
    while (start <= hostPath.size()) {
        std::size_t end = hostPath.find('/', start);
        if (end == std::string_view::npos) end = hostPath.size();
        const std::string_view part = hostPath.substr(start, end - start);
        if (part == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!part.empty() && part != ".") {
            // One such name anywhere in the path, unless a later ".." comes after it, is enough:
            // the DOS form could not be split back into the same components.
            if (!IsDosRepresentable(part)) return std::nullopt;
            components.emplace_back(part);
        }
        start = end + 1;
    }
    std::string normal;
    for (const std::string& component : components)
        normal += "/" + component;
    if (normal.empty()) normal = "/";
    // The drive is looked up only after ".." has been folded, so "/data/x/../y" is judged as
    // "/data/y".
    const std::optional<char> drive = DriveOfHostPath(normal);
    if (!drive) return std::nullopt;
    const std::string root = *DriveRoot(*drive);
    std::size_t skip = 0;
    if (root != "/")
        for (char c : root)
            skip += c == '/';
    components.erase(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(skip));
    return JoinDos(*drive, components);
}

ResolvedPath ResolveDosPath(std::string_view dosPath) {
    ResolvedPath result;
    DosParts parts;
    result.rc = SplitDosPath(dosPath, parts);
    if (result.rc != NO_ERROR) return result;
    const std::optional<std::string> root = DriveRoot(parts.drive);
    if (!root) {
        result.rc = ERROR_INVALID_DRIVE;
        return result;
    }

    // Most names are typed or built in the file system's own spelling: try that first.
    std::string host = *root;
    for (const std::string& component : parts.components)
        host = JoinHost(host, component);
    struct stat st {};
    // lstat does not follow a link in the last place, so a link that leads nowhere still counts as
    // existing.
    if (lstat(host.c_str(), &st) == 0) {
        result = {NO_ERROR, host, JoinDos(parts.drive, parts.components), true};
        return result;
    }

    host = *root;
    // Goes down one level at a time, since a wrongly spelt parent has to be corrected before its
    // children can be found.
    for (std::size_t i = 0; i < parts.components.size(); ++i) {
        // A reference, so the spelling found on disk goes back into the list and into the DOS path
        // returned.
        std::string& component = parts.components[i];
        const bool last = i + 1 == parts.components.size();
        std::string candidate = JoinHost(host, component);
        if (lstat(candidate.c_str(), &st) != 0) {
            // Saved at once, because the directory reading below may change errno while the later
            // branches still need the lstat error.
            const int error = errno;
            std::string match;
            int found = 0;
            if (error == ENOENT) {
                found = FindCaseInsensitive(host, component, match);
                if (found < 0) {
                    result.rc = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
                    return result;
                }
            } else if (error == EACCES) {
                result.rc = ERROR_ACCESS_DENIED;
                return result;
            } else if (error == ENAMETOOLONG) {
                result.rc = ERROR_FILENAME_EXCED_RANGE;
                return result;
            }
            if (found == 1) {
                component = match;
                candidate = JoinHost(host, component);
            } else if (last && (error == ENOENT)) {
                // Only the last name may be missing, so that a file about to be created can be
                // resolved. With OS2 on disk, "C:\os2\new.txt" succeeds as "C:\OS2\new.txt" with
                // exists false, while a missing parent gives ERROR_PATH_NOT_FOUND.
                result = {NO_ERROR, candidate, JoinDos(parts.drive, parts.components), false};
                return result;
            } else {
                result.rc = ERROR_PATH_NOT_FOUND;
                return result;
            }
        }
        host = std::move(candidate);
    }
    result = {NO_ERROR, host, JoinDos(parts.drive, parts.components), true};
    return result;
}

ReturnCode QueryFullName(std::string_view dosPath, std::string& fullName) {
    const ResolvedPath resolved = ResolveDosPath(dosPath);
    if (resolved.rc != NO_ERROR) return resolved.rc;
    // Succeeds for a last name that does not exist yet, since exists is not checked; on failure
    // fullName is left as it was.
    fullName = resolved.dosPath;
    return NO_ERROR;
}

} // namespace qob::platform
