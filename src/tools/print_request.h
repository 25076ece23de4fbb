// A print request and the working state of its job: what the caller asks for (a file, or a job
// opened, fed item by item and closed), the font, margins, tabs and page heading, and the
// layout state the engine keeps while it lays the text out.
#pragma once

#include "platform/file.h"
#include "shell/client_data_records.h"
#include "shell/settings_types.h"
#include "tools/print_device.h"
#include "tools/print_text.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace qob {

inline constexpr std::int32_t kPrintFileMode = 111; // print a whole file
inline constexpr std::int32_t kOpenJobMode = 222;   // open a job
inline constexpr std::int32_t kPrintItemMode = 333; // lay one text item out in the open job
inline constexpr std::int32_t kCloseJobMode = 444;  // close the job

inline constexpr std::size_t kPrintInputSize = 32768; // the text being laid out
inline constexpr std::size_t kPrintReadSize = 8192;   // one read of the printed file
inline constexpr std::size_t kPrintDrawSize = 8192;   // characters waiting to be drawn
inline constexpr std::size_t kItemTextLimit = 8192;

inline constexpr std::int32_t kJobOpen = 1;
inline constexpr std::int32_t kJobClosed = 2;

// The working state of one job; everything starts at zero, the countdowns idle (-1).
struct PrintJob {
    std::unique_ptr<PrintDevice> device;
    bool documentStarted = false;
    PrintFontMetrics metrics;
    std::int32_t lineHeight = 0;
    std::int32_t tabWidth = 0;
    std::int32_t pageNumber = 0; // headings put in so far; the first page is 1
    std::int32_t marginWidth = 0;
    std::int32_t pageWidth = 0;
    std::int32_t pageHeight = 0;
    std::int32_t x = 0; // the next character's baseline, from the bottom left
    std::int32_t y = 0;
    platform::File file;
    bool pendingChar = false; // current is drawn at the start of the next line (a wrap)
    std::array<std::int32_t, 256> widths{}; // one per byte value, as code page 850 shows it
    std::unordered_map<char32_t, std::int32_t> wideWidths; // other characters met so far
    std::array<std::uint8_t, kPrintInputSize> input{};
    std::size_t position = 0;
    std::size_t length = 0;
    std::size_t lastHeadingPos = 0;
    std::size_t headingLength = 0;
    PrintChar current;
    PrintChar next;
    PrintChar previous; // the character laid out before current
    bool firstChunk = false;
    bool failed = false;
    bool closeFile = false;
    bool cancelled = false; // stopped from outside: the document is dropped without a message
    bool closed = false;
    std::int32_t wrapCountdown = -1;
    std::int32_t pageEndCountdown = -1;
    std::int32_t result = 0;
    bool stop = false;
    // Characters waiting to be drawn, side by side from (drawX, drawY); drawEnd is where the
    // next one would follow on.
    std::u32string draw;
    std::int32_t drawX = 0;
    std::int32_t drawY = 0;
    std::int32_t drawEnd = 0;
    // Pages ended but not begun on the device yet: a page is only begun for something to
    // draw, so text that ends at the foot of a page leaves no empty page behind.
    std::int32_t pendingPages = 0;
    // The start of a UTF-8 sequence cut off by the end of the last read.
    std::array<std::uint8_t, 4> carry{};
    std::size_t carryLength = 0;
    bool endOfFile = false;
};

struct PrintRequest {
    std::uint32_t fontSelection = 0;
    std::string documentName;   // the file (mode 111), the job's name, the heading's 2nd line
    std::string faceName;       // "Courier" when empty
    std::string queueName;      // empty: the system's default queue
    std::string spoolerParams;  // passed with the job
    std::string heading;        // first line of every page heading; empty: no heading
    std::string itemText;       // the item of a mode 333 request, at most 8192
    std::string errorText;      // the composed error message
    std::int32_t pointSize = 0; // whole points, or 16.16 with useFontAttrs; 12 when 0
    std::int32_t copies = 0;    // 1 when 0
    std::int32_t mode = 0;
    std::int32_t leftMargin = 0;   // blanks
    std::int32_t tabExpansion = 0; // average character widths; 0: tabs do nothing
    std::int32_t useFontAttrs = 0;
    std::int32_t ownThread = 0;
    std::int32_t state = 0; // kJobOpen, kJobClosed
    FontAttrs fontAttrs;
    PrintPageSetup pageSetup; // the printer dialog's Setup
    std::string pdfFileName;  // where the PDF file queue writes
    PrintJob job;
};

class MessageService;

// A request from the printer settings: queue, font, heading, margin, tabs, document name, page
// setup; one copy, no spooler parameters. nullptr, with the memory message shown, when it
// cannot be allocated.
std::unique_ptr<PrintRequest> BuildPrintRequest(const PrintSettings& settings,
                                                MessageService& messages);

} // namespace qob
