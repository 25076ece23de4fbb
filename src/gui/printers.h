// The printer queues users print to: the CUPS queues (through Qt's printer support and the CUPS
// client library) and one queue of QOB's own that writes a PDF file. Also whether the spooler
// runs at all, and the devices the print engine draws on.
#pragma once

#include "platform/return_codes.h"
#include "tools/print_device.h"

#include <string>
#include <string_view>
#include <vector>

namespace qob {

// The queue that writes the job as a PDF file (the path comes with the job, see
// PrintSettings::pdfFileName).
inline constexpr std::string_view kPdfQueueName = "PDF file (QOB)";

struct PrinterQueue {
    std::string name;        // the queue's name, as jobs name it
    std::string description; // what the user sees
    bool isDefault = false;
    bool pdfFile = false;
};

// The CUPS queues in the spooler's order, then the PDF file queue. rc (when given) becomes
// 2161 when the spooler cannot be reached (the list then holds the PDF file queue alone).
std::vector<PrinterQueue> ListPrinterQueues(platform::ReturnCode* rc = nullptr);

// The spooler's default queue; empty when none is defined (rc 2161 when the spooler does not
// run, else 0).
std::string DefaultPrinterQueue(platform::ReturnCode& rc);

// Whether the CUPS server the client library would use accepts connections: CUPS_SERVER, then
// ServerName of ~/.cups/client.conf and /etc/cups/client.conf, then the local socket and
// localhost:631.
bool SpoolerRunning();

// Where the PDF file queue writes when the settings name no file: qob-print.pdf in the home
// directory.
std::string DefaultPdfFileName();

// Devices over QPrinter and QPainter, one per job; painting happens on the job's thread, the
// printer itself is set up on the main thread when one runs.
PrintDeviceFactory QtPrintDevices();

} // namespace qob
