// Drive, environment and directory walks.
#include "search/walker.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/dos_path.h"
#include "platform/drive_table.h"
#include "platform/environment.h"
#include "search/entry_filters.h"
#include "search/result_list.h"
#include "search/search_driver.h"
#include "search/walker_read_ahead.h"
#include "system/config_sys.h"
#include "system/directory_change.h"
#include "system/message_service.h"
#include "system/national_formats.h"
#include "system/text_utils.h"
#include "system/wildcard_match.h"

namespace qob {

namespace {

constexpr uint32_t kFileSearchAttributes = 0x37;
constexpr uint32_t kDirectorySearchAttributes = 0x1010;

// A search for directory names and a search for files have separate stop flags. The flag is atomic
// and is polled between batches and directories, so a stop takes effect at the next of these
// points.
bool Stopped(const SearchServices& s) {
    return s.run.DirsOnly ? s.run.Stops.DirSearch.load() : s.run.Stops.Search.load();
}

std::string Grouped(int32_t value, char separator) {
    std::string out;
    return UtMakeNumber(out, value, separator, '.');
}

// The start directory resolved to the file system's spelling (ending with "\"), or nullopt.
std::optional<WalkDir> ResolveStart(std::string_view start) {
    platform::ResolvedPath resolved = platform::ResolveDosPath(start);
    // A path that resolves without error but does not exist is refused as well, so callers have
    // just one failure case to handle.
    if (resolved.rc != platform::NO_ERROR || !resolved.exists) return std::nullopt;
    WalkDir dir{resolved.dosPath, resolved.hostPath, nullptr};
    // Names are appended straight to dosPath throughout the walk, so it has to end with a
    // backslash. hostPath has no such rule, and its users add the slash when it is missing.
    if (dir.dosPath.empty() || dir.dosPath.back() != '\\') dir.dosPath += '\\';
    return dir;
}

// Keeps the two path forms in step: from "C:\A\" with host path "/x/a", the name "B" gives
// "C:\A\B\" and "/x/a/B". The name must be in the spelling found on disk, because it becomes part
// of the host path. The child starts without a directory handle.
WalkDir Child(const WalkDir& dir, const std::string& name) {
    WalkDir child{dir.dosPath + name + "\\", dir.hostPath, nullptr};
    if (child.hostPath.empty() || child.hostPath.back() != '/') child.hostPath += '/';
    child.hostPath += name;
    return child;
}

// Whether a listed directory may be descended into: never behind a link, never onto another
// file system than the drive's.
bool MayDescend(const platform::FindEntry& entry, char drive) {
    // A link could lead back to a directory above it and make the walk endless.
    if (entry.isLink) return false;
    std::optional<dev_t> device = platform::DriveDevice(drive);
    // When the drive's device is not known the comparison is dropped, and every directory that is
    // not a link may be entered.
    return !device || *device == entry.device;
}

void ReportUnrepresentable(SearchServices& s, const WalkDir& dir, const std::string& name) {
    if (!s.working.WarnOnAccessDenied) return;
    ShowError(s.messages,
              FormatText("Name %s in directory %s can't be written as a DOS path and is "
                         "skipped.",
                         name.c_str(), dir.dosPath.c_str()));
}

// A directory that cannot be read: like a file that cannot be opened, and only when the
// user asked to hear of those.
bool ReportFindFailure(SearchServices& s, const WalkDir& dir, char drive, platform::ReturnCode rc,
                       const char* driveFormat) {
    // Running out of entries is the normal end of a listing, not a failure to report.
    if (rc == platform::ERROR_NO_MORE_FILES) return false;
    if (rc == platform::ERROR_ACCESS_DENIED) {
        if (s.working.WarnOnAccessDenied)
            ShowError(s.messages,
                      FormatText("Can't open file %s: \nacces denied.", dir.dosPath.c_str()));
        return false;
    }
    // In environment mode the message names the variable and driveFormat is not used. Otherwise
    // driveFormat must take two strings and a long, in this order: the search path, the drive with
    // its colon, the return code.
    if (s.run.EnvMode)
        ShowError(s.messages,
                  FormatText("Path %s in environment %s doesn't exist! \nDosFindNext error=%ld",
                             dir.dosPath.c_str(), s.run.EnvName.c_str(), static_cast<long>(rc)));
    else
        ShowError(s.messages,
                  FormatText(driveFormat, (dir.dosPath + "*.*").c_str(),
                             (std::string(1, drive) + ":").c_str(), static_cast<long>(rc)));
    return false;
}

// Allocation failures end only the directory at hand, with a message.
bool Reserve(SearchServices& s, std::vector<platform::FindEntry>& entries) {
    // Room for a whole batch is requested here so that a shortage of memory shows up where it can
    // be caught and reported. On false the caller skips the directory.
    try {
        entries.reserve(kFindBatch);
        return true;
    } catch (const std::bad_alloc&) {
        ShowError(s.messages, "Not enough memory allocating filefindbuf3 structures.\n");
        return false;
    }
}

// On failure the list keeps what it held and the new item is lost. Callers take false as a sign
// that the list is incomplete and drop it.
template <typename T> bool Remember(SearchServices& s, std::vector<T>& list, T item) {
    try {
        list.push_back(std::move(item));
        return true;
    } catch (const std::bad_alloc&) {
        ShowError(s.messages, "Not enough memory to store directory-tree list\n");
        return false;
    }
}

std::optional<WalkDir> ChildOrMessage(SearchServices& s, const WalkDir& dir,
                                      const std::string& name, const char* message) {
    try {
        return Child(dir, name);
    } catch (const std::bad_alloc&) {
        ShowError(s.messages, message);
        return std::nullopt;
    }
}

} // namespace

// The number is right-aligned in eight columns, and the singular has a blank in place of the "s",
// so lines for one and for several files stay aligned. The view is copied first because it need
// not end with a null character, which the format call needs.
std::string FilesFoundLine(int32_t count, bool envMode, std::string_view where) {
    std::string number = Grouped(count, '.');
    std::string place(where);
    return FormatText(envMode ? "%8s File%s found on Path %s" : "%8s File%s found on Drive  %s",
                      number.c_str(), count == 1 ? " " : "s", place.c_str());
}

std::string DirectoriesFoundLine(int32_t count, std::string_view drive) {
    std::string number = Grouped(count, '.');
    std::string place(drive);
    // Both endings are three characters long, "y  " and "ies", which keeps the text after them in
    // the same column.
    return FormatText("%8s Director%s found on Drive  %s", number.c_str(),
                      count == 1 ? "y  " : "ies", place.c_str());
}

void AddDateLines(SearchServices& s, const FoundFile& file) {
    auto dateLine = [&file](const char* label, int kind) {
        const platform::FileDateTime when = file.Dates.Of(kind);
        std::string text;
        FormatFileDateTime(text, when.date, when.time);
        return label + text;
    };
    const std::string write = dateLine("  Last Write:  ", 0);
    const std::string access = dateLine("  Last Access: ", 1);
    const std::string creation = dateLine("  Creation:    ", 2);
    // The order is write, access, creation unless another date kind was chosen. The chosen one
    // then moves to the front and the other two keep their order: for kDateCreation the lines are
    // creation, write, access.
    const std::string* order[3] = {&write, &access, &creation};
    if (s.ext.DateKind == kDateLastAccess)
        order[0] = &access, order[1] = &write, order[2] = &creation;
    if (s.ext.DateKind == kDateCreation)
        order[0] = &creation, order[1] = &write, order[2] = &access;
    // The first line that is not accepted ends the output, so the remaining dates are not tried.
    for (const std::string* line : order)
        if (!s.results.AddResultLine(*line)) return;
}

void WalkDrives(SearchServices& s, std::string_view path, SearchContext& context) {
    // Starting from -1 yields the first selected drive, and a negative result ends the loop. The
    // stop flag is tested before each drive.
    for (int item = s.inputs.Drives.NextSelectedDrive(-1); item >= 0 && !Stopped(s);
         item = s.inputs.Drives.NextSelectedDrive(item)) {
        std::string drive = std::string(1, s.inputs.Drives.LetterAt(item)) + ":";
        // A drive that cannot be made current is passed over and the walk goes on with the next
        // one.
        if (!SetDriveAndDirectory(drive + "\\", s.messages)) continue;
        SearchOneRoot(s, drive, path, context);
    }
}

// Searches one start directory to its end, including the wait for content work and the closing
// report. In environment mode path is already complete and is used as it stands. Otherwise it is
// taken from the root of the drive: "C:" and "OS2" give "C:\OS2\", and an empty path gives "C:\".
void SearchOneRoot(SearchServices& s, std::string_view drive, std::string_view path,
                   SearchContext& context) {
    std::string start;
    if (s.run.EnvMode) {
        start = std::string(path);
        if (start.empty() || start.back() != '\\') start += '\\';
    } else {
        start = std::string(drive) + "\\";
        if (!path.empty()) start += std::string(path) + "\\";
    }
    auto addLine = [&s](std::string_view line) { s.results.AddResultLine(line); };
    // When the directory cannot be entered, this root ends here: no count line is written and the
    // stages get no DriveEnded call for it.
    if (!ChangeToDirectory(start, s.run.EnvMode, s.messages, addLine)) return;
    if (s.run.DirsOnly) {
        s.window.SetDriveField(std::string(drive.substr(0, 1)) + ":");
        SearchDirectoryNames(s, drive, path);
        return;
    }
    // Upper-casing the pattern matches what ReadOneDirectory does to each file name before it is
    // filtered, so the case of ASCII letters plays no part.
    UpperCaseAscii(start);
    s.run.Pattern = UpperCasedAscii(s.run.Pattern);
    std::optional<WalkDir> dir = ResolveStart(start);
    s.window.SetDriveField(std::string(drive.substr(0, 1)) + ":");
    s.window.SetRunningColours(true);
    int32_t count = 0;
    if (dir) {
        // The drive letter comes from the resolved path, not from the drive argument, which
        // WalkEnvironment sets to "?:" for a path without a drive.
        WalkDirectory(s, *dir, count, dir->dosPath[0], context);
    } else {
        // The start directory cannot be read: it yields nothing, and its count line follows.
        const long rc = static_cast<long>(platform::ERROR_PATH_NOT_FOUND);
        if (s.run.EnvMode)
            ShowError(s.messages,
                      FormatText("Path %s in environment %s doesn't exist! \nDosFindNext error=%ld",
                                 start.c_str(), s.run.EnvName.c_str(), rc));
        else
            ShowError(s.messages,
                      FormatText("No %s on drive: %s!\nDosFindNext error=%ld",
                                 (start + "*.*").c_str(), std::string(drive).c_str(), rc));
    }
    // Files handed over for a content search may still be in work when the walk returns. The
    // counters, the report line and the DriveEnded calls below come after the wait so that they
    // follow the results of this drive.
    if (s.sinks.content)
        s.sinks.content->WaitForDrive(s);
    else
        WaitForDriveContent(s.run);
    s.window.WriteCounters(s.run);
    // A count of zero is reported only with verbose results. In content mode no line is written,
    // since HandleFileEntry returns there before it counts.
    if (!s.run.AllOccurrencesMode && !s.run.ContentMode &&
        (s.working.VerboseSearchResults || count != 0)) {
        std::string where(s.run.EnvMode ? path : drive);
        s.results.AddReportLine(FilesFoundLine(count, s.run.EnvMode, where));
    }
    // The stages are told in every mode and also when the start directory was not found; the count
    // is then 0.
    for (SearchStageSink* stage : s.sinks.stages)
        stage->DriveEnded(s, s.run.EnvMode ? path : drive, count);
}

// Reads one directory: its files go through HandleFileEntry at once, its subdirectories are
// appended to subdirs (in the order found). False when the directory-tree list could not grow.
static bool ReadOneDirectory(SearchServices& s, const WalkDir& dir, int32_t& count, char drive,
                             SearchContext& context, std::vector<std::string>& subdirs,
                             DirectoryReadAhead* readAhead, const DescendRule& rule,
                             const ListingOptions& options) {
    if (!s.run.ContentMode) s.window.SetCurrentlySearching(dir.dosPath + "*.*");
    DirectoryListing listing;
    try {
        // The read-ahead is keyed by the host path, so the path given here must be built the same
        // way as the one it was started with. Without it the directory is read on this thread.
        listing = readAhead ? readAhead->Take(dir.hostPath) : ReadListing(dir.hostPath, options);
    } catch (const std::bad_alloc&) {
        ShowError(s.messages, "Not enough memory allocating filefindbuf3 structures.\n");
        return false;
    }
    // A directory that cannot be read counts as an empty one: it is reported and the result is
    // still true, because false makes the caller throw the subdirectory list away.
    if (listing.firstRc != platform::NO_ERROR) {
        ReportFindFailure(s, dir, drive, listing.firstRc,
                          "No %s on drive: %s!\nDosFindNext error=%ld");
        return true;
    }
    std::string spelled; // the name as found, before it is upper-cased
    // The files are opened relative to the directory when it was kept open.
    WalkDir here;
    if (listing.handle) here = WalkDir{dir.dosPath, dir.hostPath, listing.handle};
    // The handle goes into a copy because dir is the caller's and stays unchanged. The copy is
    // declared outside the loop, as place refers to it for all batches.
    const WalkDir& place = listing.handle ? here : dir;
    for (std::vector<platform::FindEntry>& entries : listing.batches) {
        if (Stopped(s)) break;
        for (platform::FindEntry& entry : entries) {
            // Such a name is passed over before it is counted or filtered, and a directory with
            // such a name is not entered.
            if (!platform::IsDosRepresentable(entry.achName)) {
                ReportUnrepresentable(s, dir, entry.achName);
                continue;
            }
            if (!(entry.attrFile & platform::FILE_DIRECTORY)) {
                ++s.run.EntriesSeen;
                // The filters compare the upper-cased name, while the result line and the host
                // path need the name as found, since host names can differ by case alone:
                // "Read.me" is matched as "READ.ME" but opened as "Read.me".
                spelled.assign(entry.achName);
                UpperCaseAscii(entry.achName);
                HandleFileEntry(s, spelled, place, entry, count, drive, context);
            } else if (WalkDescends(entry, rule)) {
                // Directory names are not upper-cased, because Child builds the host path from
                // them.
                if (!Remember(s, subdirs, entry.achName)) return false;
            }
        }
        if (s.sinks.content) s.sinks.content->EntriesHandled(s);
    }
    if (readAhead) readAhead->Discard(std::move(listing));
    return true;
}

void WalkDirectory(SearchServices& s, const WalkDir& dir, int32_t& count, char drive,
                   SearchContext& context) {
    // Depth first without recursion, so that deep trees cannot exhaust the thread's stack: each
    // level keeps its directory and the subdirectories still to be walked, in the order found.
    // A directory's entries are all dealt with before any subdirectory is entered.
    struct Level {
        WalkDir dir;
        std::vector<std::string> subdirs;
        // Index of the next subdirectory to walk. Counting up leaves the names in place, where
        // removing them from the front would move all the others.
        size_t next = 0;
    };
    DescendRule rule;
    rule.noSubdirs = s.run.NoSubdirs;
    // Without a known device the rule keeps no device check, as in MayDescend.
    if (std::optional<dev_t> device = platform::DriveDevice(drive)) {
        rule.checkDevice = true;
        rule.device = *device;
    }
    // A plain listing of names needs no sizes, dates or read-only bits of the files.
    ListingOptions options;
    options.attributes = kFileSearchAttributes;
    options.batch = kFindBatch;
    // The status may be left out only if nobody reads it. Each condition stands for one reader:
    // content search, size or date check, attribute filter, sorted list, and sinks that want full
    // records. A new use of an entry's size, date or attributes needs a condition here.
    options.leaveOutFileStatus = !s.run.ContentMode && !s.ext.SizeCheck && !s.ext.DateCheck &&
                                 !s.attributes.UseAttributes && !context.SortedList &&
                                 !s.sinks.RecordsWanted(s);
    // A content search opens its files relative to their directory. On one or two cores it
    // opens them while the directory is read, so that the open gives the status too and one
    // call per file is saved; with more cores the workers' own opens, spread over the cores,
    // keep the walk itself quicker. Never when replacing: the file written back must be the
    // one just read.
    options.keepHandle = s.run.ContentMode;
    options.openFiles =
        s.run.ContentMode && AvailableCores() <= 2 && !AnyReplaceOn(s.spec, s.run.StringCount);
    // Directories are read ahead on other threads while this one deals with their entries.
    std::unique_ptr<DirectoryReadAhead> readAhead;
    // Without subdirectories there is just one directory to read, so there is nothing to read
    // ahead.
    if (!rule.noSubdirs) {
        // One reader for every four cores, but at least one and at most three: 2 cores give 0,
        // raised to 1; 8 give 2; 16 give 4, lowered to 3.
        const unsigned readers = std::clamp(AvailableCores() / 4, 1u, 3u);
        readAhead =
            std::make_unique<DirectoryReadAhead>(options, rule, s.run.Stops.Search, readers);
        readAhead->Start(dir.hostPath);
    }
    std::vector<Level> levels;
    levels.push_back({dir, {}, 0});
    // On false the list may be incomplete, so it is cleared and nothing below this directory is
    // walked. Files already handled keep their results.
    if (!ReadOneDirectory(s, dir, count, drive, context, levels.back().subdirs, readAhead.get(),
                          rule, options))
        levels.back().subdirs.clear();
    while (!levels.empty()) {
        Level& level = levels.back();
        // After a stop the levels are popped one by one without reading further directories. The
        // reference level is dead after the pop, hence the continue.
        if (Stopped(s) || level.next >= level.subdirs.size()) {
            levels.pop_back();
            continue;
        }
        // The index moves on before anything can fail, so a child that could not be built is
        // skipped once and not tried for ever.
        const std::string& name = level.subdirs[level.next++];
        std::optional<WalkDir> child =
            ChildOrMessage(s, level.dir, name, "Too many subdirectories. No memory.\n");
        if (!child) continue;
        // The new level is filled completely before it is pushed, because the push may move the
        // vector's storage and invalidate level and name. With A and B in the root and C in A, the
        // order of reading is root, A, C, B.
        Level deeper{std::move(*child), {}, 0};
        if (!ReadOneDirectory(s, deeper.dir, count, drive, context, deeper.subdirs, readAhead.get(),
                              rule, options))
            deeper.subdirs.clear();
        levels.push_back(std::move(deeper));
    }
}

void HandleFileEntry(SearchServices& s, std::string_view spelledName, const WalkDir& dir,
                     platform::FindEntry& entry, int32_t& count, char drive,
                     SearchContext& context) {
    FilterCriteria criteria{s.run, s.patterns, s.attributes, s.ext};
    // The entry's name must already be upper-cased here; spelledName carries the original spelling
    // for output and for opening.
    FilterResult filtered = EntryPasses(criteria, entry);
    if (!filtered.passes) return;
    // One record, filled anew for every entry: its strings keep their room from file to file.
    thread_local FoundFile file;
    const bool records = s.sinks.RecordsWanted(s);
    file.ReportStep = 0;
    // The texts are made only when a size line is printed or a sink wants the record. Otherwise
    // they are cleared, so that no earlier file's sizes remain.
    if (s.ext.SizeCheck || records) {
        file.SizeText = GroupedNumber(static_cast<int64_t>(entry.cbFile), ',');
        file.AllocText = GroupedNumber(static_cast<int64_t>(entry.cbFileAlloc), ',');
    } else {
        file.SizeText.clear();
        file.AllocText.clear();
    }
    file.Size = entry.cbFile;
    file.Alloc = entry.cbFileAlloc;
    file.Dates = entry; // the entry's dates
    file.Not83 = filtered.not83 ? 1 : 0;
    file.AttrFile = entry.attrFile;
    file.FullName.clear();
    file.FullName.append(dir.dosPath).append(spelledName);
    file.HostName.assign(dir.hostPath);
    if (file.HostName.empty() || file.HostName.back() != '/') file.HostName += '/';
    file.HostName.append(spelledName);
    file.Drive = drive;
    file.HostDirectory = dir.handle;
    file.Context = context;
    file.Opened.Close();
    if (s.run.ContentMode) {
        // A file opened while the directory was read changes owner here, which is why entry is not
        // const.
        file.Opened = std::move(entry.opened);
        ++s.run.ContentFiles;
        if (s.sinks.content) s.sinks.content->ScheduleFile(s, file);
        // The record outlives this call, so the directory handle is released here and again at the
        // end; otherwise it would stay held until the next file.
        file.HostDirectory.reset();
        return;
    }
    // With a sorted list the file is only collected and no result line is written yet. The
    // duplicates sink goes before the extremes sink, and without either the file is put into the
    // list directly. Both ways it is counted below.
    if (context.SortedList) {
        FoundFileSink* collector = s.sinks.duplicates ? s.sinks.duplicates : s.sinks.extremes;
        if (collector)
            collector->CollectFound(s, file, context);
        else
            InsertFound(*context.SortedList, file);
    } else {
        if (file.Not83)
            s.results.AddResultLine("Filename doesn't correspond to 8.3 Naming Convention");
        s.results.AddResultLine(file.FullName);
        // The record is passed only when a sink asked for it; otherwise the pointer is null and
        // the size texts may be empty.
        if (!s.sinks.reported.empty())
            s.sinks.FileReported(s, file.FullName, records ? &file : nullptr);
        if (s.ext.SizeCheck)
            s.results.AddResultLine(FormatText("File Size: %20s / Allocated on Disk: %20s",
                                               file.SizeText.c_str(), file.AllocText.c_str()));
        if (s.ext.DateCheck) AddDateLines(s, file);
    }
    file.HostDirectory.reset();
    ++s.run.FilesFound;
    ++count;
}

// Searches each directory named in an environment variable. With TestOnly nothing is searched or
// reported by this method: it just looks for TestPath among the entries and sets TestFound when it
// is there.
void WalkEnvironment(SearchServices& s, SearchContext& context) {
    std::string name = UpperCasedAscii(context.TestOnly ? context.EnvNameOverride : s.run.EnvName);
    bool libpath = name == "LIBPATH";
    std::string value;
    if (libpath) {
        // LIBPATH is not looked up with ScanEnv like other names, and only its first kLibPathLimit
        // characters are used.
        value = CachedLibPath(s.messages).substr(0, kLibPathLimit);
        if (value.empty() && !context.TestOnly)
            ShowError(s.messages, "No LIBPATH is specified in your CONFIG.SYS!");
    } else if (platform::ScanEnv(name, value) != platform::NO_ERROR) {
        if (!context.TestOnly)
            ShowError(s.messages, FormatText("Environment %s doesn't exist.", name.c_str()));
        return;
    }
    std::vector<std::string> dirs;
    // Splits at semicolons and drops empty pieces. For "C:\A;;D:\B" the pieces run from 0 to 4, 5
    // to 5 and 6 to 10: the first and last are kept, then start becomes 11, beyond the size of 10,
    // and the loop ends. An empty value gives no piece.
    for (size_t start = 0; start <= value.size();) {
        size_t end = value.find(';', start);
        if (end == std::string::npos) end = value.size();
        if (end > start) dirs.push_back(value.substr(start, end - start));
        start = end + 1;
    }
    if (dirs.empty()) {
        if (!context.TestOnly && !libpath)
            ShowError(s.messages,
                      FormatText("Environment %s doesn't contain a path or value", name.c_str()));
        return;
    }
    for (const std::string& dir : dirs) {
        if (Stopped(s)) break;
        // The first character can be read without a test because empty pieces were dropped above.
        // A path that begins with a backslash names no drive, so a question mark stands in for the
        // letter.
        std::string drive = dir[0] == '\\' ? "?:" : std::string(1, dir[0]) + ":";
        if (context.TestOnly) {
            // The whole text is compared regardless of ASCII case, and the first match ends the
            // loop.
            if (UpperCasedAscii(dir) == UpperCasedAscii(context.TestPath)) {
                context.TestFound = 1;
                break;
            }
            continue;
        }
        // Tested before the check for a drive below, which would otherwise refuse "." with the
        // message for an invalid path.
        if (dir[0] == '.') {
            ShowError(s.messages,
                      "Current dir was specified in LIBPATH  (.;) . Check it yourself since "
                      "QOB V7.5a moves position in directory trees during search operations!");
            s.results.AddReportLine("  --->   Current directory not searched (path .;)");
            continue;
        }
        // An entry needs a leading backslash or a colon as its second character. "OS2\DLL" has
        // neither and is skipped with a message.
        if (dir[0] != '\\' && (dir.size() < 2 || dir[1] != ':')) {
            ShowError(s.messages,
                      FormatText("You didn't specify a valid path %s.Path  \n%s\n  not found.",
                                 "in your CONFIG.SYS LIBPATH parameter!\n", dir.c_str()));
            continue;
        }
        SearchOneRoot(s, drive, dir, context);
    }
}

void SearchDirectoryNames(SearchServices& s, std::string_view drive, std::string_view path) {
    int32_t count = 0;
    std::string start = std::string(drive) + "\\";
    if (!path.empty()) start += std::string(path) + "\\";
    UpperCaseAscii(start);
    s.run.Pattern = UpperCasedAscii(s.run.Pattern);
    s.window.SetRunningColours(true);
    // If the start directory cannot be resolved, the stack stays empty, the loop is not entered
    // and the closing line reports 0 directories.
    std::optional<WalkDir> root = ResolveStart(start);
    char letter = root ? root->dosPath[0] : drive.empty() ? '?' : drive[0];
    // Depth first with an explicit stack of pending directories, each directory's listed
    // subdirectories taken in the order found.
    std::vector<std::vector<WalkDir>> pending;
    if (root) pending.push_back({*root});
    while (!pending.empty() && !Stopped(s)) {
        if (pending.back().empty()) {
            pending.pop_back();
            continue;
        }
        // The directory is moved out before its slot is erased, and it has to be a value of its
        // own because the stack grows at the end of this pass.
        WalkDir dir = std::move(pending.back().front());
        pending.back().erase(pending.back().begin());
        if (!s.run.ContentMode) s.window.SetCurrentlySearching(dir.dosPath + "*.*");
        std::vector<WalkDir> subdirs;
        platform::DirectorySearch find;
        std::vector<platform::FindEntry> entries;
        if (!Reserve(s, entries)) continue;
        platform::ReturnCode rc = find.FirstInHostDirectory(
            dir.hostPath, "*.*", kDirectorySearchAttributes, entries, kFindBatch);
        bool listFailed = false;
        if (rc != platform::NO_ERROR)
            ReportFindFailure(s, dir, letter, rc,
                              "Findpath %s doesn't exist on drive: %s!\nDosFindNext error=%ld");
        while (rc == platform::NO_ERROR && !Stopped(s)) {
            for (const platform::FindEntry& entry : entries) {
                // Leaves out "." and "..", which would lead the walk in circles. Other names with
                // a leading dot are also neither listed nor entered.
                if (entry.achName.empty() || entry.achName[0] == '.') continue;
                if (!platform::IsDosRepresentable(entry.achName)) {
                    ReportUnrepresentable(s, dir, entry.achName);
                    continue;
                }
                ++s.run.EntriesSeen;
                // This decides about descending only. A link or a directory on another file system
                // is not entered, but its name is still compared with the pattern below.
                if (MayDescend(entry, letter)) {
                    std::optional<WalkDir> child = ChildOrMessage(
                        s, dir, entry.achName, "Too many subdirectories. Not enough memory.\n");
                    if (!child || !Remember(s, subdirs, std::move(*child))) {
                        listFailed = true;
                        break;
                    }
                }
                // Both sides are upper-cased for the comparison, while the result line shows the
                // name as found.
                if (WildcardMatch(s.run.Pattern, UpperCasedAscii(entry.achName))) {
                    std::string line = dir.dosPath + entry.achName;
                    s.results.AddResultLine(line);
                    s.sinks.FileReported(s, line, nullptr);
                    ++count;
                    ++s.run.FilesFound;
                    s.window.SetFoundField(s.run.FilesFound);
                }
            }
            // The break above leaves just the loop over the batch; this one ends the reading of
            // the directory as well.
            if (listFailed) break;
            entries.clear();
            rc = find.Next(entries, kFindBatch);
        }
        find.Close();
        // After a failure the subdirectories gathered so far are dropped, so nothing below this
        // directory is walked. An empty list may be pushed too and is popped on the next pass.
        if (!listFailed) pending.push_back(std::move(subdirs));
    }
    s.window.SetRunningColours(false);
    s.results.AddReportLine(DirectoriesFoundLine(count, std::string(drive.substr(0, 1)) + ":"));
    // Comes after the report line and also when the search was stopped or the start directory was
    // missing, so a stage must accept a partial count or 0.
    for (SearchStageSink* stage : s.sinks.stages)
        stage->DriveEnded(s, drive, count);
}

} // namespace qob
