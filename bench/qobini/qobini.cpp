// qobini: lists and changes an OS/2 binary profile (QOB.INI) from the command line.
//   qobini FILE                        list every application, key and value
//   qobini FILE set APP KEY TEXT       store TEXT (with its NUL)
//   qobini FILE setdata APP KEY HEX    store the bytes written as hexadecimal pairs
//   qobini FILE delete APP [KEY]       delete one key or the whole application
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/profile.h"
#include "shell/profile_format.h"

namespace {

using qob::ProfileBytes;

int Usage() {
    std::fputs("usage: qobini FILE\n"
               "       qobini FILE set APP KEY TEXT\n"
               "       qobini FILE setdata APP KEY HEX\n"
               "       qobini FILE delete APP [KEY]\n",
               stderr);
    // Exit status 2 marks wrong arguments; a read, open or write that fails ends with 1.
    return 2;
}

// A value shows as text when it is one NUL-terminated string of printable characters.
bool IsText(const ProfileBytes& v) {
    // An empty value is not text, while a lone NUL is and prints as "".
    if (v.empty() || v.back() != 0) return false;
    // The loop leaves out the final NUL, so a NUL further in counts as below 0x20 and makes the
    // value binary. Bytes from 0x80 up pass as printable.
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i] < 0x20 || v[i] == 0x7F) return false;
    return true;
}

void PrintValue(const ProfileBytes& v) {
    if (IsText(v)) {
        // %s needs a terminator and stops at the first NUL; IsText has made sure that the only one
        // is the last byte, so nothing is cut off.
        std::printf("\"%s\"\n", reinterpret_cast<const char*>(v.data()));
        return;
    }
    // The bytes 01 AB print as "<2 bytes> 01AB", and an empty value as "<0 bytes>" with no blank
    // after it.
    std::printf("<%zu bytes>", v.size());
    if (!v.empty()) std::fputc(' ', stdout);
    for (std::uint8_t b : v)
        std::printf("%02X", b);
    std::fputc('\n', stdout);
}

int List(const std::string& path) {
    ProfileBytes bytes;
    if (!qob::ReadProfileFile(path, bytes)) {
        std::fprintf(stderr, "qobini: cannot read %s\n", path.c_str());
        return 1;
    }
    qob::ProfileParseResult parsed = qob::ParseProfileImage(bytes);
    for (const qob::ProfileApp& app : parsed.store.Apps()) {
        std::printf("[%s]\n", app.name.c_str());
        for (const qob::ProfileKey& key : app.keys) {
            std::printf("%s = ", key.name.c_str());
            PrintValue(key.value);
        }
    }
    // Damage is reported after the listing, so that whatever was parsed still reaches standard
    // output, but the status is 1 as for an unreadable file.
    if (parsed.damaged) {
        std::fprintf(stderr, "qobini: %s is damaged; listed what could be read\n", path.c_str());
        return 1;
    }
    return 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pairs of hexadecimal digits; blanks between pairs are allowed.
bool ParseHex(const char* text, ProfileBytes& out) {
    // Blanks are dropped before the digits are paired, so "0A ff" becomes "0Aff" and then the
    // bytes 0A and FF. Since out is appended to, the caller passes an empty value.
    std::string digits;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' || *p == '\t') continue;
        if (HexDigit(*p) < 0) return false;
        digits += *p;
    }
    // An odd count leaves a digit without a partner. It is tested before the loop, which reads two
    // digits at a time.
    if (digits.size() % 2) return false;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1])));
    return true;
}

// Returns null when no change may be made, with the reason already on standard error, so Change
// only has to return 1.
std::unique_ptr<qob::Profile> OpenForChange(const std::string& path) {
    qob::ProfileOpenResult result;
    auto profile = qob::Profile::Open(path, &result);
    switch (result.status) {
    case qob::ProfileStatus::Damaged:
        std::fprintf(stderr, "qobini: %s\n", qob::ProfileDamageMessage(path, result).c_str());
        // A damaged profile is changed only if a copy of the damaged file has a path; without one
        // the change is given up.
        if (result.damagedCopyPath.empty()) return nullptr;
        break;
    case qob::ProfileStatus::CannotRead:
        std::fprintf(stderr, "qobini: cannot read %s\n", path.c_str());
        return nullptr;
    case qob::ProfileStatus::CannotWrite:
        std::fprintf(stderr, "qobini: cannot create %s\n", path.c_str());
        return nullptr;
    default:
        break;
    }
    return profile;
}

// The arguments are checked in full before the profile is opened, so a mistyped command ends with
// 2 and leaves the file alone.
int Change(const std::string& path, int argc, char** argv) {
    std::string command = argv[2];
    ProfileBytes value;
    if (command == "set" && argc == 6) {
        // The + 1 takes in the terminating NUL: "AB" is stored as the three bytes 41 42 00, which
        // IsText later recognises as text.
        value.assign(argv[5], argv[5] + std::strlen(argv[5]) + 1);
    } else if (command == "setdata" && argc == 6) {
        if (!ParseHex(argv[5], value)) {
            std::fprintf(stderr, "qobini: not pairs of hexadecimal digits: %s\n", argv[5]);
            return 2;
        }
    } else if (command != "delete" || (argc != 4 && argc != 5)) {
        return Usage();
    }
    auto profile = OpenForChange(path);
    if (!profile) return 1;
    if (command == "delete") {
        // argv[4] is read only when argc is 5, the other count that the check above lets through
        // for delete.
        bool removed =
            argc == 4 ? profile->DeleteApp(argv[3]) : profile->DeleteKey(argv[3], argv[4]);
        if (!removed) {
            std::fprintf(stderr, "qobini: no such %s\n", argc == 4 ? "application" : "key");
            return 1;
        }
        return 0;
    }
    if (value.size() > qob::kProfileMaxValueSize) {
        std::fprintf(stderr, "qobini: a value holds at most %zu bytes\n",
                     qob::kProfileMaxValueSize);
        return 1;
    }
    if (!profile->Write(argv[3], argv[4], value)) {
        std::fprintf(stderr, "qobini: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    // With two arguments there is no command. From three on, argv[2] exists, as Change requires.
    if (argc == 2) return List(argv[1]);
    return Change(argv[1], argc, argv);
}
