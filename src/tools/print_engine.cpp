// The print engine: opening and closing a job, the page heading, reading the file in chunks,
// the layout of characters with margin, tabs, wrapping and page ends, and the job's one error
// message.
#include "tools/print_engine.h"

#include "platform/dos_path.h"
#include "system/message_service.h"
#include "tools/print_errors.h"
#include "tools/print_threads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qob {
namespace {

constexpr std::string_view kDefaultFace = "Courier";

// Carries a request through one mode. The runner holds only references, and the job's state stays
// in request.job. So the open, item and close calls of one job can each use a new runner, as long
// as they pass the same request.
class JobRunner {
public:
    JobRunner(PrintRequest& request, const PrintServices& services, const std::atomic<bool>* stop)
        : r_(request), job_(request.job), services_(services), stopRequest_(stop) {}

    // File mode opens, lays out and closes in one call. Otherwise the caller opens the job, sends
    // the items and closes it; items and a close without an open job do nothing. The answer is the
    // job's result so far, 1 after a failure.
    int Run() {
        switch (r_.mode) {
        case kPrintFileMode:
            if (Open(true)) {
                // The heading goes into the still empty buffer, and ReadChunk puts the first chunk
                // behind it. If it fails, Report has already closed the job and the Close below
                // returns at once.
                if (InsertHeading(0)) {
                    job_.x = job_.marginWidth;
                    // y is a baseline counted from the bottom of the page, so the first line sits
                    // one line height below the top.
                    job_.y = job_.pageHeight - job_.lineHeight;
                    LayOut(true);
                }
                Close();
            }
            break;
        case kOpenJobMode:
            Open(false);
            break;
        case kPrintItemMode:
            if (r_.state == kJobOpen && !job_.stop) PrintItem();
            break;
        case kCloseJobMode:
            if (r_.state == kJobOpen) Close();
            break;
        default:
            break;
        }
        return job_.result;
    }

private:
    // Opens the job: file, queue, document, page and font. False after a failure (reported).
    bool Open(bool fileMode) {
        // Clears what an earlier run of the same request left, such as the failed and closed
        // flags, which would otherwise silence this job's errors and skip its closing.
        job_ = PrintJob{};
        r_.errorText.clear();
        r_.state = 0;
        if (r_.faceName.empty()) r_.faceName = kDefaultFace;
        if (r_.pointSize == 0) r_.pointSize = 12;
        if (r_.copies == 0) r_.copies = 1;
        job_.closeFile = fileMode;
        // In file mode this makes ReadChunk append behind the heading; in item mode it means the
        // heading is still to be inserted.
        job_.firstChunk = true;

        job_.device = services_.devices ? services_.devices() : nullptr;
        if (!job_.device) return Fail("WinInitialize failed:\n", 0);
        PrintDevice& device = *job_.device;

        // The file is opened before the queue is asked for, so an unreadable file fails before a
        // document is started. The full name found here also becomes the document's name and
        // appears in the heading.
        if (fileMode) {
            std::string fullName;
            platform::ReturnCode rc = platform::QueryFullName(r_.documentName, fullName);
            if (rc != platform::NO_ERROR) return Fail("DosQueryPathInfo failed:\n", rc);
            r_.documentName = fullName;
            // Special files (FIFOs, devices) are refused here without being opened.
            rc = platform::OpenFile(r_.documentName, platform::OpenMode::ReadOnly, job_.file);
            if (rc != platform::NO_ERROR) return Fail("DosOpen failed:\n", rc);
        }

        std::string queue = r_.queueName;
        if (queue.empty()) {
            DeviceResult result;
            queue = device.DefaultQueue(result);
            // Keeps the text before the first semicolon; without one, find returns npos and the
            // whole name stays.
            queue = queue.substr(0, queue.find(';'));
            if (queue.empty())
                return Fail("No default queue defined: please define one or use the -q option\n",
                            result);
        }
        if (DeviceResult result = device.QueryQueue(queue); !result.ok)
            return Fail("SplQueryQueue Error\n", result);

        PrintDocument document;
        document.queueName = queue;
        document.documentName = r_.documentName;
        document.spoolerParams = r_.spoolerParams;
        document.copies = r_.copies;
        document.pageSetup = r_.pageSetup;
        document.pdfFileName = r_.pdfFileName;
        if (DeviceResult result = device.Open(document); !result.ok)
            return Fail("DevOpenDC failed:\n", result);
        if (DeviceResult result = device.StartDocument(); !result.ok)
            return Fail("DevEscape STARTDOC failed:\n", result);
        // From here on a failure must drop the document. Close ends or aborts it only when this
        // flag is set.
        job_.documentStarted = true;
        if (DeviceResult result = device.PageSize(job_.pageWidth, job_.pageHeight); !result.ok)
            return Fail("GpiCreatePS failed:\n", result);

        if (!SelectFont(device)) return false;
        // These sizes need the metrics and widths that SelectFont has just filled in. The tab is
        // measured in average characters, the margin in spaces: a margin of 5 with a space of 144
        // twips is 720 twips.
        job_.lineHeight = job_.metrics.maxBaselineExt + job_.metrics.externalLeading;
        job_.tabWidth = r_.tabExpansion * job_.metrics.averageCharWidth;
        job_.marginWidth = r_.leftMargin * job_.widths[' '];
        // The width query answers 1 when it worked: that is the code reported.
        if (job_.marginWidth > job_.pageWidth)
            return Fail("Left margin greater than text width.", 1);
        // A line taller than the page would start a page for every character.
        if (job_.lineHeight > job_.pageHeight) return FailCharacter(Cp850Char(' '));
        // Set last, so a job that failed halfway is never taken for open by the item and close
        // modes.
        r_.state = kJobOpen;
        return true;
    }

    bool SelectFont(PrintDevice& device) {
        PrintFontRequest font;
        font.byAttrs = r_.useFontAttrs == 1;
        // The character box takes the size in whole points.
        std::int32_t points = font.byAttrs ? r_.pointSize >> 16 : r_.pointSize;
        // With font attributes the points are in the upper 16 bits: 786432 is 12 * 65536 and gives
        // 12. A value from 1 to 65535 would shift down to 0, so it is taken as plain points.
        if (font.byAttrs && r_.pointSize > 0 && r_.pointSize < 0x10000) points = r_.pointSize;
        font.points = std::max(points, 1);
        if (font.byAttrs) {
            font.attrs = r_.fontAttrs;
            constexpr std::uint16_t kNoMix = 0x0002, kOutline = 0x0004, kTransformable = 0x0008;
            // Attributes that already have kOutline go out with both box sizes zeroed. The others
            // get the point size in both fields, and their FontUse is replaced by the three flags.
            if (font.attrs.FontUse & kOutline) {
                font.attrs.MaxBaselineExt = 0;
                font.attrs.AveCharWidth = 0;
            } else {
                font.attrs.MaxBaselineExt = font.points;
                font.attrs.AveCharWidth = font.points;
                font.attrs.FontUse = kNoMix | kOutline | kTransformable;
            }
        } else {
            font.faceName = r_.faceName;
            font.selection = r_.fontSelection;
        }
        // Starts true, so a device that fails without setting it gets the general message, not the
        // one about the typeface.
        bool exact = true;
        const DeviceResult result = device.SelectFont(font, job_.metrics, exact);
        if (!result.ok)
            return Fail(exact ? "GpiCreateLogFont failed:\n" : "Unable to match the typeface\n",
                        result);
        // Measures the 256 code page 850 characters once, so that the layout need not ask the
        // device for each character printed. Characters outside the code page are measured by
        // Width when they first occur.
        for (int b = 0; b < 256; ++b)
            job_.widths[b] = device.CharWidth(Cp850Char(static_cast<std::uint8_t>(b)));
        return true;
    }

    // Closes the job: the file, what is left to draw, the document (ended, or dropped after a
    // failure), the device.
    void Close() {
        // Report closes the job itself and is also called from below, so Close can be entered
        // again. The flag is set before any other work, and later calls return here.
        if (job_.closed) return;
        job_.closed = true;
        if (job_.closeFile) job_.file.Close();
        DeviceResult drawn, ended;
        const char* context = nullptr;
        if (!job_.failed && !job_.cancelled) {
            drawn = FlushDraw(context);
        }
        if (job_.device && job_.documentStarted) {
            // If even the last waiting run cannot be drawn, the whole document is dropped rather
            // than handed over incomplete.
            if (job_.failed || job_.cancelled || !drawn.ok)
                job_.device->AbortDocument();
            else
                ended = job_.device->EndDocument();
        }
        // The device is released before a message is shown, so it is not held while the user reads
        // the box.
        job_.device.reset();
        r_.state = kJobClosed;
        // A cancelled job answers 1 like a failed one, but without a message.
        if (job_.cancelled) job_.result = 1;
        // After a failure Report is the caller or has already run, and it shows the text; a second
        // message must not be built here.
        if (job_.failed) return;
        if (!drawn.ok) {
            r_.errorText += context;
            Report(drawn);
        } else if (!ended.ok) {
            // No job number came back.
            char text[64];
            std::snprintf(text, sizeof text, "DevEscape ENDDOC failed: %d\n", 0);
            r_.errorText += text;
            Report(ended);
        }
    }

    bool Fail(std::string_view context, platform::ReturnCode rc) {
        return Fail(context, DeviceResult::Fail(rc));
    }
    // Returns false in each case, so callers can return it directly. The context is added for the
    // first failure only, which keeps a later one from altering the text.
    bool Fail(std::string_view context, const DeviceResult& result) {
        if (!job_.failed) r_.errorText += context;
        Report(result);
        return false;
    }
    bool FailCharacter(char32_t code) {
        static constexpr const char* kFormat = "Character %c does not fit on the page\n";
        std::string context = kFormat;
        // The %c conversion writes a single byte, which is enough for ASCII. Other characters need
        // several bytes in UTF-8 and replace the "%c" in the text instead.
        if (code < 0x80) {
            char text[64];
            std::snprintf(text, sizeof text, kFormat, static_cast<int>(code));
            context = text;
        } else {
            char bytes[4];
            std::size_t length = 0;
            AppendUtf8(code, bytes, length);
            context.replace(context.find("%c"), 2, bytes, length);
        }
        return Fail(context, 0);
    }

    // Completes the message with the codes, drops the document and shows the message; once
    // per job.
    void Report(const DeviceResult& result) {
        // Set before the test for an earlier failure, so that the layout loop ends in either case.
        job_.stop = true;
        if (job_.failed) return;
        AppendPrintErrorCodes(r_.errorText, result.lastError, result.rc);
        // Must precede Close, which drops the document and leaves the message to this method only
        // when it sees the job as failed.
        job_.failed = true;
        job_.result = 1;
        Close();
        ShowError(services_.messages, r_.errorText);
    }

    // The heading, put into the text right after the current character (at).
    bool InsertHeading(std::size_t at) {
        // Pages are counted even when there is no heading to show the number.
        ++job_.pageNumber;
        if (r_.heading.empty()) return true;
        const char* tail = r_.documentName.empty() ? " " : "\r\n\r\n";
        static constexpr const char* kFormat = "%s  Page: %4i\r\n%s%s";
        const int page = static_cast<int>(job_.pageNumber);
        // The first snprintf only measures, the second writes. The extra byte in its size lets the
        // closing zero fall on the string's own terminator.
        std::string text(
            static_cast<std::size_t>(std::snprintf(nullptr, 0, kFormat, r_.heading.c_str(), page,
                                                   r_.documentName.c_str(), tail)),
            '\0');
        std::snprintf(text.data(), text.size() + 1, kFormat, r_.heading.c_str(), page,
                      r_.documentName.c_str(), tail);
        // If no more than a heading's length was laid out since the last one, the heading alone
        // fills the page, and inserting it again would go on without end. With 60 bytes inserted
        // at 500, a new heading wanted at position 560 fails. Position 0 counts as no earlier
        // heading.
        if (job_.lastHeadingPos != 0 && job_.position - job_.lastHeadingPos <= job_.headingLength)
            return Fail("Title doesn't fit in page. ", 1);
        // The text after at moves back by the heading's length. The test asks for more room than
        // that, adding the bytes not yet laid out: with length 1000, position 400 and a heading of
        // 60, 1660 bytes must fit although 1060 are filled.
        if (text.size() + 2 * job_.length - job_.position > kPrintInputSize)
            return Fail("Font or title is to large. Input buffer overflow. ", 1);
        std::memmove(job_.input.data() + at + text.size(), job_.input.data() + at,
                     job_.length - at);
        std::memcpy(job_.input.data() + at, text.data(), text.size());
        job_.length += text.size();
        job_.lastHeadingPos = at;
        job_.headingLength = text.size();
        return true;
    }

    // Reads the next chunk of the file; false when the file is done (or the read failed). The
    // start of a UTF-8 sequence cut off by the chunk's end and a closing carriage return wait
    // for the next chunk, so neither a character nor a line end is split.
    bool ReadChunk() {
        // Only the first chunk keeps what is in the buffer, namely the heading. Later chunks
        // overwrite text that has been laid out.
        const std::size_t base = job_.firstChunk ? job_.length : 0;
        job_.firstChunk = false;
        // The first chunk goes behind the heading: both must fit in the buffer.
        if (base + kPrintReadSize > kPrintInputSize) {
            Fail("Font or title is to large. Input buffer overflow. ", 1);
            return false;
        }
        std::uint8_t* into = job_.input.data() + base;
        // The bytes held back come first, so a character cut by the last chunk is whole again.
        std::memcpy(into, job_.carry.data(), job_.carryLength);
        std::size_t total = job_.carryLength;
        job_.carryLength = 0;
        if (!job_.endOfFile) {
            std::size_t read = 0;
            const platform::ReturnCode rc =
                job_.file.Read(into + total, kPrintReadSize - total, read);
            if (rc != platform::NO_ERROR) {
                Fail("DosRead failed:\n", rc);
                return false;
            }
            // Only a read of zero bytes means the end; a short read does not.
            if (read == 0) job_.endOfFile = true;
            total += read;
        }
        // At the end of the file nothing more can follow, so an incomplete sequence or a last
        // carriage return is laid out as it is.
        if (!job_.endOfFile && total > 0) {
            std::size_t keep = CutUtf8Tail(into, total);
            if (keep == 0 && into[total - 1] == '\r') keep = 1;
            std::memcpy(job_.carry.data(), into + total - keep, keep);
            job_.carryLength = keep;
            total -= keep;
        }
        job_.length = base + total;
        job_.position = 0;
        // Positions count from the start of the buffer, so one from the former chunk means nothing
        // now.
        job_.lastHeadingPos = 0;
        // A chunk whose bytes were all held back has length 0 but is not the end; LayOut then
        // reads again. With a heading, an empty file still answers true the first time, so its
        // heading is printed.
        return job_.length > 0 || !job_.endOfFile;
    }

    void PrintItem() {
        // A longer item is cut at the byte limit. x and y carry on from the item before, so an
        // item starts a new line only if the texts contain the line ends.
        const std::size_t n = std::min(r_.itemText.size(), kItemTextLimit);
        std::memcpy(job_.input.data(), r_.itemText.data(), n);
        job_.length = n;
        job_.position = 0;
        job_.lastHeadingPos = 0;
        // Done after the copy, because InsertHeading moves the text already in the buffer back to
        // make room in front of it.
        if (job_.firstChunk) {
            if (!InsertHeading(0)) return;
            job_.x = job_.marginWidth;
            job_.y = job_.pageHeight - job_.lineHeight;
            job_.firstChunk = false;
        }
        LayOut(false);
    }

    std::int32_t Width(const PrintChar& c) {
        // No character, as past the end of the text, takes no room in the test for a wrap.
        if (c.length == 0) return 0;
        if (c.Single()) return job_.widths[c.byte];
        auto [it, added] = job_.wideWidths.try_emplace(c.code, 0);
        if (added) it->second = job_.device->CharWidth(c.code);
        return it->second;
    }

    // Past the end of the buffer the answer is an empty PrintChar, so looking one character ahead
    // never reads stale bytes.
    PrintChar CharAt(std::size_t position) const {
        if (position >= job_.length) return {};
        return DecodePrintChar(job_.input.data() + position, job_.length - position);
    }

    // Draws the characters waiting, on the page they belong to. context names the step that
    // failed.
    DeviceResult FlushDraw(const char*& context) {
        // Pages stay pending until there is something to draw, so a form feed at the end of the
        // text does not add an empty page.
        if (job_.draw.empty()) return {};
        for (; job_.pendingPages > 0; --job_.pendingPages) {
            if (DeviceResult result = job_.device->NewPage(); !result.ok) {
                context = "Move failed:\n";
                return result;
            }
        }
        const DeviceResult result = job_.device->DrawRun(job_.drawX, job_.drawY, job_.draw);
        job_.draw.clear();
        if (!result.ok) context = "CharString failed:\n";
        return result;
    }

    // For use during layout, where a failure goes straight to Fail. Close calls FlushDraw itself,
    // as it must drop the document and release the device before it reports.
    bool Flush() {
        const char* context = nullptr;
        const DeviceResult result = FlushDraw(context);
        return result.ok || Fail(context, result);
    }

    // Puts a character at the current position into the draw buffer.
    bool Put(const PrintChar& c, std::int32_t width) {
        // A run continues only while the line is the same and the character starts where the last
        // one ended. With a character of 144 twips at 720 the run ends at 864; a tab to 1152
        // therefore starts a new run. A full buffer is drawn as well.
        if (!job_.draw.empty() && (job_.y != job_.drawY || job_.x != job_.drawEnd ||
                                   job_.draw.size() >= kPrintDrawSize - 1)) {
            if (!Flush()) return false;
        }
        if (job_.draw.empty()) {
            job_.drawX = job_.x;
            job_.drawY = job_.y;
        }
        job_.draw.push_back(c.code);
        job_.drawEnd = job_.x + width;
        return true;
    }

    // Below the page: the next page (begun when something is drawn on it). Then the character
    // a wrap carried over goes to the start of the new line.
    bool NextPosition() {
        // The waiting run belongs to the old page and must be drawn before the page is counted;
        // the other way round, FlushDraw would put it on the new page.
        if (job_.y < 0) {
            if (!Flush()) return false;
            ++job_.pendingPages;
            job_.x = job_.marginWidth;
            job_.y = job_.pageHeight - job_.lineHeight;
        }
        // job_.current is still the wrapped character, because LayOut calls this before it fetches
        // the next one.
        if (job_.pendingChar) {
            job_.pendingChar = false;
            const std::int32_t width = Width(job_.current);
            if (!Put(job_.current, width)) return false;
            job_.x += width;
        }
        return true;
    }

    void LayOut(bool fileMode) {
        while (!job_.stop) {
            // Tested before each character, so a stop takes effect in the middle of a chunk.
            // Marked as cancelled, the job is dropped by Close.
            if (stopRequest_ && stopRequest_->load(std::memory_order_relaxed)) {
                job_.stop = true;
                job_.cancelled = true;
                break;
            }
            // With a heading in the buffer the position is not at the end, so firstChunk is needed
            // to have the file's text read in behind it.
            if (fileMode && (job_.position >= job_.length || job_.firstChunk)) {
                if (!ReadChunk()) {
                    // The last character of the file may have been wrapped and still be waiting;
                    // without this call it would be lost.
                    if (!job_.failed && job_.pendingChar) NextPosition();
                    break;
                }
                if (job_.length == 0) continue;
            }
            if (!NextPosition()) break;
            // Comes after NextPosition, so a wrapped last character of an item is placed before
            // the next item replaces the buffer.
            if (!fileMode && job_.position >= job_.length) break;
            job_.current = CharAt(job_.position);
            job_.next = CharAt(job_.position + job_.current.length);
            if (!Step(fileMode)) break;
            job_.previous = job_.current;
            job_.position += job_.current.length;
        }
    }

    // True when one more line would fall below the page. With a height of 1000 and lines of 240,
    // the baselines are 760, 520, 280 and 40, and 40 is the last.
    bool LastLine() const { return job_.y - job_.lineHeight < 0; }

    // Lays out the current character.
    bool Step(bool fileMode) {
        const PrintChar& c = job_.current;
        const std::size_t after = job_.position + c.length;
        // A bare line feed of a file ends its line as a carriage return and line feed would.
        const bool bareLineFeed = fileMode && c.Is('\n') && !job_.previous.Is('\r');
        // The next page's heading must follow the line end that leaves this page. A carriage
        // return before a line feed sets the countdown to 1, and it reaches 0 at the line feed,
        // behind which the heading is inserted. A bare line feed sets 0 at once. Below 0 the
        // countdown is idle.
        if (LastLine()) {
            if (c.Is('\r') && job_.next.Is('\n')) job_.pageEndCountdown = 1;
            if (bareLineFeed) job_.pageEndCountdown = 0;
            if (job_.pageEndCountdown == 0 && !InsertHeading(after)) return false;
            if (job_.pageEndCountdown >= 0) --job_.pageEndCountdown;
        }
        if (c.Single()) {
            switch (c.byte) {
            case 8:
                // A backspace goes back by the width of a space, but not past the margin.
                job_.x = std::max(job_.x - job_.widths[' '], job_.marginWidth);
                return true;
            case 9:
                // Tab stops are multiples of the tab width from the page's edge, not from the
                // margin. With a width of 1152, x 720 goes to 1152 and x 1152 to 2304. A width of
                // zero leaves the tab without effect and avoids a division by zero.
                if (r_.tabExpansion != 0 && job_.tabWidth > 0)
                    job_.x = job_.tabWidth * (job_.x / job_.tabWidth + 1);
                return true;
            case 10:
                job_.y -= job_.lineHeight;
                if (bareLineFeed) job_.x = job_.marginWidth;
                return true;
            case 12:
                // Any y below 0 makes NextPosition begin a new page.
                job_.y = -1;
                return true;
            case 13:
                job_.x = job_.marginWidth;
                return true;
            default:
                break;
            }
        }
        const std::int32_t width = Width(c);
        // Such a character fits on no line, so wrapping it would not help.
        if (width >= job_.pageWidth) return FailCharacter(c.code);
        // Handles a page that ends by wrapping. With a page width of 1000 and characters of 100,
        // the one at 800 is the last to fit: the heading goes in behind it and the countdown
        // becomes 1. The character is drawn and the countdown falls to 0, which forces the next
        // one, the heading's first, to wrap onto the new page.
        if (LastLine() && job_.x + width + Width(job_.next) >= job_.pageWidth &&
            job_.wrapCountdown < 0) {
            if (!InsertHeading(after)) return false;
            job_.wrapCountdown = 1;
        }
        if (job_.x + width < job_.pageWidth && job_.wrapCountdown != 0) {
            if (!Put(c, width)) return false;
            job_.x += width;
        } else {
            // The wrapped character is not drawn yet, since the new line may lie on the next page.
            // NextPosition settles the page first and then places it.
            job_.x = job_.marginWidth;
            job_.y -= job_.lineHeight;
            job_.pendingChar = true;
        }
        if (job_.wrapCountdown >= 0) --job_.wrapCountdown;
        return true;
    }

    PrintRequest& r_;
    PrintJob& job_;
    const PrintServices& services_;
    const std::atomic<bool>* stopRequest_;
};

} // namespace

int RunPrintRequest(PrintRequest& request, const PrintServices& services,
                    const std::atomic<bool>* stop) {
    return JobRunner(request, services, stop).Run();
}

int SubmitPrintRequest(std::unique_ptr<PrintRequest> request, const PrintServices& services,
                       PrintThreads& threads) {
    if (!request) return static_cast<int>(platform::ERROR_INVALID_PARAMETER);
    // Runs on the calling thread, and the request is destroyed on return.
    if (request->ownThread != 1) return RunPrintRequest(*request, services);
    // Shared ownership lets the lambda be copied, which a captured unique_ptr would forbid, and
    // keeps the request alive as long as the thread's function exists.
    std::shared_ptr<PrintRequest> owned(std::move(request));
    const platform::ReturnCode rc = threads.Start(
        [owned, services](const std::atomic<bool>& stop) {
            RunPrintRequest(*owned, services, &stop);
        },
        kPrintFileStack);
    if (rc != platform::NO_ERROR) {
        char text[64];
        std::snprintf(text, sizeof text, "Can't start thread RC = %i.", static_cast<int>(rc));
        ShowError(services.messages, text);
        return static_cast<int>(rc);
    }
    // Says only that the thread has started; a failure while printing is shown by the job itself.
    return 0;
}

} // namespace qob
