// The recording printer device and the print test files.
#include "tools/support/print_fixture.h"

#include "platform/drive_table.h"
#include "tools/print_text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace qob::testing {

// Plays the printer for print jobs and keeps what they did, so that a test can compare calls, runs
// and pages. The factory makes devices that share one DeviceLog, which locks its mutex around each
// access because job and test use it from different threads. "Start" sets the page to 1 and
// "NewPage" raises it, and each run is stamped with the page current at that moment. PageLines
// turns the runs back into text, Gate holds a job at a chosen point, and PrintFiles supplies the
// files to print.
void DeviceLog::Call(const std::string& name) {
    std::lock_guard lock(mutex_);
    calls_.push_back(name);
    if (name == "Start") page_ = 1;
    if (name == "NewPage") ++page_;
}

void DeviceLog::Run(DrawnRun run) {
    std::lock_guard lock(mutex_);
    run.page = page_;
    runs_.push_back(std::move(run));
}

// Stores one of the two: with a font only the font is kept, so the empty document that SelectFont
// passes does not overwrite the one from Open.
void DeviceLog::Document(const PrintDocument& document, const PrintFontRequest* font) {
    std::lock_guard lock(mutex_);
    if (font)
        font_ = *font;
    else
        document_ = document;
}

// Returns a copy made under the lock, so the caller can walk it while the job goes on adding
// calls.
std::vector<std::string> DeviceLog::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}
std::vector<DrawnRun> DeviceLog::Runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
}
PrintDocument DeviceLog::LastDocument() const {
    std::lock_guard lock(mutex_);
    return document_;
}
PrintFontRequest DeviceLog::LastFont() const {
    std::lock_guard lock(mutex_);
    return font_;
}
// Compares whole entries: a queue query is found as "QueryQueue LPT1Q", not as "QueryQueue".
bool DeviceLog::Called(const std::string& name) const {
    std::lock_guard lock(mutex_);
    return std::find(calls_.begin(), calls_.end(), name) != calls_.end();
}
int DeviceLog::Pages() const {
    std::lock_guard lock(mutex_);
    return page_;
}

class RecordingPrintDevice : public PrintDevice {
public:
    RecordingPrintDevice(DeviceConfig config, std::shared_ptr<DeviceLog> log)
        : config_(std::move(config)), log_(std::move(log)) {}
    ~RecordingPrintDevice() override { log_->Call("Destroyed"); }

    std::string DefaultQueue(DeviceResult& result) override {
        log_->Call("DefaultQueue");
        if (Failing(DeviceStep::DefaultQueue)) {
            result = config_.failure;
            return {};
        }
        return config_.defaultQueue;
    }
    DeviceResult QueryQueue(const std::string& queueName) override {
        log_->Call("QueryQueue " + queueName);
        return Answer(DeviceStep::QueryQueue);
    }
    DeviceResult Open(const PrintDocument& document) override {
        log_->Call("Open");
        log_->Document(document, nullptr);
        return Answer(DeviceStep::Open);
    }
    DeviceResult StartDocument() override {
        // A failing start is not logged, so the page number does not change; the other logged
        // steps that can fail are logged before they do.
        if (Failing(DeviceStep::Start)) return config_.failure;
        log_->Call("Start");
        return {};
    }
    DeviceResult PageSize(std::int32_t& width, std::int32_t& height) override {
        width = config_.pageWidth;
        height = config_.pageHeight;
        return Answer(DeviceStep::PageSize);
    }
    DeviceResult SelectFont(const PrintFontRequest& font, PrintFontMetrics& metrics,
                            bool& exactMatch) override {
        log_->Document({}, &font);
        metrics.maxBaselineExt = config_.maxBaselineExt;
        metrics.externalLeading = config_.externalLeading;
        metrics.averageCharWidth = config_.averageCharWidth;
        // Taken before the failAt test, so an inexact font gives Fail(0) even when the Font step
        // is set to fail. On the other path exactMatch keeps the caller's value.
        if (config_.inexactFont) {
            exactMatch = false;
            return DeviceResult::Fail(0);
        }
        return Answer(DeviceStep::Font);
    }
    std::int32_t CharWidth(char32_t code) override {
        auto it = config_.widths.find(code);
        return it != config_.widths.end() ? it->second : config_.charWidth;
    }
    DeviceResult DrawRun(std::int32_t x, std::int32_t y, std::u32string_view text) override {
        // Runs without the log's lock held, so a test can read the log while it holds the job
        // here. It is called for a draw that then fails as well.
        if (config_.onDraw) config_.onDraw();
        if (Failing(DeviceStep::Draw)) return config_.failure;
        // The 0 is only a placeholder; DeviceLog::Run puts in the current page.
        log_->Run({0, x, y, std::u32string(text)});
        return {};
    }
    DeviceResult NewPage() override {
        log_->Call("NewPage");
        return {};
    }
    DeviceResult EndDocument() override {
        log_->Call("End");
        return Answer(DeviceStep::End);
    }
    void AbortDocument() override { log_->Call("Abort"); }

private:
    bool Failing(DeviceStep step) const { return config_.failAt == step; }
    DeviceResult Answer(DeviceStep step) const {
        return Failing(step) ? config_.failure : DeviceResult::Ok();
    }

    DeviceConfig config_;
    std::shared_ptr<DeviceLog> log_;
};

PrintDeviceFactory RecordingDevices(DeviceConfig config, std::shared_ptr<DeviceLog> log) {
    // Each device gets its own copy of the config, while all of them write to the one log.
    return [config, log]() -> std::unique_ptr<PrintDevice> {
        return std::make_unique<RecordingPrintDevice>(config, log);
    };
}

std::string Utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        char buffer[4];
        std::size_t n = 0;
        AppendUtf8(c, buffer, n);
        out.append(buffer, n);
    }
    return out;
}

std::vector<std::vector<std::string>> PageLines(const std::vector<DrawnRun>& runs,
                                                const DeviceConfig& config, int pages) {
    const std::int32_t lineHeight = config.maxBaselineExt + config.externalLeading;
    const std::int32_t top = config.pageHeight - lineHeight;
    std::vector<std::vector<std::u32string>> grid(static_cast<std::size_t>(pages));
    for (const DrawnRun& run : runs) {
        if (run.page < 1 || run.page > pages) throw std::runtime_error("run off the pages");
        auto& page = grid[static_cast<std::size_t>(run.page - 1)];
        const std::size_t line = static_cast<std::size_t>((top - run.y) / lineHeight);
        if (page.size() <= line) page.resize(line + 1);
        // Each character takes one column whatever its own width: a run at x 300 with charWidth
        // 100 starts at column 3. Gaps are filled with blanks, and a later run overwrites an
        // earlier one in the same cells.
        std::size_t column = static_cast<std::size_t>(run.x / config.charWidth);
        for (char32_t c : run.text) {
            std::u32string& text = page[line];
            if (text.size() <= column) text.resize(column + 1, U' ');
            text[column++] = c;
        }
    }
    std::vector<std::vector<std::string>> result;
    for (auto& page : grid) {
        std::vector<std::string> lines;
        for (auto& line : page) {
            while (!line.empty() && line.back() == U' ')
                line.pop_back();
            lines.push_back(Utf8(line));
        }
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        result.push_back(std::move(lines));
    }
    return result;
}

// Both flags stay set once set, so a job that arrives after Open passes straight through, and
// WaitArrived returns at once if the job came first. Job and test wait on the same condition
// variable, hence notify_all.
void Gate::Arrive() {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
}

void Gate::WaitArrived() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrived_; });
}

void Gate::Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
}

PrintFiles::PrintFiles() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qob-print-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary directory");
    root_ = std::filesystem::canonical(pattern).string();
    if (!platform::MapDrive('P', root_)) throw std::runtime_error("cannot map P:");
}

PrintFiles::~PrintFiles() {
    platform::UnmapDrive('P');
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string PrintFiles::Write(const std::string& name, const std::string& contents) const {
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before the path is returned.
    std::ofstream(HostPath(name), std::ios::binary) << contents;
    return DosPath(name);
}

} // namespace qob::testing
