// Searches over a real temporary tree with the found-file tools attached: the tree is made
// under a fresh directory mapped as drive C:, and a search runs with the duplicate and the
// extremes search composed as the main window composes them.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "search/content_search_sinks.h"
#include "search/search_setup.h"
#include "shell/client_data_records.h"
#include "system/message_service.h"
#include "tools/duplicate_search.h"
#include "tools/extremes_search.h"

namespace qob::testing {

using Lines = std::vector<std::string>;

// The main window as a search sees it, recording the status lines and counter labels.
class RecordingSearchWindow : public SearchWindow {
public:
    void SetCounterLabels(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view d) override;
    void SetStatusLine(int line, std::string_view text) override;

    std::vector<Lines> labels;
    std::vector<std::pair<int, std::string>> statusLines;
};

class FoundToolsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
    // A file with these bytes (directories on the way are made); its last write and access at
    // the given time when one is given.
    void Write(const std::string& relative, const std::string& bytes, std::time_t when = 0);
    void MakeDir(const std::string& relative);
    // Removes everything in the tree (its root stays, mapped as C:).
    void ClearTree();

    // Runs the search driver over drive C: with the tools attached; the lines of the result
    // region (after the report) and of the report.
    Lines Run();
    Lines ReportLines() const;

    RecordingMessageService messages;
    RecordingSearchWindow window;
    SearchSetup setup{messages};
    DuplicateSearchState dups;
    ComparedFileOpener* opener = nullptr; // null: the host's files
    ContentSearchSinks content;

private:
    std::string root_;
};

} // namespace qob::testing
