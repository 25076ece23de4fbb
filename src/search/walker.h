// The walk of a search: the selected drives in list order, or the directories of an
// environment variable, each depth first: a directory's files (50 entries per find call, in
// the order the file system gives them) before its subdirectories, one find handle open at a
// time. Every file entry goes through the filters and is listed, kept for the duplicate or
// extremes search, or handed to the content search. The directory-name search lists
// directories whose names match the pattern instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/directory_search.h"
#include "search/search_services.h"

namespace qob {

// Entries asked for per find call.
inline constexpr size_t kFindBatch = 50;

// Where the walk is: a directory as the program names it (ending with "\") and the same
// directory on the host.
struct WalkDir {
    std::string dosPath;
    std::string hostPath;
    // The directory kept open while its files are searched (content searches only).
    std::shared_ptr<const platform::DirectoryHandle> handle;
};

// Every selected drive in list order (stopping when the search is stopped): make it current
// and search it from path.
void WalkDrives(SearchServices& s, std::string_view path, SearchContext& context);
// One drive ("X:") from path, or one environment directory (the directory as listed).
void SearchOneRoot(SearchServices& s, std::string_view drive, std::string_view path,
                   SearchContext& context);
// One directory and, unless No subdirs, everything below it.
void WalkDirectory(SearchServices& s, const WalkDir& dir, int32_t& count, char drive,
                   SearchContext& context);
// One file entry (its name already upper-cased in entry.achName; spelledName as found).
void HandleFileEntry(SearchServices& s, std::string_view spelledName, const WalkDir& dir,
                     platform::FindEntry& entry, int32_t& count, char drive,
                     SearchContext& context);
// The directories of the chosen environment variable (or only the TestOnly look-up).
void WalkEnvironment(SearchServices& s, SearchContext& context);
// The directory-name search of one drive from its start directory.
void SearchDirectoryNames(SearchServices& s, std::string_view drive, std::string_view path);

// The report line of a drive's or path's count ("%8s File%s found on Drive  %s").
std::string FilesFoundLine(int32_t count, bool envMode, std::string_view where);
std::string DirectoriesFoundLine(int32_t count, std::string_view drive);
// The three date lines of a file, the chosen date kind first.
void AddDateLines(SearchServices& s, const FoundFile& file);

} // namespace qob
