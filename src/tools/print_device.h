// The printer as the print engine sees it: a queue to open a document on, a page measured in
// twips (1/1440 inch) with the origin at the bottom left of the printable area, a font with its
// metrics and character widths, runs of characters drawn at a baseline position, and new pages.
// The window layer implements it over the host's printing; tests record what is drawn.
#pragma once

#include "platform/return_codes.h"
#include "shell/client_data_records.h"
#include "shell/settings_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qob {

// The answer of a device call: ok, or the codes the error message shows.
struct DeviceResult {
    bool ok = true;
    platform::ReturnCode rc = 0; // a spooler or file system return code, 0 when none
    std::uint32_t lastError = 0; // the windowing system's last error, 0 when none

    static DeviceResult Ok() { return {}; }
    static DeviceResult Fail(platform::ReturnCode rc, std::uint32_t lastError = 0) {
        return {false, rc, lastError};
    }
};

// What the device opens: a document on a queue.
struct PrintDocument {
    std::string queueName;    // never empty: the engine has asked for the default before
    std::string documentName; // the spooler's name of the job
    std::string spoolerParams;
    std::int32_t copies = 1;
    PrintPageSetup pageSetup; // from the printer dialog's Setup; unset: the printer's defaults
    std::string pdfFileName;  // where the PDF file queue writes
};

// The font of a job: by face name and size, or by the attributes the font dialog chose.
struct PrintFontRequest {
    bool byAttrs = false;
    std::string faceName;        // byAttrs false
    std::uint32_t selection = 0; // byAttrs false: bold, italic ... flags of the face
    FontAttrs attrs;             // byAttrs true
    std::int32_t points = 12;    // the character box, whole points
};

// Metrics of the selected font, in twips.
struct PrintFontMetrics {
    std::int32_t maxBaselineExt = 0;
    std::int32_t externalLeading = 0;
    std::int32_t averageCharWidth = 0;
};

class PrintDevice {
public:
    virtual ~PrintDevice() = default;

    // The system's default queue; empty when none is defined, result telling why.
    virtual std::string DefaultQueue(DeviceResult& result) = 0;
    // Whether the queue exists and the spooler that serves it runs.
    virtual DeviceResult QueryQueue(const std::string& queueName) = 0;
    // Opens the queue's printer for the document.
    virtual DeviceResult Open(const PrintDocument& document) = 0;
    // Starts the document; the first page begins.
    virtual DeviceResult StartDocument() = 0;
    // The printable area, in twips.
    virtual DeviceResult PageSize(std::int32_t& width, std::int32_t& height) = 0;
    // Selects the font. An inexact match fails with exactMatch false.
    virtual DeviceResult SelectFont(const PrintFontRequest& font, PrintFontMetrics& metrics,
                                    bool& exactMatch) = 0;
    // The advance of one character of the selected font, in twips.
    virtual std::int32_t CharWidth(char32_t code) = 0;
    // Draws characters side by side from the baseline point (x, y), each advanced by its
    // CharWidth.
    virtual DeviceResult DrawRun(std::int32_t x, std::int32_t y, std::u32string_view text) = 0;
    // Ends the page and begins the next one.
    virtual DeviceResult NewPage() = 0;
    // Ends the document and hands it to the spooler.
    virtual DeviceResult EndDocument() = 0;
    // Drops the document: nothing reaches the spooler.
    virtual void AbortDocument() = 0;
};

// Makes the device of one job; nullptr when the printing system cannot be reached at all.
using PrintDeviceFactory = std::function<std::unique_ptr<PrintDevice>()>;

} // namespace qob
