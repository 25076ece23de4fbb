// The position loop of the content search. Semantically every start position is tried for
// every string still looked for; to get there fast the loop jumps straight to the next
// position at which some string can begin (memmem / memchr scans per string) and counts the
// lines it skips in bulk, giving exactly the hits, line numbers and order the position-by-
// position walk gives.
#include "search/content_search.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/directory_search.h"
#include "platform/file.h"
#include "platform/return_codes.h"
#include "search/hit_lines.h"
#include "search/literal_finder.h"
#include "search/pattern_matcher.h"
#include "search/pattern_prefilter.h"
#include "search/replacement.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

bool ContentSearchEnv::StopRequested() const {
    return Run != nullptr && Run->StopRequested();
}

// ---- buffer ----

bool AllocateScanBuffer(FileScan& scan, size_t dataSize, bool replaceOn) {
    size_t bufferSize = dataSize;
    if (replaceOn) {
        bufferSize = dataSize + dataSize * 3 / 10; // 1.3 times, truncated
        if (dataSize < 10000) bufferSize += 2500;
    }
    // Each thread keeps one buffer for the files that fit it, so that files do not each cost
    // fresh pages (and the threads do not wait for each other mapping and unmapping them);
    // only very big files get a buffer of their own, given back when their scan is over.
    constexpr size_t kKeptBufferLimit = size_t{16} << 20;
    thread_local std::unique_ptr<unsigned char[]> kept;
    thread_local size_t keptSize = 0;
    scan.Storage.reset();
    if (bufferSize <= kKeptBufferLimit) {
        if (keptSize < bufferSize) {
            const size_t size = std::max(bufferSize, std::min(kKeptBufferLimit, keptSize * 2));
            kept.reset(new (std::nothrow) unsigned char[size]);
            keptSize = kept ? size : 0;
            if (!kept) return false;
        }
        scan.Base = kept.get();
    } else {
        scan.Storage.reset(new (std::nothrow) unsigned char[bufferSize]);
        if (!scan.Storage) return false;
        scan.Base = scan.Storage.get();
    }
    scan.BufferSize = bufferSize;
    scan.DataOffset = bufferSize - dataSize;
    return true;
}

bool Evaluate(const TextSearchSpec& spec, int stringCount,
              const std::array<int, kSlotCount>& found) {
    bool any = false;
    bool result = false;
    for (int i = 0; i < stringCount && i < kSlotCount; ++i) {
        const StringSlot& slot = spec.Slots[static_cast<size_t>(i)];
        if (!slot.InUse) continue;
        const bool value = (found[static_cast<size_t>(i)] != 0) != (slot.Not == 1);
        if (!any) {
            result = value;
            any = true;
        } else if (slot.Link == 1) {
            if (!result || !value) return false;
            result = true;
        } else {
            result = result || value;
        }
    }
    return any && result;
}

namespace {

constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

// Finds the next position at which one string can begin. Positions it returns are
// candidates; the string's own comparison decides. Its caches hold while the data is not
// changed (Reset after a replacement).
class CandidateFinder {
public:
    void Init(const StringSlot& slot, const MetaCharSet& meta, const std::atomic<bool>* stop) {
        slot_ = &slot;
        if (slot.Regex) {
            kind_ = Kind::Pattern;
            pattern_.Init(CompiledPatternFor(slot, meta), stop);
        } else {
            kind_ = Kind::Exact;
            if (slot.Hex)
                literal_.Init(slot.HexBytes, false);
            else
                literal_.Init(slot.Text, slot.Case == 0);
        }
        Reset();
    }
    void Reset() {
        if (kind_ == Kind::Pattern) pattern_.Forget();
    }
    // The plain-string finder, when the string is looked for as one.
    const LiteralFinder* Literal() const { return kind_ == Kind::Exact ? &literal_ : nullptr; }
    // The pattern's matcher, when the string is a pattern.
    PatternScan* Pattern() { return kind_ == Kind::Pattern ? &pattern_ : nullptr; }

    // The first candidate at or after from and at most last; kNone when there is none.
    int64_t Next(const FileScan& scan, int64_t from, int64_t last) {
        if (from > last) return kNone;
        const unsigned char* data = scan.Data();
        const auto size = static_cast<int64_t>(scan.DataSize());
        if (from >= size) return kNone;
        if (kind_ == Kind::Pattern) {
            const size_t p = pattern_.Next(data, static_cast<size_t>(size),
                                           static_cast<size_t>(from), static_cast<size_t>(last));
            return p == SIZE_MAX ? kNone : static_cast<int64_t>(p);
        }
        // Only starts up to last are wanted.
        const int64_t end = std::min<int64_t>(size, last + static_cast<int64_t>(literal_.Size()));
        const unsigned char* hit = literal_.Find(data + from, data + end);
        return hit ? hit - data : kNone;
    }

private:
    enum class Kind { Exact, Pattern };

    const StringSlot* slot_ = nullptr;
    Kind kind_ = Kind::Exact;
    LiteralFinder literal_;
    PatternScan pattern_;
};

// Whether any of count plain strings occurs in [begin, end): one pass over the data for each
// pair of them.
bool AnyLiteralIn(const LiteralFinder* const* finders, size_t count, const unsigned char* begin,
                  const unsigned char* end) {
    size_t k = 0;
    for (; k + 1 < count; k += 2)
        if (LiteralFinder::FindEither(*finders[k], *finders[k + 1], begin, end)) return true;
    return k < count && finders[k]->Find(begin, end) != nullptr;
}

int64_t LineEndFrom(const FileScan& scan, int64_t from) {
    const auto size = static_cast<int64_t>(scan.DataSize());
    if (from >= size) return size;
    const void* lf = std::memchr(scan.Data() + from, '\n', static_cast<size_t>(size - from));
    return lf ? static_cast<const unsigned char*>(lf) - scan.Data() : size;
}

// Moves the line state to target as the walk through every position would: each position
// that equals the line end starts the next line.
void AdvanceLinesTo(FileScan& scan, int64_t target) {
    if (scan.LineEnd > target || scan.LineEnd < scan.Pos) return;
    const unsigned char* data = scan.Data();
    const int64_t from = scan.LineEnd + 1;
    int64_t lines = 1;
    int64_t lastBreak = scan.LineEnd;
    if (target >= from) {
        const auto len = static_cast<size_t>(target - from + 1);
        lines += static_cast<int64_t>(CountByte(data + from, data + from + len, '\n'));
        const void* last = memrchr(data + from, '\n', len);
        if (last) lastBreak = static_cast<const unsigned char*>(last) - data;
    }
    scan.LineNumber += static_cast<int32_t>(lines);
    scan.LineStart = lastBreak + 1;
    scan.LineEnd = LineEndFrom(scan, scan.LineStart);
}

bool Continue(FileScan& scan) {
    const ContentSearchEnv& env = *scan.Env;
    if (env.StopRequested() || scan.Aborted) return false;
    if (scan.Pos >= static_cast<int64_t>(scan.DataSize())) return false;
    bool any = false;
    for (int i = 0; i < env.StringCount; ++i) {
        const auto u = static_cast<size_t>(i);
        const StringSlot& slot = env.Spec->Slots[u];
        if (!slot.InUse) continue;
        if (scan.Pos > scan.LastStart[u]) scan.Active[u] = 0;
        if (slot.All == 0 && scan.Found[u] == 1) scan.Active[u] = 0;
        any = any || scan.Active[u] == 1;
    }
    return any;
}

void TryString(FileScan& scan, int i, CandidateFinder& finder) {
    const ContentSearchEnv& env = *scan.Env;
    const auto u = static_cast<size_t>(i);
    const StringSlot& slot = env.Spec->Slots[u];
    MatchSite site;
    site.data = scan.Data();
    site.dataSize = scan.DataSize();
    site.pos = static_cast<size_t>(scan.Pos);
    site.lineStart = static_cast<size_t>(std::max<int64_t>(scan.LineStart, 0));
    site.lineEnd = static_cast<size_t>(std::max<int64_t>(scan.LineEnd, 0));
    PatternScan* pattern = finder.Pattern();
    const MatchResult r = pattern ? pattern->Match(site) : MatchSlot(site, slot, *env.Meta);
    if (!r.hit) return;
    const size_t hitLength = slot.Regex ? r.length : (slot.Hex ? slot.HexLength : slot.TextLength);
    if (slot.Word) {
        const bool before = site.pos == 0 || !IsAsciiAlnum(site.data[site.pos - 1]);
        const size_t end = site.pos + hitLength;
        const bool after = end >= site.dataSize || !IsAsciiAlnum(site.data[end]);
        if (!before || !after) return;
    }
    scan.Found[u] = 1;
    // The hit's description (block 2).
    thread_local std::string description;
    FormatHitDescription(description, static_cast<unsigned long>(scan.LineNumber),
                         static_cast<unsigned long>(scan.Pos));
    scan.Lists[u].AppendLine(description);
    ++scan.HitCount[u];
    scan.HitLength = hitLength;
    scan.ReplaceLength = slot.Hex ? slot.ReplaceHexLength : slot.ReplaceLength;
    WriteHitDisplay(scan, i, false);
    if (env.ReplaceOn) ReplaceHit(scan, i);
}

} // namespace

void ScanBuffer(FileScan& scan) {
    const ContentSearchEnv& env = *scan.Env;
    const TextSearchSpec& spec = *env.Spec;
    const int count = std::min(env.StringCount, kSlotCount);
    scan.LineNumber = 1;
    scan.Pos = 0;
    scan.Aborted = false;
    scan.LineStart = scan.LineEnd = 0;
    for (auto& list : scan.Lists)
        list.FreeLines();
    scan.HitCount.fill(0);
    const auto size = static_cast<int64_t>(scan.DataSize());
    std::array<CandidateFinder, kSlotCount> finders;
    for (int i = 0; i < kSlotCount; ++i) {
        const auto u = static_cast<size_t>(i);
        const StringSlot& slot = spec.Slots[u];
        scan.Found[u] = 0;
        scan.Active[u] = i < count ? slot.InUse : 0;
        scan.LastStart[u] = 0;
        if (i >= count) continue;
        const int64_t length = slot.Hex ? slot.HexLength : slot.TextLength;
        scan.LastStart[u] = slot.Regex ? size : size - length;
        if (slot.InUse && length > 0)
            finders[u].Init(slot, *env.Meta, env.Run ? &env.Run->Stops.Search : nullptr);
        else
            scan.Active[u] = 0;
    }
    scan.LineEnd = LineEndFrom(scan, 0);

    // Several plain strings: mostly none of them occurs, which one pass over the data for them
    // all tells at once (the position loop would look for each in turn).
    std::array<const LiteralFinder*, kSlotCount> literals{};
    size_t literalCount = 0;
    bool allLiteral = true;
    for (int i = 0; i < count; ++i) {
        const auto u = static_cast<size_t>(i);
        if (!scan.Active[u]) continue;
        if (const LiteralFinder* f = finders[u].Literal())
            literals[literalCount++] = f;
        else
            allLiteral = false;
    }
    if (allLiteral && literalCount >= 2 &&
        !AnyLiteralIn(literals.data(), literalCount, scan.Data(), scan.Data() + size))
        return;

    std::array<int64_t, kSlotCount> candidate;
    candidate.fill(-1);
    while (Continue(scan)) {
        int64_t next = kNone;
        for (int i = 0; i < count; ++i) {
            const auto u = static_cast<size_t>(i);
            if (!scan.Active[u]) continue;
            if (candidate[u] < scan.Pos)
                candidate[u] = finders[u].Next(scan, scan.Pos, scan.LastStart[u]);
            next = std::min(next, candidate[u]);
        }
        if (next == kNone) break; // no string can begin anywhere further on
        AdvanceLinesTo(scan, next);
        scan.Pos = next;
        bool changed = false;
        for (int i = 0; i < count; ++i) {
            const auto u = static_cast<size_t>(i);
            if (!scan.Active[u]) continue;
            if (changed) {
                // An earlier string replaced its hit here: look again on the new data.
                finders[u].Reset();
                candidate[u] = finders[u].Next(scan, scan.Pos, scan.LastStart[u]);
            }
            if (candidate[u] != scan.Pos) continue;
            const uint32_t replacementsBefore = scan.Replacements;
            TryString(scan, i, finders[u]);
            candidate[u] = -1;
            if (scan.Replacements != replacementsBefore) changed = true;
            if (scan.Aborted) break;
        }
        if (changed) {
            for (int i = 0; i < count; ++i) {
                finders[static_cast<size_t>(i)].Reset();
                candidate[static_cast<size_t>(i)] = -1;
            }
        }
        ++scan.Pos;
    }
}

// ---- reading the file ----

std::string ContentOpenErrorText(platform::ReturnCode rc, const std::string& name) {
    switch (rc) {
    case platform::ERROR_ACCESS_DENIED:
        return FormatText("Can't open file %s: \nacces denied.", name.c_str());
    case platform::ERROR_SHARING_VIOLATION:
        return FormatText("Can't open file %s: \nsharing violation - File used by another process.",
                          name.c_str());
    case platform::ERROR_OPEN_FAILED:
        return FormatText("Can't open file %s: \nfile does not exist.", name.c_str());
    default:
        return FormatText("File Open Error: %u File: %s.", static_cast<unsigned>(rc), name.c_str());
    }
}

platform::ReturnCode OpenContentFile(const ContentJob& job, platform::OpenMode mode,
                                     platform::File& file) {
    if (!job.HostPath.empty()) return platform::OpenHostFile(job.HostPath, mode, file);
    return platform::OpenFile(job.FileName, mode, file);
}

namespace {

// Files up to this size are read whole at once; bigger ones are first read in pieces of this
// size to find out whether any string occurs in them at all.
constexpr size_t kPieceSize = size_t{64} << 10;

// What tells whether a string can occur in a piece of a file: the plain and hexadecimal
// strings, and the patterns whose beginnings narrow where they can start.
struct PieceChecks {
    std::vector<LiteralFinder> literals;
    std::vector<const PatternPrefilter*> patterns;
    bool Empty() const { return literals.empty() && patterns.empty(); }
};

// The checks for every string taking part; empty when a look at the pieces cannot decide.
PieceChecks PieceFinders(const ContentSearchEnv& env) {
    PieceChecks checks;
    if (env.ReplaceOn) return {};
    for (int i = 0; i < env.StringCount && i < kSlotCount; ++i) {
        const StringSlot& slot = env.Spec->Slots[static_cast<size_t>(i)];
        if (!slot.InUse) continue;
        if (slot.Regex) {
            const PatternPrefilter& prefilter = CompiledPatternFor(slot, *env.Meta).prefilter;
            if (slot.Text.empty() || !prefilter.NarrowsPieces()) return {};
            checks.patterns.push_back(&prefilter);
            continue;
        }
        const std::string& text = slot.Hex ? slot.HexBytes : slot.Text;
        if (text.empty() || text.size() > 4096) return {};
        checks.literals.emplace_back();
        checks.literals.back().Init(text, !slot.Hex && slot.Case == 0);
    }
    return checks;
}

// Reads the open file piece by piece (each piece keeping the end of the one before, so that a
// string across the border is seen) and tells whether any string occurs in it.
platform::ReturnCode AnyStringInPieces(platform::File& file, uint64_t size,
                                       const PieceChecks& checks, bool& any) {
    any = false;
    size_t overlap = 0;
    std::vector<const LiteralFinder*> pointers;
    for (const LiteralFinder& f : checks.literals) {
        overlap = std::max(overlap, f.Size() - 1);
        pointers.push_back(&f);
    }
    for (const PatternPrefilter* f : checks.patterns)
        overlap = std::max(overlap, f->Reach() > 0 ? f->Reach() - 1 : 0);
    auto anyIn = [&](const unsigned char* begin, const unsigned char* end) {
        if (!pointers.empty() && AnyLiteralIn(pointers.data(), pointers.size(), begin, end))
            return true;
        for (const PatternPrefilter* f : checks.patterns)
            if (f->MayMatchIn(begin, end)) return true;
        return false;
    };
    thread_local std::unique_ptr<unsigned char[]> piece;
    thread_local size_t pieceCapacity = 0;
    if (pieceCapacity < kPieceSize + overlap) {
        piece.reset(new (std::nothrow) unsigned char[kPieceSize + overlap]);
        pieceCapacity = piece ? kPieceSize + overlap : 0;
        if (!piece) {
            any = true; // let the whole read decide
            return platform::NO_ERROR;
        }
    }
    unsigned char* buffer = piece.get();
    size_t kept = 0; // bytes carried over from the piece before
    uint64_t done = 0;
    while (done < size) {
        size_t n = 0;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kPieceSize, size - done));
        const platform::ReturnCode rc = file.Read(buffer + kept, want, n);
        if (rc != platform::NO_ERROR) return rc;
        if (n == 0) break;
        done += n;
        const unsigned char* end = buffer + kept + n;
        if (anyIn(buffer, end)) {
            any = true;
            return platform::NO_ERROR;
        }
        const size_t carry = std::min(overlap, kept + n);
        std::memmove(buffer, end - carry, carry);
        kept = carry;
    }
    return platform::NO_ERROR;
}

} // namespace

bool ReadFile(FileScan& scan) {
    const ContentSearchEnv& env = *scan.Env;
    const ContentJob& job = *scan.Job;
    const bool warn = env.Options->WarnOnAccessDenied != 0;
    scan.NothingToFind = false;
    scan.Mapped.reset();
    platform::File file;
    uint64_t size = 0;
    platform::ReturnCode rc = platform::NO_ERROR;
    if (scan.Opened.IsOpen()) {
        // Opened when the directory was read; its size was taken from the open file then.
        file = std::move(scan.Opened);
        size = job.Size;
    } else if (job.ListedRegular) {
        rc = platform::OpenListedFileForReading(job.Directory ? job.Directory->NativeHandle() : -1,
                                                job.HostPath, file, size);
    } else {
        rc = OpenContentFile(job, platform::OpenMode::ReadOnly, file);
        if (rc == platform::NO_ERROR) rc = file.QuerySize(size);
    }
    if (rc != platform::NO_ERROR && !file.IsOpen()) {
        if (warn) ShowError(*env.Messages, ContentOpenErrorText(rc, job.FileName));
        return false;
    }
    if (env.ReplaceOn) scan.ReadIdentity = platform::IdentityOf(file);
    if (rc == platform::NO_ERROR && size == 0) return false;
    if (rc == platform::NO_ERROR && size > kPieceSize) {
        const PieceChecks finders = PieceFinders(env);
        if (!finders.Empty()) {
            bool any = false;
            rc = AnyStringInPieces(file, size, finders, any);
            if (rc == platform::NO_ERROR && !any) {
                // No string occurs: the scan has nothing to look at and finds nothing.
                scan.NothingToFind = true;
                scan.Storage.reset();
                scan.Base = nullptr;
                scan.BufferSize = scan.DataOffset = 0;
                return true;
            }
            if (rc == platform::NO_ERROR && scan.MayMap) {
                // Mapped, the file is not copied; the scan only reads it.
                auto mapped = std::make_unique<platform::MappedContents>();
                if (mapped->Map(file.NativeHandle(), static_cast<size_t>(size))) {
                    scan.Storage.reset();
                    scan.Base = mapped->Data();
                    scan.BufferSize = mapped->Size();
                    scan.DataOffset = 0;
                    scan.Mapped = std::move(mapped);
                    return true;
                }
            }
            if (rc == platform::NO_ERROR) rc = file.Seek(0);
        }
    }
    if (rc == platform::NO_ERROR &&
        !AllocateScanBuffer(scan, static_cast<size_t>(size), env.ReplaceOn)) {
        ShowError(*env.Messages,
                  FormatText("DosAllocMem error = %u Filename = %s",
                             static_cast<unsigned>(platform::ERROR_NOT_ENOUGH_MEMORY),
                             job.FileName.c_str()));
        return false;
    }
    size_t got = 0;
    while (rc == platform::NO_ERROR && got < size) {
        size_t n = 0;
        rc = file.Read(scan.Data() + got, static_cast<size_t>(size) - got, n);
        if (n == 0) break;
        got += n;
    }
    file.Close();
    if (rc != platform::NO_ERROR) {
        scan.Storage.reset();
        scan.Base = nullptr;
        if (warn)
            ShowError(*env.Messages, FormatText("DosReadError %u %s", static_cast<unsigned>(rc),
                                                job.FileName.c_str()));
        return false;
    }
    if (got < size) { // the file shrank since its size was taken: keep the data at the top
        std::memmove(scan.Base + scan.BufferSize - got, scan.Data(), got);
        scan.DataOffset = scan.BufferSize - got;
    }
    return got > 0;
}

void SearchFile(const ContentSearchEnv& env, const ContentJob& job, platform::File opened) {
    if (env.ShowCurrentFile) env.ShowCurrentFile(job.FileName);
    if (env.StopRequested()) return;
    FileScan scan;
    scan.Env = &env;
    scan.Job = &job;
    scan.Opened = std::move(opened);
    if (!ReadFile(scan)) return;
    if (scan.Mapped) {
        bool truncated = false;
        {
            platform::TruncationGuard guard(*scan.Mapped);
            ScanBuffer(scan);
            truncated = guard.Truncated();
        }
        if (truncated) {
            // The file was cut short while it was being scanned: scan it again as it is now.
            scan.Mapped.reset();
            scan.MayMap = false;
            if (!ReadFile(scan)) return;
            ScanBuffer(scan);
        }
    } else {
        ScanBuffer(scan);
    }
    ReportFile(scan);
}

bool SearchText(const ContentSearchEnv& env, const ContentJob& job, std::string_view text) {
    if (text.empty()) return false;
    FileScan scan;
    scan.Env = &env;
    scan.Job = &job;
    if (!AllocateScanBuffer(scan, text.size(), env.ReplaceOn)) return false;
    std::memcpy(scan.Data(), text.data(), text.size());
    ScanBuffer(scan);
    return ReportFile(scan);
}

} // namespace qob
