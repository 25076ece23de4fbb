// The print error tables.
#include "tools/print_errors.h"

#include <cstdio>

namespace qob {
namespace {

// Finds fixed texts for two kinds of error code and adds them to a print job's message.
// AppendPrintErrorCodes writes a number line for each nonzero code and follows it with what
// LastErrorText or PrintReturnCodeText gets from its own table through Find. The tables are
// constant and nothing else is kept between calls. Each table text ends with a newline, so the
// appended pieces stay on separate lines.
struct CodeText {
    std::uint32_t code;
    std::string_view text;
};

constexpr CodeText kLastErrors[] = {
    {0x1304, "Name not found, possible forms mismatch.\n"},
    {0x2017, "Device context is associated.\n"},
    {0x2023, "Device function not supported by presentation driver.\n"},
    {0x202B, "Escape code is not supported on DevEscape\n"},
    {0x202D, "Font and mode mismatch.\n"},
    {0x205F, "Invalid data on DevOpenDC.\n"},
    {0x2060, "Invalid type parameter on DevOpenDC.\n"},
    {0x2067, "Invalid driver name.\n"},
    {0x206E, "Invalid data on DevEscape.\n"},
    {0x207C, "Invalid device-context handle.\n"},
    {0x207F, "Invalid presentation-space handle.\n"},
    {0x2092, "Invalid length or count.\n"},
    {0x2097, "An invalid device logical address.\n"},
    {0x20A9, "An invalid or incompatible presentation space options.\n"},
    {0x20BA, "Invalid size for presentation space.\n"},
    {0x20F4, "Presentation space is busy.\n"},
    {0x4008, "Spooler print job has been aborted or redirected to a file.\n"},
};

constexpr CodeText kReturnCodes[] = {
    {2, "File not found.\n"},
    {3, "Path not found.\n"},
    {4, "Too many open files.\n"},
    {5, "Access is denied.\n"},
    {12, "Invalid access.\n"},
    {26, "Not a DOS disk.\n"},
    {32, "Sharing violation.\n"},
    {36, "Sharing buffer exceeded.\n"},
    {50, "Request not supported by the network.\n"},
    {53, "The network path cannot be located.\n"},
    {87, "Invalid parameter.\n"},
    {99, "Device in use.\n"},
    {108, "Drive locked.\n"},
    {110, "Open failed / file not found.\n"},
    {111, "Buffer overflow.\n"},
    {206, "Filename exceedes range.\n"},
    {234, "Additional data is available, buffer to small.\n"},
    {2150, "The printer queue does not exist.\n"},
    {2161, "The spooler is not running.\n"},
};

// A linear search, so a table needs no particular order; of two entries with the same code the
// first would win. The view points at a string literal and stays valid for the program's life.
template <std::size_t N> std::string_view Find(const CodeText (&table)[N], std::uint32_t code) {
    for (const CodeText& entry : table)
        if (entry.code == code) return entry.text;
    return {};
}

} // namespace

std::string_view LastErrorText(std::uint32_t lastError) {
    // The upper half may carry more than the code, so it is masked off: 0x00082067 is looked up as
    // 0x2067 and gives "Invalid driver name.".
    return Find(kLastErrors, lastError & 0xFFFF);
}

std::string_view PrintReturnCodeText(std::uint32_t rc) {
    return Find(kReturnCodes, rc);
}

void AppendPrintErrorCodes(std::string& message, std::uint32_t lastError, std::uint32_t rc) {
    char line[64];
    if (lastError != 0) {
        // The number shows the whole value, unmasked: 0x00082067 prints as 82067 although its text
        // is found by 2067 alone.
        std::snprintf(line, sizeof line, "WinGetLastError = %x\n", lastError);
        message += line;
        // An unknown code appends an empty view, leaving the number line alone to identify the
        // error.
        message += LastErrorText(lastError);
    }
    if (rc != 0) {
        std::snprintf(line, sizeof line, "RetCode = %d\n", static_cast<int>(rc));
        message += line;
        message += PrintReturnCodeText(rc);
    }
}

} // namespace qob
