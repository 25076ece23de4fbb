// Session requests to bytes and back.
#include "platform/session_request.h"

#include "platform/drive_table.h"

#include <charconv>

namespace qob::platform {
namespace {

// Writes a session request as a header line followed by length-prefixed records, and reads such
// bytes back, refusing anything malformed or incomplete. Put frames each record, and
// DecodeSessionRequest takes the same frame apart, so the two must change together. The header
// must match exactly, number included. Decoding builds a local request and hands it out only when
// the closing record has been reached.
constexpr std::string_view kHeader = "qob-session 1\n";

// The length counts bytes, so a value may itself hold "=", ":" or a newline. The key "arg" with
// the value "a b" becomes "arg=3:a b" and a newline.
void Put(std::string& out, std::string_view key, std::string_view value) {
    out.append(key);
    out += '=';
    out += std::to_string(value.size());
    out += ':';
    out.append(value);
    out += '\n';
}

} // namespace

std::string EncodeSessionRequest(const SessionRequest& request) {
    std::string out(kHeader);
    Put(out, "processor", request.commandProcessor ? "1" : "0");
    Put(out, "program", request.program);
    for (const std::string& argument : request.arguments)
        Put(out, "arg", argument);
    Put(out, "hold", request.hold ? "1" : "0");
    // Unmapped drives are not written; the decoder starts with 26 empty roots, so they come back
    // empty.
    for (std::size_t i = 0; i < request.driveRoots.size() && i < 26; ++i)
        if (!request.driveRoots[i].empty())
            Put(out, std::string("drive") + static_cast<char>('A' + i), request.driveRoots[i]);
    // Marks the request as complete; without it the decoder returns nullopt.
    Put(out, "end", "");
    return out;
}

std::optional<SessionRequest> DecodeSessionRequest(std::string_view bytes) {
    if (!bytes.starts_with(kHeader)) return std::nullopt;
    bytes.remove_prefix(kHeader.size());
    SessionRequest request;
    request.driveRoots.assign(26, {});
    while (!bytes.empty()) {
        const std::size_t equals = bytes.find('=');
        const std::size_t colon = bytes.find(':');
        if (equals == std::string_view::npos || colon == std::string_view::npos || colon < equals)
            return std::nullopt;
        const std::string_view key = bytes.substr(0, equals);
        std::size_t length = 0;
        const char* first = bytes.data() + equals + 1;
        const auto [end, ec] = std::from_chars(first, bytes.data() + colon, length);
        if (ec != std::errc() || end != bytes.data() + colon) return std::nullopt;
        // The value and its closing newline must both be there. For "arg=3:a b" and a newline,
        // colon is 5 and length 3: four bytes remain after the colon, and the newline is at index
        // 9.
        if (bytes.size() - colon - 1 < length + 1 || bytes[colon + 1 + length] != '\n')
            return std::nullopt;
        const std::string value(bytes.substr(colon + 1, length));
        bytes.remove_prefix(colon + 2 + length);
        // Nothing may follow the end record.
        if (key == "end") return bytes.empty() ? std::optional(request) : std::nullopt;
        // A repeated "arg" adds an argument in order, while for the other keys the last record
        // wins. Unknown keys are skipped.
        if (key == "processor")
            request.commandProcessor = value == "1";
        else if (key == "program")
            request.program = value;
        else if (key == "arg")
            request.arguments.push_back(value);
        else if (key == "hold")
            request.hold = value == "1";
        else if (key.size() == 6 && key.starts_with("drive") && key[5] >= 'A' && key[5] <= 'Z')
            request.driveRoots[static_cast<std::size_t>(key[5] - 'A')] = value;
    }
    return std::nullopt; // no end record: cut short
}

void ApplyDriveRoots(const std::vector<std::string>& roots) {
    ReplaceDrives(roots);
}

} // namespace qob::platform
