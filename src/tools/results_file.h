// The results file: the whole result list, report lines included, as a plain text file of one
// line per item (at most 259 characters, then a line feed). It is written whole beside the old
// file and renamed over it, so a failed write leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

namespace qob {

class MessageService;
class ResultList;
class WindowServices;

inline constexpr size_t kResultsLineLimit = 259;
inline constexpr std::string_view kResultsDefaultName = "RESULTS.TXT";

// The file name as kept in the profile ("WriteFile"): the stored default "RESULTS.TXT" stands
// for the file of that name in the boot drive's root.
std::string ResultsFileName(std::string_view stored);

// The file's bytes for one list item.
void AppendResultsLine(std::string& out, std::string_view item);

// Write: writes the result list to fileName (a DOS path with its drive). Asks before replacing
// a file; a directory, a read-only file or anything but a regular file there is refused at
// once. Returns 1 when it stopped (with a message, or after No), 0 when the file was written
// (and the success box shown).
int WriteResults(std::string_view fileName, const ResultList& results, MessageService& messages,
                 WindowServices& windows);

} // namespace qob
