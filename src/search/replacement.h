// Text replacement: the go-ahead before a replacing search, the replacement of each hit inside
// the file's buffer while it is scanned, and the write-back of a changed file. The changed file
// is written whole (a new file beside it renamed over it), so that a failed write leaves the
// original as it was, and never over a file that changed after it was read.
#pragma once

#include "search/search_criteria.h"

namespace qob {

class MessageService;
struct FileScan;

// True when the search may walk: no replacement is on, or the user pressed OK.
bool ConfirmReplaceRun(const TextSearchSpec& spec, int stringCount, const WorkingOptions& options,
                       MessageService& messages);

// Replaces the hit of slot that was just found at the scan's position (nothing happens when
// the slot has no replacement). A replacement that does not fit the buffer ends the scan and
// leaves the file unchanged.
void ReplaceHit(FileScan& scan, int slot);

// Writes the changed data back over the file (asking first when the options say so). Called
// under the ReportMutex; true when the file was written.
bool WriteBack(FileScan& scan);

} // namespace qob
