// The bodies of the two search threads: the search driver (file and content searches) and the
// directory-name search. Each runs one search to its end on the calling thread; starting the
// thread is the scheduler's business.
#pragma once

#include "search/search_services.h"

namespace qob {

// The search driver: prepares the criteria and the report, walks the drives or the
// environment directories, then runs the evaluations and the end-of-search steps.
void RunSearchDriver(SearchServices& s);

// The directory-name search ("Dirs only"): lists the directories whose names match the
// pattern on every selected drive.
void RunDirectorySearch(SearchServices& s);

// The end-of-search steps: the report's summary, the stage sinks' end, the run-time end,
// Running cleared and the main window enabled again.
void EndSearch(SearchServices& s);
// Completes the "Runtime End:   " line with the current date and time.
void WriteRuntimeEnd(SearchServices& s);
// Clears the list and writes the three title lines (the report's start without a report sink).
void WriteTitleLines(SearchServices& s);
// The end of a drive without a content search: waits until the run's started content searches
// have finished (polling), then sets both counts back to 0.
void WaitForDriveContent(SearchRun& run);

// The order of the found-file list for the duplicate or extremes search now set up.
FoundOrder FoundListOrder(bool duplicates, const ExtremesOptions& extremes);
int FoundListDateKind(const ExtSearchOptions& ext);

} // namespace qob
