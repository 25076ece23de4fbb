// The result block of a file whose strings satisfy the condition: the heading, per string the
// occurrence count, the string and its replacement, the hit descriptions with the hit lines
// and their neighbours, and the file's counts in the summary table.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "search/content_search.h"
#include "search/hit_lines.h"
#include "search/replacement.h"
#include "search/result_list.h"
#include "search/search_mutexes.h"
#include "search/search_report.h"
#include "system/text_utils.h"

namespace qob {

namespace {

// Counted in bytes with a closing CR included: a line of 260 is shown whole, while one of 261 is
// truncated to at most 245 bytes, which together with the 11 of the prefix make 256.
constexpr size_t kShortLineLimit = 260;
constexpr std::string_view kTruncated = "Truncated! ";
constexpr size_t kTruncatedShown = 256 - 11; // 256 minus the length of "Truncated! "

// One displayed line: marker, start and end column, and the text of [start, end).
std::string DisplayLine(const FileScan& scan, std::string_view marker, int64_t start, int64_t end,
                        bool isHit, int64_t hitDistance, size_t markLength) {
    const unsigned char* data = scan.Data();
    const auto length = static_cast<size_t>(end > start ? end - start : 0);
    size_t offset = 0;
    size_t shown = length;
    bool truncated = false;
    if (length <= kShortLineLimit) {
        // The CR of a CR LF line end is not shown.
        if (shown > 0 && data[end - 1] == '\r') --shown;
    } else {
        truncated = true;
        // A hit more than 10 bytes into the line moves the window so that 10 bytes stay visible
        // before it. In a line of 1000 bytes with the hit at 300, the text starts at 290 and 245
        // bytes are shown. A neighbour line has no hit to follow and is shown from its start.
        if (isHit && hitDistance > 10) offset = static_cast<size_t>(hitDistance - 10);
        // Keeps the unsigned length - offset below from wrapping to a huge count.
        if (offset > length) offset = length;
        shown = std::min(kTruncatedShown, length - offset);
    }
    int64_t startColumn = 0;
    int64_t endColumn = 0;
    if (isHit) {
        // Columns refer to the displayed line, not to the file's line: a hit at the start of a
        // short line gives 3, and the example of 1000 bytes gives 300 - 290 + 3 + 11 = 24.
        // Neighbour lines keep 0 in both.
        startColumn = hitDistance - static_cast<int64_t>(offset) + 3 +
                      (truncated ? static_cast<int64_t>(kTruncated.size()) : 0);
        endColumn = startColumn + static_cast<int64_t>(markLength);
    }
    std::string line;
    FormatDisplayLine(
        line, marker, startColumn, endColumn, truncated,
        std::string_view(reinterpret_cast<const char*>(data + start + offset), shown));
    // Relies on FormatDisplayLine putting the text last, so that the final shown bytes are the
    // file's own. Bytes are replaced one for one, which keeps the columns right. CRs are blanked
    // here for truncated lines because only the short branch drops the closing one.
    for (size_t k = line.size() - shown; k < line.size(); ++k)
        if (line[k] == 0 || (truncated && line[k] == '\r')) line[k] = ' ';
    return line;
}

// Gives the index of the LF that ends the line, or the data size when the last line has none, so a
// caller goes on at the result plus 1. The early return keeps the length passed to memchr from
// going below zero.
int64_t NextLineEnd(const FileScan& scan, int64_t from) {
    const auto size = static_cast<int64_t>(scan.DataSize());
    if (from >= size) return size;
    const void* lf = std::memchr(scan.Data() + from, '\n', static_cast<size_t>(size - from));
    return lf ? static_cast<const unsigned char*>(lf) - scan.Data() : size;
}

} // namespace

// Reads Pos, LineStart and LineEnd from the scan, so it has to run while they still describe this
// hit. A changed line gets no context lines and is inserted behind its hit line, because
// neighbours of the hit may already follow in the list.
void WriteHitDisplay(FileScan& scan, int slot, bool changed) {
    const WorkingOptions& options = *scan.Env->Options;
    if (!options.DispFoundLine) return;
    LineList& list = scan.Lists[static_cast<size_t>(slot)];
    const int64_t hitDistance = scan.Pos - scan.LineStart;
    const size_t markLength = changed ? scan.ReplaceLength : scan.HitLength;
    const int context = options.ContextLines;
    if (context <= 0 || changed) {
        const std::string line = DisplayLine(scan, changed ? "<=" : "=>", scan.LineStart,
                                             scan.LineEnd, true, hitDistance, markLength);
        if (changed)
            list.InsertAfterLastHit(line);
        else
            list.AppendLine(line);
        return;
    }
    // The first line shown: after the context-th LF back from the previous line's end.
    const unsigned char* data = scan.Data();
    int64_t first = 0;
    int before = 0;
    if (scan.LineStart > 0) {
        int found = 0;
        // The byte at LineStart - 1 is the previous line's own LF, and counting it would cost one
        // line of context. In "a\nb\nc\nd" with the hit in line c (LineStart 4) and a context of
        // 1, the search starts at 2, finds the LF at 1 and sets first to 2, the start of b.
        int64_t q = scan.LineStart - 2; // over the CR LF ending the previous line
        bool reached = false;
        while (q >= 0) {
            const void* lf = memrchr(data, '\n', static_cast<size_t>(q + 1));
            if (!lf) break;
            q = static_cast<const unsigned char*>(lf) - data;
            if (++found == context) {
                first = q + 1;
                reached = true;
                break;
            }
            --q;
        }
        // If the start of the data is reached first, there is one more line than LFs found, since
        // no LF precedes the first line.
        before = reached ? context : found + 1;
    }
    const int missing = context - before;
    // Lines lacking before the hit are not made up for after it. With a context of 2 and the hit
    // in the second line, before is 1, missing is 1 and wanted is 4: one line before, the hit line
    // and two after.
    const int wanted = 2 * context + 1 - missing;
    const auto size = static_cast<int64_t>(scan.DataSize());
    int64_t q = first;
    for (int n = 0; n < wanted && q < size; ++n) {
        // A DOS end-of-file mark after the last line end is not a line.
        if (data[q] == 0x1A && q + 1 == size && q > 0 && data[q - 1] == '\n') break;
        const int64_t end = NextLineEnd(scan, q);
        // q moves from line start to line start, so it equals LineStart for the hit line alone.
        const bool isHit = q == scan.LineStart;
        list.AppendLine(
            DisplayLine(scan, isHit ? "=>" : "+ ", q, end, isHit, hitDistance, markLength));
        q = end + 1;
    }
}

namespace {

// Adds straight to the result list, so the caller must hold the ReportMutex, where there is one,
// until the string blocks have followed; otherwise lines of another file could come in between.
void WriteHeading(const FileScan& scan) {
    const ContentSearchEnv& env = *scan.Env;
    const ContentJob& job = *scan.Job;
    ResultList& results = *env.Results;
    results.AddResultLine(job.FileName);
    if (env.FileReported) env.FileReported(job);
    if (env.Ext && env.Ext->SizeCheck)
        results.AddResultLine(FormatText("File Size: %s / Allocated on Disk: %s",
                                         job.SizeText.c_str(), job.AllocText.c_str()));
    if (env.Ext && env.Ext->DateCheck && env.WriteDateLines) env.WriteDateLines(job);
    if (env.Ext && env.Ext->Check83 && job.Not83)
        results.AddResultLine("Filename doesn't correspond to 8.3 Naming Convention");
}

void WriteStringBlocks(FileScan& scan, int i, bool written) {
    const ContentSearchEnv& env = *scan.Env;
    const auto u = static_cast<size_t>(i);
    if (!scan.Found[u]) return;
    ResultList& results = *env.Results;
    const StringSlot& slot = env.Spec->Slots[u];
    if (env.AllOccurrencesMode) {
        const unsigned long hits = scan.HitCount[u];
        // A single hit prints a blank in place of the plural s.
        results.AddResultLine(FormatText("%lu Occurence%s found", hits, hits == 1 ? " " : "s"));
    }
    results.AddResultLine(slot.SavedText);
    if (slot.ReplaceOn) {
        if (written)
            results.AddResultLine(slot.SavedReplaceText);
        else
            results.AddResultLine(
                FormatText("%s %s", slot.SavedReplaceText.c_str(), "!!! NOT REPLACED !!!"));
    }
    LineList& list = scan.Lists[u];
    // Must come before WriteLines: without a write-back the "<=" lines would show text that the
    // file does not contain.
    if (!written) list.DropChangedLines();
    list.WriteLines(results);
}

// The lines of a reported file's block when nothing is written back and no date lines are
// asked for: the same lines as WriteHeading and WriteStringBlocks give, gathered beforehand.
std::vector<std::string> GatherBlock(FileScan& scan) {
    // Touches only this scan's data and the run's settings, so it needs no lock. A change to the
    // lines or their order here has to be made in WriteHeading and WriteStringBlocks too.
    const ContentSearchEnv& env = *scan.Env;
    const ContentJob& job = *scan.Job;
    std::vector<std::string> block;
    block.push_back(job.FileName);
    if (env.Ext && env.Ext->SizeCheck)
        block.push_back(FormatText("File Size: %s / Allocated on Disk: %s", job.SizeText.c_str(),
                                   job.AllocText.c_str()));
    if (env.Ext && env.Ext->Check83 && job.Not83)
        block.emplace_back("Filename doesn't correspond to 8.3 Naming Convention");
    for (int i = 0; i < env.StringCount && i < kSlotCount; ++i) {
        const auto u = static_cast<size_t>(i);
        if (!scan.Found[u]) continue;
        const StringSlot& slot = env.Spec->Slots[u];
        if (env.AllOccurrencesMode) {
            const unsigned long hits = scan.HitCount[u];
            block.push_back(FormatText("%lu Occurence%s found", hits, hits == 1 ? " " : "s"));
        }
        block.push_back(slot.SavedText);
        if (slot.ReplaceOn)
            block.push_back(
                FormatText("%s %s", slot.SavedReplaceText.c_str(), "!!! NOT REPLACED !!!"));
        LineList& list = scan.Lists[u];
        list.DropChangedLines();
        std::vector<std::string> lines = list.TakeLines();
        for (std::string& line : lines)
            block.push_back(std::move(line));
    }
    return block;
}

} // namespace

bool ReportFile(FileScan& scan) {
    const ContentSearchEnv& env = *scan.Env;
    if (!Evaluate(*env.Spec, env.StringCount, scan.Found) || env.StopRequested()) return false;
    // Gathering beforehand works only if the text is known by then. With a replacement it depends
    // on the outcome of WriteBack, and the date lines come from a callback that returns no text,
    // so both cases take the longer path under the mutex.
    if (!env.ReplaceOn && !(env.Ext && env.Ext->DateCheck)) {
        // The block is put together first, so that the ReportMutex is held only while it goes
        // into the list.
        std::vector<std::string> block = GatherBlock(scan);
        {
            std::optional<platform::MutexLock> lock;
            if (env.Mutexes) lock.emplace(env.Mutexes->ReportMutex, platform::BrieflyHeld{});
            env.Results->AddResultLines(std::move(block));
            if (env.FileReported) env.FileReported(*scan.Job);
        }
        AddToSummary(env, scan);
        return true;
    }
    {
        std::optional<platform::MutexLock> lock;
        if (env.Mutexes) lock.emplace(env.Mutexes->ReportMutex, platform::BrieflyHeld{});
        bool written = false;
        // A stop may arrive while this thread waits for the mutex. The file is then left as it is
        // but still reported, its replacements marked as not done. The write comes before the
        // heading because its outcome decides what the string blocks show.
        if (env.ReplaceOn && !env.StopRequested()) written = WriteBack(scan);
        WriteHeading(scan);
        for (int i = 0; i < env.StringCount && i < kSlotCount; ++i)
            WriteStringBlocks(scan, i, written);
    }
    AddToSummary(env, scan);
    return true;
}

} // namespace qob
