// The print engine's device over QPrinter and QPainter: the engine's twips mapped to the
// printer's device units with y measured from the bottom, fonts from the host's font database
// with stand-ins for the program's faces. The job is drawn into a file of its own first: the
// PDF file queue then moves it into place, a CUPS queue receives it as one job, and a dropped
// document leaves nothing behind in either.
#pragma once

#include "tools/print_device.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <memory>
#include <optional>
#include <string>

namespace qob {

// The page setup of a printer as the printer dialog's Setup leaves it (QPageSetupDialog or
// QPrintDialog on the chosen queue), and back onto a printer for a job.
PrintPageSetup PageSetupFromPrinter(const QPrinter& printer, const std::string& queueName);
void ApplyPageSetup(QPrinter& printer, const PrintPageSetup& setup);

class QtPrintDevice : public PrintDevice {
public:
    QtPrintDevice() = default;
    ~QtPrintDevice() override;

    std::string DefaultQueue(DeviceResult& result) override;
    DeviceResult QueryQueue(const std::string& queueName) override;
    DeviceResult Open(const PrintDocument& document) override;
    DeviceResult StartDocument() override;
    DeviceResult PageSize(std::int32_t& width, std::int32_t& height) override;
    DeviceResult SelectFont(const PrintFontRequest& font, PrintFontMetrics& metrics,
                            bool& exactMatch) override;
    std::int32_t CharWidth(char32_t code) override;
    DeviceResult DrawRun(std::int32_t x, std::int32_t y, std::u32string_view text) override;
    DeviceResult NewPage() override;
    DeviceResult EndDocument() override;
    void AbortDocument() override;

private:
    void RemoveDraft();

    PrintDocument document_;
    bool pdfFile_ = false;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::optional<QFontMetricsF> metrics_;
    std::string draftPath_; // the file the job is drawn into
    double scale_ = 1;      // device units per twip
    double pageHeight_ = 0; // device units
};

} // namespace qob
