// Texts, order and columns of the search report and the summary table.
#include "search/search_report.h"

#include <optional>

#include "platform/mutex.h"
#include "search/content_search.h"
#include "search/result_list.h"
#include "search/search_mutexes.h"
#include "system/text_utils.h"

namespace qob {

// Every row is zeroed here, the environment rows included, because RowOf only writes the name when
// it hands out a row and relies on the counts being 0 already.
void SummaryTable::Reset(int stringCount) {
    for (auto& row : Rows) {
        for (int i = 0; i < stringCount && i < kSlotCount; ++i) {
            row.Hits[static_cast<size_t>(i)] = 0;
            row.FilesWithHit[static_cast<size_t>(i)] = 0;
        }
        row.FilesReported = 0;
    }
    FreeRowNames();
    // The next new directory gets row 26 again, the first one after the drives.
    SummaryRows = kDriveRows;
}

// Only the names go; SummaryRows and the counts stay. SummaryLines prints these names, so
// EndSearch calls this after the lines have been built.
void SummaryTable::FreeRowNames() {
    for (int r = kDriveRows; r < kRowCount; ++r)
        Rows[static_cast<size_t>(r)].RowName.clear();
}

namespace {

// The directory of a full file name: up to its last backslash, or up to its colon.
std::string_view DirectoryOf(std::string_view fileName) {
    // "C:\DOS\EDIT.COM" gives "C:\DOS", and "C:EDIT.COM" gives "C". A name with neither backslash
    // nor colon comes back whole.
    size_t cut = fileName.rfind('\\');
    if (cut == std::string_view::npos) cut = fileName.find(':');
    if (cut == std::string_view::npos) return fileName;
    return fileName.substr(0, cut);
}

// Finds the row for a file, or -1 if it has none. In environment mode the lookup also claims a row
// for a directory not met before, so searching and claiming must happen under one lock when
// several threads count.
int RowOf(SummaryTable& table, std::string_view fileName, bool envMode) {
    if (!envMode) {
        if (fileName.empty()) return -1;
        // Clearing bit 0x20 turns a lower-case letter into upper case: 'c' becomes 'C' and gives
        // row 2. The '?' of a path without a drive becomes 0x1F, which the range check turns away.
        const auto letter = static_cast<unsigned char>(fileName[0] & ~0x20);
        if (letter < 'A' || letter > 'Z') return -1;
        return letter - 'A';
    }
    const std::string_view dir = DirectoryOf(fileName);
    for (int r = SummaryTable::kDriveRows; r < table.SummaryRows; ++r)
        if (table.Rows[static_cast<size_t>(r)].RowName == dir) return r;
    // Rows 26 to 125 leave room for 100 directories; a further one gets no row, while those
    // already listed go on counting.
    if (table.SummaryRows >= SummaryTable::kRowCount) return -1;
    const int r = table.SummaryRows++;
    table.Rows[static_cast<size_t>(r)].RowName = std::string(dir.substr(0, 259));
    return r;
}

// The two limits are separate: with over 50 and keep 40, a text of 50 characters stays whole,
// while one of 51 shrinks to 40 plus the dots.
std::string Cut(std::string_view text, size_t over, size_t keep) {
    if (text.size() > over) return std::string(text.substr(0, keep)) + " ... ";
    return std::string(text);
}

} // namespace

// A file with 3 hits of string 1 and 2 of string 2 adds 3 and 2 to Hits, 1 to FilesWithHit of both
// strings, but only 1 to FilesReported. The found flag decides whether a string counts, not its
// hit count.
void AddCountsToSummary(SummaryTable& table, std::string_view fileName, bool envMode,
                        int stringCount, const std::array<int, kSlotCount>& found,
                        const std::array<uint32_t, kSlotCount>& hitCount) {
    const int r = RowOf(table, fileName, envMode);
    if (r < 0) return;
    SummaryRow& row = table.Rows[static_cast<size_t>(r)];
    for (int i = 0; i < stringCount && i < kSlotCount; ++i) {
        const auto u = static_cast<size_t>(i);
        if (!found[u]) continue;
        row.Hits[u] += static_cast<int32_t>(hitCount[u]);
        row.FilesWithHit[u] += 1;
    }
    row.FilesReported += 1;
}

void AddToSummary(const ContentSearchEnv& env, const FileScan& scan) {
    // The lock is optional so that a search without shared mutexes can use the same code. It is
    // held until the function returns, which includes the ShowFound call.
    std::optional<platform::MutexLock> lock;
    if (env.Mutexes) lock.emplace(env.Mutexes->SummaryMutex, platform::BrieflyHeld{});
    if (env.Summary)
        AddCountsToSummary(*env.Summary, scan.Job->FileName, env.EnvMode, env.StringCount,
                           scan.Found, scan.HitCount);
    if (env.Run) {
        // The result of the increment is kept and shown, so the field gets this file's own number.
        // A file that found no summary row still counts here.
        const int32_t found = ++env.Run->FilesFound;
        if (env.ShowFound) env.ShowFound(found);
    }
}

// EndSearch depends on this layout: it sets the line count to 3 to write the summary below these
// lines, and finds the third by its exact text "Runtime End:   ", trailing blanks included. Change
// both together.
void StartReport(ResultList& results, std::string_view dateTime) {
    results.Clear();
    results.SetReportLineCount(0);
    results.AddReportLine("+++  QOB V7.5a Search Report        +++");
    results.AddReportLine("Runtime Start: " + std::string(dateTime));
    results.AddReportLine("Runtime End:   ");
    results.Select(0);
}

// The texts are rewritten in place, so this may run only once on freshly saved texts; a second
// pass would put another prefix in front and might cut again.
void FormatSavedTexts(TextSearchSpec& spec, int stringCount) {
    for (int i = 0; i < stringCount && i < kSlotCount; ++i) {
        StringSlot& slot = spec.Slots[static_cast<size_t>(i)];
        if (!slot.InUse) continue;
        if (i == 0) {
            // With a limit of 0, Cut shortens every text that gets here: 44 characters or more
            // become the first 40 plus the dots, behind five blanks instead of the number.
            if (slot.SavedText.size() >= 44) {
                slot.SavedText = "     " + Cut(slot.SavedText, 0, 40);
            } else {
                std::string text = slot.SavedText;
                for (char& c : text)
                    if (c == '\r' || c == '\n') c = ' ';
                slot.SavedText = FormatText("  1: %s", text.c_str());
            }
        } else {
            slot.SavedText = FormatText("  %1d: %s", i + 1, Cut(slot.SavedText, 50, 40).c_str());
        }
        // Five blanks are as wide as the "  1: " prefix, so the replacement text lines up below
        // its search string.
        if (slot.ReplaceOn) slot.SavedReplaceText = "     " + Cut(slot.SavedReplaceText, 50, 40);
    }
}

namespace {

const char* YesNo(int32_t flag) {
    return flag ? "YES" : "NO";
}

// "Y/N" stands for any other state: the attribute is neither required nor ruled out.
const char* AttributeState(int32_t state) {
    return state == kAttrSet ? "YES" : state == kAttrClear ? "NO" : "Y/N";
}

// Unpacks a DOS date: bits 0-4 hold the day, 5-8 the month, 9-15 the years since 1980. 7887 is day
// 15, month 6, year 15, so order 1 with '.' gives "15. 6.1995"; single digits are padded with a
// blank. Any order other than 0 and 2 is written day first.
std::string ReportDate(uint16_t fdate, int order, char sep) {
    const unsigned day = fdate & 0x1F;
    const unsigned month = (fdate >> 5) & 0x0F;
    const unsigned year = 1980u + (fdate >> 9);
    if (order == 0) return FormatText("%2u%c%2u%c%4u", month, sep, day, sep, year);
    if (order == 2) return FormatText("%4u%c%2u%c%2u", year, sep, month, sep, day);
    return FormatText("%2u%c%2u%c%4u", day, sep, month, sep, year);
}

void FlagsLine(std::vector<std::string>& out, const StringSlot& slot) {
    out.push_back(FormatText("Case Sensitive? %s Word? %s All? %s Spez? %s Hex? %s",
                             YesNo(slot.Case), YesNo(slot.Word), YesNo(slot.All), YesNo(slot.Regex),
                             YesNo(slot.Hex)));
}

// The "change to:" line is written even without a replacement and then stays blank, so each string
// takes three lines.
void StringLines(std::vector<std::string>& out, const StringSlot& slot) {
    out.push_back("String     " + slot.SavedText);
    out.push_back("change to: " + (slot.ReplaceOn ? slot.SavedReplaceText : std::string()));
    FlagsLine(out, slot);
}

void TextOptionLines(std::vector<std::string>& out, const TextSearchSpec& spec, int count) {
    out.emplace_back("Text string condition satisfied to be true:");
    std::vector<int> used;
    // The slots in use are collected first, so that a gap between them breaks neither the links
    // nor the singular and plural wording.
    for (int i = 0; i < count && i < kSlotCount; ++i)
        if (spec.Slots[static_cast<size_t>(i)].InUse) used.push_back(i);
    std::string condition;
    for (size_t n = 0; n < used.size(); ++n) {
        const StringSlot& slot = spec.Slots[static_cast<size_t>(used[n])];
        const char* join = "";
        // A slot's Link joins it to the slot before it, so the word after a string comes from the
        // next used slot. With slots 0 and 2 in use and slot 2 having Link 1 and Not, the line
        // reads "String 1 AND  NOT String 3".
        if (n + 1 < used.size())
            join = spec.Slots[static_cast<size_t>(used[n + 1])].Link == 1 ? "AND" : "OR";
        condition += FormatText("  %s String %1i %s", slot.Not ? "NOT" : "", used[n] + 1, join);
    }
    out.push_back(condition);
    const bool several = used.size() > 1;
    out.push_back(
        FormatText("Text String%s within a File %s:", several ? "s" : "", several ? "are" : "is"));
    for (int i : used) {
        const StringSlot& slot = spec.Slots[static_cast<size_t>(i)];
        // SavedText holds only a shortened form of a long first string, so the full Text is
        // written here in pieces of 50: 120 characters give lines of 50, 50 and 20. Line breaks
        // become blanks one for one, which keeps the lengths.
        if (i == 0 && slot.TextLength >= 50) {
            out.push_back(FormatText("Long Searchstring %i supplied:", 1));
            std::string text = slot.Text;
            for (char& c : text)
                if (c == '\r' || c == '\n') c = ' ';
            for (size_t at = 0; at < text.size(); at += 50)
                out.push_back("  " + text.substr(at, 50));
            FlagsLine(out, slot);
        } else {
            StringLines(out, slot);
        }
    }
}

} // namespace

// Only builds the lines and leaves the list alone; WriteOptionsReport adds them. The pointers are
// used unchecked and must be set, except Spec, which is read only for a content search.
std::vector<std::string> OptionsReportLines(const OptionsReportInputs& in) {
    std::vector<std::string> out;
    const SearchRun& run = *in.Run;
    const SearchInputs& inputs = *in.Inputs;
    const FilePatternSet& patterns = *in.Patterns;
    const ExtSearchOptions& ext = *in.Ext;
    const AttributeFilter& attributes = *in.Attributes;
    out.emplace_back("The following Search Option(s) where Specified...");
    // In the second format "%s" is followed by "earch": the argument supplies the start of the
    // word, giving "Search ..." or "Don't search ...".
    if (run.EnvMode)
        out.push_back(FormatText("search Environment: %s", run.EnvName.c_str()));
    else
        out.push_back(
            FormatText("%search Subdirectories in Path:", run.NoSubdirs ? "Don't s" : "S"));
    out.push_back(
        FormatText("      %s", inputs.SearchPath.empty() ? "Root!" : inputs.SearchPath.c_str()));
    out.push_back(FormatText("Matching Dos-Pattern%s:", patterns.UsePatterns ? "s" : ""));
    const char* notText = run.Exclude ? "Not" : "";
    // The single pattern and the pattern list are written independently, so both can appear; empty
    // ones are skipped. Exclude puts "Not" before each of them.
    if (!run.Pattern.empty()) out.push_back(FormatText("    %s  %s", notText, run.Pattern.c_str()));
    if (patterns.UsePatterns)
        for (const std::string& p : patterns.Patterns)
            if (!p.empty()) out.push_back(FormatText("    %s  %s", notText, p.c_str()));
    if (ext.Check83) out.emplace_back("Search Filenames NOT matching DOS 8.3 Naming Convention");
    if (run.ContentMode) TextOptionLines(out, *in.Spec, run.StringCount);
    if (attributes.UseAttributes || ext.SizeCheck || ext.DateCheck) {
        std::string line = "Criterias: ";
        const char* sep = "";
        // The comma keeps both assignments under the one if, so the separator appears only after a
        // first entry: size and date alone give "Criterias: Size ON / Date ON".
        if (attributes.UseAttributes) line += std::string(sep) + "Attributes ON", sep = " / ";
        if (ext.SizeCheck) line += std::string(sep) + "Size ON", sep = " / ";
        if (ext.DateCheck) line += std::string(sep) + "Date ON";
        out.push_back(line);
    }
    if (attributes.UseAttributes)
        out.push_back(
            FormatText("Read Only  %s  Hidden  %s  System  %s  Archive  %s",
                       AttributeState(attributes.ReadOnly), AttributeState(attributes.Hidden),
                       AttributeState(attributes.System), AttributeState(attributes.Archive)));
    if (ext.SizeCheck) {
        const char* op = ext.SizeOperator == kSizeEqual     ? "="
                         : ext.SizeOperator == kSizeSmaller ? "<"
                                                            : ">";
        // The value is printed as unsigned 32 bits, so sizes from 2 GB up do not show as negative.
        out.push_back(FormatText("  Size:        %s %lu Bytes", op,
                                 static_cast<unsigned long>(static_cast<uint32_t>(ext.SizeValue))));
    }
    if (ext.DateCheck) {
        const char* label = ext.DateKind == kDateLastAccess ? "  Last Access:"
                            : ext.DateKind == kDateCreation ? "  Creation:"
                                                            : "  Last Write:";
        const std::string from = ReportDate(ext.DateFrom, in.DateOrder, in.DateSeparator);
        // DateTo is read only for a range; the other operators compare with DateFrom alone.
        if (ext.DateOperator == kDateFromTo) {
            const std::string to = ReportDate(ext.DateTo, in.DateOrder, in.DateSeparator);
            out.push_back(
                FormatText("%s  %s %s %s %s", label, ">=", from.c_str(), "<=", to.c_str()));
        } else {
            const char* op = ext.DateOperator == kDateEqual     ? "="
                             : ext.DateOperator == kDateSmaller ? "<"
                                                                : ">";
            out.push_back(FormatText("%s  %s %s", label, op, from.c_str()));
        }
    }
    if (in.Duplicates) {
        // Comparing implies the same size, so it is asked first.
        if (in.DuplicatesCompare)
            out.emplace_back("Search for identical files and compare them.");
        else if (in.DuplicatesSameSize)
            out.emplace_back("Search for identical files. Respect file size.");
        else
            out.emplace_back("Search for files with same names.");
    }
    out.emplace_back("Files Matching Search Criteria:");
    return out;
}

void WriteOptionsReport(ResultList& results, const OptionsReportInputs& in) {
    // The first line the list refuses ends the report; the remaining ones are not tried.
    for (const std::string& line : OptionsReportLines(in))
        if (!results.AddReportLine(line)) break;
}

std::vector<std::string> SummaryLines(const SummaryTable& table, bool envMode, bool verbose,
                                      const std::vector<char>& selectedDrives) {
    std::vector<std::string> out;
    out.push_back(FormatText("Summary   String1   String2   String3   String4   String5   %s",
                             envMode ? "Path" : "Drive"));
    out.emplace_back("File Tot  Tot  File Tot  File Tot  File Tot  File Tot  File");
    int64_t allHits = 0;
    auto rowLine = [&](const SummaryRow& row, const std::string& name) {
        // The sum is 64 bits wide, since five 32-bit counts together can exceed the range of one.
        int64_t hits = 0;
        for (int32_t h : row.Hits)
            hits += h;
        // A row without hits is left out unless verbose is set. Verbose rows do not raise allHits,
        // so the box can still follow them.
        if (hits == 0 && !verbose) return;
        allHits += hits;
        std::array<std::string, 12> n;
        n[0] = std::to_string(row.FilesReported);
        n[1] = std::to_string(hits);
        for (size_t i = 0; i < kSlotCount; ++i) {
            // The first two columns are files and total hits, then each string takes a pair:
            // string 3 (i = 2) fills n[6] and n[7]. The 12 entries fit exactly five strings, so
            // another slot count needs a new array size, format and heading.
            n[2 + 2 * i] = std::to_string(row.Hits[i]);
            n[3 + 2 * i] = std::to_string(row.FilesWithHit[i]);
        }
        out.push_back(FormatText("%4s %4s %4s %4s %4s %4s %4s %4s %4s %4s %4s %4s %s", n[0].c_str(),
                                 n[1].c_str(), n[2].c_str(), n[3].c_str(), n[4].c_str(),
                                 n[5].c_str(), n[6].c_str(), n[7].c_str(), n[8].c_str(),
                                 n[9].c_str(), n[10].c_str(), n[11].c_str(), name.c_str()));
    };
    if (envMode) {
        for (int r = SummaryTable::kDriveRows; r < table.SummaryRows; ++r) {
            const SummaryRow& row = table.Rows[static_cast<size_t>(r)];
            rowLine(row, row.RowName);
        }
    } else {
        for (char letter : selectedDrives) {
            // Same letter-to-row step as in RowOf; anything that is not a drive letter is passed
            // over.
            const int r = (letter & ~0x20) - 'A';
            if (r < 0 || r >= SummaryTable::kDriveRows) continue;
            rowLine(table.Rows[static_cast<size_t>(r)], FormatText("%c:", letter));
        }
    }
    if (allHits == 0) {
        out.emplace_back("");
        out.emplace_back("");
        for (const char* line : {"       *******************************************",
                                 "       ***                                     ***",
                                 "       **                                       **",
                                 "       *   Nothing has been found matching your  *",
                                 "       *   search specifications.                *",
                                 "       **                                       **",
                                 "       ***                                     ***",
                                 "       *******************************************"})
            out.emplace_back(line);
    }
    return out;
}

// The order matters: the summary is built while the row names still exist, and the end time is
// written before Running is cleared. The window is enabled last, so whatever that sets off already
// reads the run as over.
void EndSearch(const EndSearchInputs& in) {
    ResultList& results = *in.Results;
    SearchRun& run = *in.Run;
    if ((run.AllOccurrencesMode || run.ContentMode) && in.Summary) {
        const std::vector<std::string> lines =
            SummaryLines(*in.Summary, run.EnvMode, in.Verbose, in.SelectedDrives);
        // Puts the summary directly below the three title lines that StartReport wrote.
        results.SetReportLineCount(3);
        for (const std::string& line : lines)
            if (!results.AddReportLine(line)) break;
    }
    if (in.DuplicateTotals) in.DuplicateTotals();
    if (run.EnvMode && in.Summary) in.Summary->FreeRowNames();
    // The line is looked up by its text rather than by a fixed index; if it is no longer in the
    // list, the end time is left out.
    const int end = results.FindLineStartingWith("Runtime End:   ");
    if (end >= 0) results.SetLine(end, "Runtime End:   " + in.DateTime);
    run.Running = false;
    results.SetResultKind("Files");
    if (in.EnableWindow) in.EnableWindow();
}

} // namespace qob
