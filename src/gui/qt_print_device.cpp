// Printing on QPrinter: the printer set up for the queue, the job drawn into a draft file, then
// moved into place (PDF file queue) or handed to CUPS as one job.
#include "gui/qt_print_device.h"

#include "gui/cups_jobs.h"
#include "gui/main_thread_call.h"
#include "gui/printers.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinterInfo>
#include <QStringList>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qob {
namespace {

// Draws a print job into a draft file with QPrinter and QPainter, then renames the draft to the
// PDF file or submits it to CUPS. The order is Open, StartDocument, the font, text and page calls,
// then EndDocument or AbortDocument. Open makes the draft and the printer, StartDocument the
// painter and scale_. Callers work in twips, 1440 to the inch, with heights measured up from the
// bottom of the printable area; scale_ turns them into printer dots. draftPath_ names the draft
// while there is one to delete, for RemoveDraft to use.
constexpr std::uint32_t kInvalidDeviceContext = 0x207C;
constexpr std::uint32_t kJobAborted = 0x4008;

// Hands fn to the main thread when called from another one and returns its value; if that yields
// none, fn runs on the calling thread.
template <class T> T OnMainThread(const std::function<T()>& fn) {
    if (!IsMainThread()) {
        if (std::optional<T> result = CallOnMainThread(fn)) return *result;
    }
    return fn();
}

// The host family for a face: the face itself, else the stand-ins of the program's faces.
QString MatchFamily(const std::string& face) {
    const QString name = QString::fromStdString(face);
    QStringList wanted{name};
    const QString lower = name.toLower();
    if (lower == "courier" || lower == "system monospaced" || lower == "system vio")
        wanted << "Courier"
               << "Courier New"
               << "Nimbus Mono PS"
               << "Nimbus Mono"
               << "Liberation Mono"
               << "DejaVu Sans Mono";
    else if (lower == "helv" || lower == "helvetica")
        wanted << "Helvetica"
               << "Nimbus Sans"
               << "Liberation Sans"
               << "DejaVu Sans";
    else if (lower == "tms rmn" || lower == "times new roman")
        wanted << "Times New Roman"
               << "Nimbus Roman"
               << "Liberation Serif"
               << "DejaVu Serif";
    else if (lower == "system proportional")
        wanted << "DejaVu Sans"
               << "Liberation Sans";
    const QStringList families = QFontDatabase::families();
    // The order of wanted is the order of preference: "Helv" tries itself, then Helvetica, Nimbus
    // Sans and the rest. The name comes back as the font database spells it.
    for (const QString& family : wanted) {
        for (const QString& present : families)
            if (present.compare(family, Qt::CaseInsensitive) == 0) return present;
    }
    return {};
}

// The size id goes before the measurements, which serve when the id is empty or unknown.
// FuzzyMatch lets them find a standard size, so 210 x 297 mm becomes A4. With neither, the result
// is an invalid size, and ApplyPageSetup keeps the printer's own.
QPageSize PageSizeOf(const PrintPageSetup& setup) {
    if (!setup.pageSizeId.empty()) {
        const QString key = QString::fromStdString(setup.pageSizeId);
        for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
            const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
            if (QPageSize::key(sizeId).compare(key, Qt::CaseInsensitive) == 0)
                return QPageSize(sizeId);
        }
    }
    if (setup.widthMm > 0 && setup.heightMm > 0)
        return QPageSize(QSizeF(setup.widthMm, setup.heightMm), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return {};
}

// The process's file creation mask, read without changing it (umask() would, for every thread).
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The value is octal: "Umask:" followed by 0022 gives 022, and a new file then gets 0666 &
    // ~022 = 0644.
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    // The usual mask, for when the status file cannot be read or has no such line.
    return 022;
}

// A new empty file from a mkstemp pattern, with the permissions of the file it will replace
// (a new one's as any new file gets); the code of the failure, else 0.
platform::ReturnCode MakeDraft(std::string& pattern, const std::string& replaces) {
    // mkstemp writes the name it chose back into pattern, which is how the caller learns the
    // draft's path.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return platform::ReturnCodeFromErrno(errno, platform::Operation::Create);
    struct stat st {};
    // mkstemp makes the file accessible to its owner alone. That is kept when replaces is empty,
    // as for a CUPS draft, but a PDF file needs the permissions users expect of it.
    if (!replaces.empty() && stat(replaces.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
    } else if (!replaces.empty()) {
        fchmod(fd, 0666 & ~ProcessUmask());
    }
    close(fd);
    return 0;
}

} // namespace

void ApplyPageSetup(QPrinter& printer, const PrintPageSetup& setup) {
    // This is a copy; nothing reaches the printer before setPageLayout below.
    QPageLayout layout = printer.pageLayout();
    if (const QPageSize size = PageSizeOf(setup); size.isValid()) layout.setPageSize(size);
    layout.setOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The margins count only as a set: one negative value leaves all four as the printer has them.
    if (setup.marginLeftMm >= 0 && setup.marginTopMm >= 0 && setup.marginRightMm >= 0 &&
        setup.marginBottomMm >= 0) {
        // setMargins reads its numbers in the layout's current unit. Were that points, a margin of
        // 20 mm would shrink to 20 points, about 7 mm.
        layout.setUnits(QPageLayout::Millimeter);
        layout.setMargins(QMarginsF(setup.marginLeftMm, setup.marginTopMm, setup.marginRightMm,
                                    setup.marginBottomMm));
    }
    printer.setPageLayout(layout);
    printer.setDuplex(setup.duplex == 1   ? QPrinter::DuplexLongSide
                      : setup.duplex == 2 ? QPrinter::DuplexShortSide
                                          : QPrinter::DuplexNone);
    printer.setColorMode(setup.colour ? QPrinter::Color : QPrinter::GrayScale);
}

// The reverse of ApplyPageSetup, with the same codes for duplex: 1 long side, 2 short side, 0
// none.
PrintPageSetup PageSetupFromPrinter(const QPrinter& printer, const std::string& queueName) {
    const QPageLayout layout = printer.pageLayout();
    PrintPageSetup setup;
    setup.set = true;
    // Open compares this name with the job's queue before it applies the setup.
    setup.printerName = queueName;
    const QPageSize size = layout.pageSize();
    // A custom size is stored by its measurements alone, which PageSizeOf falls back to.
    if (size.id() != QPageSize::Custom) setup.pageSizeId = size.key().toStdString();
    // Qt describes a page size in portrait, so width and height are not swapped for landscape; the
    // orientation is stored separately.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    setup.widthMm = mm.width();
    setup.heightMm = mm.height();
    setup.landscape = layout.orientation() == QPageLayout::Landscape;
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    setup.marginLeftMm = margins.left();
    setup.marginTopMm = margins.top();
    setup.marginRightMm = margins.right();
    setup.marginBottomMm = margins.bottom();
    setup.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? 1
                   : printer.duplex() == QPrinter::DuplexShortSide ? 2
                                                                   : 0;
    setup.colour = printer.colorMode() == QPrinter::Color ? 1 : 0;
    return setup;
}

QtPrintDevice::~QtPrintDevice() {
    // The painter is ended while its printer still exists, and before the draft it draws into is
    // removed.
    if (painter_ && painter_->isActive()) painter_->end();
    RemoveDraft();
}

void QtPrintDevice::RemoveDraft() {
    if (!draftPath_.empty()) unlink(draftPath_.c_str());
    // With the path cleared, a second call does nothing.
    draftPath_.clear();
}

std::string QtPrintDevice::DefaultQueue(DeviceResult& result) {
    platform::ReturnCode rc = 0;
    std::string name = DefaultPrinterQueue(rc);
    // The code is 2161 when the spooler does not run, and 0 when it runs but has no default queue.
    if (name.empty()) result = DeviceResult::Fail(rc);
    return name;
}

DeviceResult QtPrintDevice::QueryQueue(const std::string& queueName) {
    if (queueName == kPdfQueueName) return {};
    // The PDF queue needs no spooler and is answered above. For the others this check tells an
    // unreachable spooler (2161) from an unknown queue (2150).
    if (!SpoolerRunning()) return DeviceResult::Fail(2161);
    const bool known = OnMainThread<bool>(
        [&] { return !QPrinterInfo::printerInfo(QString::fromStdString(queueName)).isNull(); });
    return known ? DeviceResult::Ok() : DeviceResult::Fail(2150);
}

DeviceResult QtPrintDevice::Open(const PrintDocument& document) {
    // Kept because EndDocument still needs the queue, file name, title and copies.
    document_ = document;
    pdfFile_ = document.queueName == kPdfQueueName;
    std::string draft;
    if (pdfFile_) {
        if (document_.pdfFileName.empty()) document_.pdfFileName = DefaultPdfFileName();
        // Never write through a FIFO, a device or a directory of that name.
        struct stat st {};
        // lstat looks at the name itself, so a symbolic link is refused as well. A name that does
        // not exist yet passes.
        if (lstat(document_.pdfFileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return DeviceResult::Fail(platform::ERROR_ACCESS_DENIED);
        // The draft lies beside its target because rename cannot move a file to another file
        // system.
        draft = document_.pdfFileName + ".part-XXXXXX";
    } else {
        const char* tmp = std::getenv("TMPDIR");
        draft = std::string(tmp && *tmp ? tmp : "/tmp") + "/qob-print-XXXXXX";
    }
    if (platform::ReturnCode rc = MakeDraft(draft, pdfFile_ ? document_.pdfFileName : ""); rc != 0)
        return DeviceResult::Fail(rc);
    // Stored before the printer is set up, so that a failure below still leaves the destructor a
    // draft to remove.
    draftPath_ = draft;

    return OnMainThread<DeviceResult>([&]() -> DeviceResult {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (pdfFile_) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
        } else {
            const QString queue = QString::fromStdString(document_.queueName);
            printer_->setPrinterName(queue);
            // The name is read back to see whether Qt took it; otherwise the job would be drawn
            // for another printer.
            if (printer_->printerName() != queue) return DeviceResult::Fail(2150);
        }
        // The draft's name has no ".pdf": a CUPS printer stays a CUPS printer, drawing into it.
        printer_->setOutputFileName(QString::fromStdString(draftPath_));
        printer_->setDocName(QString::fromStdString(document_.documentName));
        // Puts the origin at the corner of the printable area, which matches the paint rectangle
        // used for sizes and heights.
        printer_->setFullPage(false);
        // A setup made for another queue is ignored; one without a printer name fits any queue.
        if (document_.pageSetup.set && (document_.pageSetup.printerName.empty() ||
                                        document_.pageSetup.printerName == document_.queueName))
            ApplyPageSetup(*printer_, document_.pageSetup);
        if (!printer_->isValid()) return DeviceResult::Fail(0, 0x2067);
        return {};
    });
}

DeviceResult QtPrintDevice::StartDocument() {
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) return DeviceResult::Fail(0, kInvalidDeviceContext);
    // Dots per twip: at 600 dpi this is 600 / 1440, about 0.4167, so 1440 twips make 600 dots.
    scale_ = printer_->resolution() / 1440.0;
    pageHeight_ = printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
    return {};
}

DeviceResult QtPrintDevice::PageSize(std::int32_t& width, std::int32_t& height) {
    const QRect area = printer_->pageLayout().paintRectPixels(printer_->resolution());
    if (area.isEmpty()) return DeviceResult::Fail(0, 0x20BA);
    width = static_cast<std::int32_t>(std::floor(area.width() / scale_));
    // Rounded down so that the reported size does not exceed the paintable area: 4961 dots at 600
    // dpi are 11906.4 twips and give 11906.
    height = static_cast<std::int32_t>(std::floor(area.height() / scale_));
    return {};
}

DeviceResult QtPrintDevice::SelectFont(const PrintFontRequest& request, PrintFontMetrics& metrics,
                                       bool& exactMatch) {
    const std::string face = request.byAttrs ? request.attrs.FaceName : request.faceName;
    const std::uint32_t selection = request.byAttrs ? request.attrs.Selection : request.selection;
    const QString family = MatchFamily(face);
    if (family.isEmpty()) {
        exactMatch = false;
        return DeviceResult::Fail(0);
    }
    QFont font(family);
    // The character box: points x 20 twips.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(request.points * 20 * scale_))));
    // CharWidth measures characters one by one; with kerning, a drawn run could differ from the
    // sum of those widths.
    font.setKerning(false);
    font.setItalic((selection & 0x0001) != 0);
    font.setUnderline((selection & 0x0002) != 0);
    font.setStrikeOut((selection & 0x0010) != 0);
    font.setBold((selection & 0x0020) != 0);
    painter_->setFont(font);
    // Measured against the printer, not the screen, so the figures are in the dots that scale_
    // converts.
    metrics_.emplace(font, printer_.get());
    metrics.maxBaselineExt =
        static_cast<std::int32_t>(std::lround((metrics_->ascent() + metrics_->descent()) / scale_));
    // A font may report negative leading, which counts as none.
    metrics.externalLeading =
        static_cast<std::int32_t>(std::lround(std::max(0.0, metrics_->leading()) / scale_));
    metrics.averageCharWidth =
        static_cast<std::int32_t>(std::lround(metrics_->averageCharWidth() / scale_));
    return {};
}

std::int32_t QtPrintDevice::CharWidth(char32_t code) {
    // No width is known before SelectFont has succeeded once.
    if (!metrics_) return 0;
    const QString text = QString::fromUcs4(&code, 1);
    return static_cast<std::int32_t>(std::lround(metrics_->horizontalAdvance(text) / scale_));
}

DeviceResult QtPrintDevice::DrawRun(std::int32_t x, std::int32_t y, std::u32string_view text) {
    if (!painter_ || !painter_->isActive()) return DeviceResult::Fail(0, 0x207F);
    // The vertical axis is turned over, as Qt counts down from the top: with a page 6600 dots high
    // at 600 dpi, y = 1440 becomes 6600 - 600 = 6000. The point is the start of the text's
    // baseline.
    painter_->drawText(QPointF(x * scale_, pageHeight_ - y * scale_),
                       QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
    return {};
}

DeviceResult QtPrintDevice::NewPage() {
    return printer_->newPage() ? DeviceResult::Ok() : DeviceResult::Fail(0, kInvalidDeviceContext);
}

DeviceResult QtPrintDevice::EndDocument() {
    // Ending the painter completes the draft, so it must succeed before the file is moved or
    // submitted.
    if (!painter_ || !painter_->end()) {
        RemoveDraft();
        return DeviceResult::Fail(0, kJobAborted);
    }
    if (pdfFile_) {
        // Replaces an earlier file of that name in one step; until then that file is untouched.
        if (rename(draftPath_.c_str(), document_.pdfFileName.c_str()) != 0) {
            // The error code is taken before RemoveDraft, whose unlink may change errno.
            const platform::ReturnCode rc =
                platform::ReturnCodeFromErrno(errno, platform::Operation::Create);
            RemoveDraft();
            return DeviceResult::Fail(rc);
        }
        // The draft now has its final name, so there is nothing left to remove.
        draftPath_.clear();
        return {};
    }
    std::vector<std::pair<std::string, std::string>> options;
    // The options are read back from the printer rather than from document_, so they describe the
    // layout the pages were drawn with.
    const QPageLayout layout = printer_->pageLayout();
    options.emplace_back("media", layout.pageSize().key().toStdString());
    if (document_.copies > 1) options.emplace_back("copies", std::to_string(document_.copies));
    const QPrinter::DuplexMode duplex = printer_->duplex();
    options.emplace_back("sides", duplex == QPrinter::DuplexLongSide    ? "two-sided-long-edge"
                                  : duplex == QPrinter::DuplexShortSide ? "two-sided-short-edge"
                                                                        : "one-sided");
    if (layout.orientation() == QPageLayout::Landscape) options.emplace_back("landscape", "");
    const CupsJobResult job =
        SubmitCupsJob(document_.queueName, draftPath_, document_.documentName, options);
    // The draft must last until SubmitCupsJob has returned; after that it goes whether or not the
    // job was accepted.
    RemoveDraft();
    if (job.jobId <= 0) return DeviceResult::Fail(job.rc, job.lastError);
    return {};
}

void QtPrintDevice::AbortDocument() {
    // Nothing is renamed or submitted here, so an existing PDF file stays as it was.
    if (painter_ && painter_->isActive()) painter_->end();
    RemoveDraft();
}

} // namespace qob
