// The content comparison of a duplicate group.
#include "tools/content_comparison.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/file_identity.h"
#include "search/content_search.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace qob {

namespace {

// Finds which members of a group have the same bytes and gives each the index of the first member
// of its set, or -1 when it has no match. Compare takes each ungrouped member in turn as the
// first, opens it beside a batch of later ones and reads them all in step, in blocks of up to
// 65536 bytes, dropping a candidate at its first difference. One buffer holds the first file's
// block, the other each candidate's in turn. Files come through a replaceable opener, and
// Stopped() is polled between steps.
constexpr size_t kBlock = 65536;

class HostComparedFile : public ComparedFile {
public:
    platform::ReturnCode Read(void* buffer, size_t length, size_t& got) override {
        return file.Read(buffer, length, got);
    }
    platform::File file;
};

class HostOpener : public ComparedFileOpener {
public:
    platform::ReturnCode Open(const std::string& dosPath,
                              std::unique_ptr<ComparedFile>& file) override {
        const std::optional<std::string> host = platform::DosToHostPath(dosPath);
        if (!host) return platform::ERROR_PATH_NOT_FOUND;
        auto opened = std::make_unique<HostComparedFile>();
        uint64_t size = 0;
        // One open, non-blocking, refused for anything but a regular file.
        const platform::ReturnCode rc =
            platform::OpenListedFileForReading(*host, opened->file, size);
        if (rc != platform::NO_ERROR) return rc;
        // The identity comes from the open file, not its path, so it describes the very file that
        // will be read.
        const std::optional<platform::FileIdentity> identity = platform::IdentityOf(opened->file);
        if (!identity) return platform::ERROR_ACCESS_DENIED;
        opened->size = size;
        opened->device = identity->device;
        opened->inode = identity->inode;
        // The caller's pointer is set only once every step has succeeded; on an error it keeps
        // what it held.
        file = std::move(opened);
        return platform::NO_ERROR;
    }
};

// Reads until want bytes are in or the file ends.
platform::ReturnCode ReadFull(ComparedFile& file, char* buffer, size_t want, size_t& got) {
    got = 0;
    // A short read is not yet the end: 40000 bytes of 65536 lead to a further read for 25536. Only
    // a read of 0 bytes ends the file, and then got stays below want without an error.
    while (got < want) {
        size_t n = 0;
        const platform::ReturnCode rc = file.Read(buffer + got, want - got, n);
        if (rc != platform::NO_ERROR) return rc;
        if (n == 0) break;
        got += n;
    }
    return platform::NO_ERROR;
}

} // namespace

ComparedFileOpener& HostFileOpener() {
    // The static object lives until the process ends, so the plain pointer kept in env_ stays
    // valid.
    static HostOpener opener;
    return opener;
}

ContentComparison::ContentComparison(ComparisonEnv env) : env_(std::move(env)) {
    if (!env_.opener) env_.opener = &HostFileOpener();
    // The batch counts the first file too, so 8 means 7 candidates at a time. Below 2 there would
    // be no room for a candidate: with 1, Compare would take none and its loop would not advance.
    env_.batch = std::max<size_t>(env_.batch, 2);
}

bool ContentComparison::OpenMember(const std::string& path, std::unique_ptr<ComparedFile>& file) {
    const platform::ReturnCode rc = env_.opener->Open(path, file);
    if (rc == platform::NO_ERROR) return true;
    // The settings decide only whether a message appears; the member counts as unopened either
    // way.
    if (env_.warnOnAccessDenied && env_.messages)
        ShowError(*env_.messages, ContentOpenErrorText(rc, path));
    return false;
}

bool ContentComparison::Buffers(const std::string& path) {
    try {
        // The buffers stay allocated between calls, so only the first successful call has to
        // allocate.
        for (std::vector<char>& buffer : buffers_)
            if (buffer.size() < kBlock) buffer.resize(kBlock);
        return true;
    } catch (const std::bad_alloc&) {
        if (env_.messages)
            ShowError(*env_.messages,
                      FormatText("DosAllocMem error = %u in read buffer for %s.",
                                 static_cast<unsigned>(platform::ERROR_NOT_ENOUGH_MEMORY),
                                 path.c_str()));
        return false;
    }
}

void ContentComparison::Compare(const std::vector<std::string>& paths,
                                std::vector<int16_t>& groups) {
    const size_t n = paths.size();
    // For four files where the first equals the third and the second equals the fourth, the result
    // is 0, 1, 0, 1. A stop leaves the groups found so far in place.
    groups.assign(n, -1);
    // Members that could not be opened or read are identical to none.
    std::vector<char> unusable(n, 0);
    for (size_t i = 0; i < n && !Stopped(); ++i) {
        if (groups[i] != -1 || unusable[i]) continue;
        if (env_.showFirst) env_.showFirst(paths[i]);
        // Only later members are gathered, since earlier ones have already had their turn as
        // first.
        std::vector<size_t> pending;
        for (size_t j = i + 1; j < n; ++j)
            if (groups[j] == -1 && !unusable[j]) pending.push_back(j);
        for (size_t next = 0; next < pending.size() && !Stopped();) {
            const size_t take = std::min(env_.batch - 1, pending.size() - next);
            std::vector<size_t> candidates(pending.begin() + static_cast<std::ptrdiff_t>(next),
                                           pending.begin() +
                                               static_cast<std::ptrdiff_t>(next + take));
            next += take;
            // The first file is opened anew for each batch, because the previous batch has read it
            // and this one must start at its beginning.
            std::unique_ptr<ComparedFile> first;
            if (!OpenMember(paths[i], first)) {
                unusable[i] = 1;
                break;
            }
            bool firstUsable = true;
            // The candidates that can be compared at all: regular files of the first's size,
            // not another name of the first file itself.
            std::vector<std::unique_ptr<ComparedFile>> files;
            std::vector<size_t> live;
            for (size_t j : candidates) {
                if (Stopped()) break;
                if (env_.showSecond) env_.showSecond(paths[j]);
                std::unique_ptr<ComparedFile> other;
                if (!OpenMember(paths[j], other)) {
                    unusable[j] = 1;
                    continue;
                }
                // A skipped candidate is not marked unusable: it can still match another first
                // file. A second name of the same file stays out of this group, as equal bytes
                // there would not mean a second copy.
                if (other->size != first->size ||
                    (other->device == first->device && other->inode == first->inode))
                    continue;
                // files and live run in parallel: files[k] is the open file of paths[live[k]].
                files.push_back(std::move(other));
                live.push_back(j);
            }
            if (live.empty() || Stopped()) continue;
            // Without buffers this first file is given up but not marked unusable; the next one
            // tries the allocation again.
            if (!Buffers(paths[i])) break;

            uint64_t total = 0;
            bool done = false;
            while (!done) {
                if (Stopped()) {
                    // Emptying live keeps a half-finished comparison from being recorded as a
                    // match below.
                    live.clear();
                    break;
                }
                // After the open size one more read must find the end of every file.
                const bool atEnd = total == first->size;
                // For a size of 100000 the reads ask for 65536, 34464 and then 1 byte, which must
                // bring nothing. An empty file goes straight to that last read.
                const size_t want =
                    atEnd ? 1
                          : static_cast<size_t>(std::min<uint64_t>(kBlock, first->size - total));
                size_t got = 0;
                platform::ReturnCode rc = ReadFull(*first, buffers_[0].data(), want, got);
                if (rc != platform::NO_ERROR) {
                    if (env_.messages)
                        ShowError(*env_.messages,
                                  FormatText("DosReadError %u %s", static_cast<unsigned>(rc),
                                             paths[i].c_str()));
                    firstUsable = false;
                    break;
                }
                // A file that ends early or goes on past its open size has changed meanwhile.
                if (got != (atEnd ? 0 : want)) {
                    firstUsable = false;
                    break;
                }
                // Survivors are moved to the front as the loop goes: if the second of three
                // candidates differs, the third takes its place. kept never passes k, so no
                // untested entry is overwritten.
                size_t kept = 0;
                for (size_t k = 0; k < live.size(); ++k) {
                    size_t otherGot = 0;
                    char* buffer = buffers_[1].data();
                    rc = ReadFull(*files[k], buffer, want, otherGot);
                    if (rc != platform::NO_ERROR) {
                        if (env_.messages)
                            ShowError(*env_.messages,
                                      FormatText("DosReadError %u %s", static_cast<unsigned>(rc),
                                                 paths[live[k]].c_str()));
                        // Unlike a mere difference, a read error bars the member from all later
                        // rounds, also as a first file.
                        unusable[live[k]] = 1;
                        continue;
                    }
                    // The lengths are compared before the bytes. In the final read got is 0 and
                    // memcmp has nothing to compare, so a candidate that has grown is caught by
                    // its length alone.
                    if (otherGot != got || std::memcmp(buffer, buffers_[0].data(), got) != 0)
                        continue;
                    if (kept != k) {
                        files[kept] = std::move(files[k]);
                        live[kept] = live[k];
                    }
                    ++kept;
                }
                // Shrinking files also closes the candidates that dropped out.
                live.resize(kept);
                files.resize(kept);
                if (live.empty()) break;
                // The loop ends only after the end-of-file read has filtered the candidates too,
                // so those left agree in every byte and in length.
                done = atEnd;
                total += got;
            }
            if (!firstUsable) {
                unusable[i] = 1;
                // Only the rounds for this first file end; its candidates are still compared with
                // one another when their turn comes.
                break;
            }
            if (live.empty()) continue;
            // The first member gets its own index only once something matches it, so a file
            // without a duplicate keeps -1. Matches from later batches join the same group, as i
            // is unchanged.
            groups[i] = static_cast<int16_t>(i);
            for (size_t j : live)
                groups[j] = static_cast<int16_t>(i);
        }
    }
}

} // namespace qob
