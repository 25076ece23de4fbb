// Print requests built from the printer settings.
#include "tools/print_request.h"

#include "system/message_service.h"

#include <cstdio>
#include <new>

namespace qob {

// Copies the printer settings into a new request that the caller owns. Fields not set here keep
// their defaults; mode stays 0, which is none of the defined modes, so the caller has to choose
// one.
std::unique_ptr<PrintRequest> BuildPrintRequest(const PrintSettings& settings,
                                                MessageService& messages) {
    // The nothrow form gives null when the request cannot be allocated, which is what the check
    // below relies on.
    std::unique_ptr<PrintRequest> request(new (std::nothrow) PrintRequest);
    if (!request) {
        char text[128];
        std::snprintf(text, sizeof text, "Not enough memory. Request was %i bytes. Rc: %i",
                      static_cast<int>(sizeof(PrintRequest)),
                      static_cast<int>(platform::ERROR_NOT_ENOUGH_MEMORY));
        ShowError(messages, text);
        return nullptr;
    }
    PrintRequest& r = *request;
    r.queueName = settings.queueName;
    r.pointSize = settings.pointSize;
    // Only the value 1 selects the face name; any other value takes the font attributes. The
    // description not chosen keeps its defaults, and useFontAttrs records which one counts.
    if (settings.useFaceName == 1) {
        r.faceName = settings.faceName;
        r.fontSelection = settings.fontSelection;
        r.useFontAttrs = 0;
    } else {
        r.fontAttrs = settings.fontAttrs;
        r.useFontAttrs = 1;
    }
    r.copies = 1;
    r.heading = settings.heading;
    r.leftMargin = settings.leftMargin;
    r.tabExpansion = settings.tabExpansion;
    r.documentName = settings.documentName;
    r.pageSetup = settings.pageSetup;
    r.pdfFileName = settings.pdfFileName;
    return request;
}

} // namespace qob
