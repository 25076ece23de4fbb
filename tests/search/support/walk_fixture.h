// A search over a real temporary tree: the tree is made under a fresh directory, drives are
// mapped to parts of it, and the search runs with every record at its default.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search_setup.h"
#include "system/message_service.h"

namespace qob::testing {

using Lines = std::vector<std::string>;

class WalkFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Paths relative to the tree's root.
    std::string Host(const std::string& relative) const { return root_ + "/" + relative; }
    void MakeDir(const std::string& relative);
    // A file of size bytes with its last write and access at year-month-day 12:00:00.
    void MakeFile(const std::string& relative, size_t size, int year = 2020, int month = 1,
                  int day = 1);
    void MapDrive(char letter, const std::string& relative);
    // Selects every mapped drive (in letter order) in the drive list.
    void SelectDrives(const std::string& letters);

    // Runs the search driver (or the directory-name search) and returns every line after the
    // three title lines.
    Lines Run();
    Lines RunDirectories();

    RecordingMessageService messages;
    SearchSetup setup{messages};

private:
    std::string root_;
};

// The lines a command prints, one per element (for cross-checks with find).
Lines CommandLines(const std::string& command);

} // namespace qob::testing
