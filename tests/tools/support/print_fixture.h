// A printer device that records what a job draws, with failures and pauses on request, and a
// temporary directory mapped as drive P: for the files the tests print.
#pragma once

#include "tools/print_device.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qob::testing {

// The steps of a job a recording device can fail at.
enum class DeviceStep { None, DefaultQueue, QueryQueue, Open, Start, PageSize, Font, Draw, End };

struct DeviceConfig {
    std::int32_t pageWidth = 6000;  // 60 columns of 100 twips
    std::int32_t pageHeight = 1600; // 8 lines of 200 twips
    std::int32_t charWidth = 100;
    std::int32_t maxBaselineExt = 180;
    std::int32_t externalLeading = 20;
    std::int32_t averageCharWidth = 100;
    std::map<char32_t, std::int32_t> widths; // characters of another width
    std::string defaultQueue = "LPT1Q";
    DeviceStep failAt = DeviceStep::None;
    DeviceResult failure = DeviceResult::Fail(0);
    bool inexactFont = false;
    // Called before each run is recorded (a test may hold the job there).
    std::function<void()> onDraw;
};

struct DrawnRun {
    int page = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::u32string text;
};

// What the devices of a factory did; shared by the test and the job's thread.
class DeviceLog {
public:
    void Call(const std::string& name);
    void Run(DrawnRun run);
    void Document(const PrintDocument& document, const PrintFontRequest* font);

    std::vector<std::string> Calls() const;
    std::vector<DrawnRun> Runs() const;
    PrintDocument LastDocument() const;
    PrintFontRequest LastFont() const;
    bool Called(const std::string& name) const;
    int Pages() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<DrawnRun> runs_;
    PrintDocument document_;
    PrintFontRequest font_;
    int page_ = 0;
    friend class RecordingPrintDevice;
};

PrintDeviceFactory RecordingDevices(DeviceConfig config, std::shared_ptr<DeviceLog> log);

// The pages as lines of text: each run placed at column x / charWidth of line
// (top - y) / lineHeight; trailing blanks dropped, empty trailing lines dropped.
std::vector<std::vector<std::string>> PageLines(const std::vector<DrawnRun>& runs,
                                                const DeviceConfig& config, int pages);

std::string Utf8(const std::u32string& text);

// A gate a job waits at until the test opens it.
class Gate {
public:
    // Called by the job: tells the test it arrived, waits until opened.
    void Arrive();
    void WaitArrived();
    void Open();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool open_ = false;
};

// A fresh directory mapped as drive P: while the object lives.
class PrintFiles {
public:
    PrintFiles();
    ~PrintFiles();
    PrintFiles(const PrintFiles&) = delete;
    PrintFiles& operator=(const PrintFiles&) = delete;

    // Writes the file and returns its DOS path ("P:\name").
    std::string Write(const std::string& name, const std::string& contents) const;
    std::string HostPath(const std::string& name) const { return root_ + "/" + name; }
    std::string DosPath(const std::string& name) const { return "P:\\" + name; }

private:
    std::string root_;
};

} // namespace qob::testing
