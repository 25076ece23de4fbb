// A fresh temporary directory mapped as drive C: for one test, the national settings and the
// clock fixed, and a result list to fill; everything is put back however the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scoped_seam.h"
#include "search/result_list.h"
#include "search/stop_flags.h"
#include "system/message_service.h"
#include "system/national_formats.h"
#include "system/window_services.h"

namespace qob::testing {

class BatchFixture : public ::testing::Test {
protected:
    BatchFixture();
    ~BatchFixture() override;

    // Host paths below the directory.
    std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    // The lines into the result list (result region), under the result kind given.
    void FillList(const std::vector<std::string>& lines, std::string_view kind = "Files");
    // The lines of a file under tests/data/command.
    static std::vector<std::string> DataLines(const std::string& name);
    static std::string DataFile(const std::string& name);

    // The moment every stamp shows: 7 March 2024, 09:05:02.04 (day-month-year, "." and ":").
    static ClockTime FixedClock();

    RecordingMessageService messages;
    RecordingWindowServices windows;
    StopFlags stops;
    ResultList list{stops, messages};

private:
    std::string root_;
    ScopeExit restoreDrives_;
    ScopeExit restoreNational_;
    ScopeExit restoreClock_;
};

// The lines of a text split at CR LF (the last, empty piece after the final CR LF dropped).
std::vector<std::string> CrLfLines(const std::string& text);

} // namespace qob::testing
