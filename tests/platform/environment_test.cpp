// The environment scan in DOS form and the path search.
#include "platform/environment.h"

#include "platform/drive_table.h"
#include "platform/support/process_state.h"
#include "platform/support/temp_tree.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace qob::platform {
namespace {

// Checks how environment values are read in DOS form and how a file is found along a list of
// directories. Both depend on the drive mappings, since an absolute host path gets its letter from
// the root that contains it. Conversion is tested on plain strings first, then through real
// variables that exist for one block at a time. The search takes its list directly or from a
// variable, and returns the name as spelled on disk.
TEST(Environment, PathListsReadInDosForm) {
    testing::TempTree tree;
    tree.MapAsDrive('D');
    ASSERT_TRUE(MapDrive('C', "/"));
    // One absolute part is enough to make the value a path list: its colons become semicolons, and
    // relative parts beside it keep their text. Empty parts are kept too, so /usr/bin::/bin still
    // has three parts after conversion.
    struct Case {
        std::string host;
        std::string dos;
    } cases[] = {
        {"/usr/bin:.:/bin", "C:\\usr\\bin;.;C:\\bin"},
        {"/home/user", "C:\\home\\user"},
        {tree.Root() + "/tools:relative", "D:\\tools;relative"},
        {"en_US.UTF-8", "en_US.UTF-8"},
        {"a:b", "a:b"},                             // no absolute part
        {"http://proxy:8080", "http://proxy:8080"}, // a URL, not a path list
        {"/usr/bin::/bin", "C:\\usr\\bin;;C:\\bin"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HostValueToDos(c.host), c.dos) << c.host;

    std::string value;
    {
        const auto variable = testing::SetEnvironmentForScope("QOB_TEST_PATH", "/usr/bin:/bin");
        ASSERT_EQ(ScanEnv("QOB_TEST_PATH", value), NO_ERROR);
        EXPECT_EQ(value, "C:\\usr\\bin;C:\\bin");
        ASSERT_EQ(ScanEnv("qob_test_path", value), NO_ERROR); // case-insensitive fallback
        EXPECT_EQ(value, "C:\\usr\\bin;C:\\bin");
    }
    // The variable was removed at the end of the block, and an empty name gets the same answer as
    // an unknown one.
    EXPECT_EQ(ScanEnv("QOB_TEST_PATH", value), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(ScanEnv("", value), ERROR_ENVVAR_NOT_FOUND);
}

TEST(Environment, SearchPathFindsTheFirstDirectoryHoldingTheName) {
    testing::TempTree tree;
    tree.MakeDir("One");
    tree.MakeDir("Two");
    tree.MakeDir("Two/QOB.HLP"); // a directory of that name does not count
    tree.MakeDir("Three");
    tree.WriteFile("Three/Qob.hlp", "help");
    tree.WriteFile("One/other.txt", "");
    tree.WriteFile("here.txt", "");
    tree.MapAsDrive('D');

    std::string found;
    // One has no such name, the empty part does not stop the search, Two has a directory of that
    // name, and Three matches in another case. The backslash at the end of the list is not doubled
    // in the result.
    ASSERT_EQ(SearchPath(SEARCH_PATH, "D:\\One;;D:\\Two;D:\\Three\\", "QOB.HLP", found), NO_ERROR);
    EXPECT_EQ(found, "D:\\Three\\Qob.hlp");
    EXPECT_EQ(SearchPath(SEARCH_PATH, "D:\\One;D:\\Two", "QOB.HLP", found), ERROR_FILE_NOT_FOUND);
    // A bare drive stands for its current directory.
    ASSERT_EQ(SearchPath(SEARCH_PATH, "C:;D:", "HERE.TXT", found), NO_ERROR);
    EXPECT_EQ(found, "D:\\here.txt");
    // The file is not in One, so it can be found through the current directory alone.
    ASSERT_EQ(SearchPath(SEARCH_CUR_DIRECTORY, "D:\\One", "here.txt", found), NO_ERROR);
    EXPECT_EQ(found, "D:\\here.txt");

    {
        // The list is written in host form, with a colon between its parts, so the search has to
        // use the converted value of the variable.
        const std::string list = tree.Root() + "/One:" + tree.Root() + "/Three";
        const auto variable = testing::SetEnvironmentForScope("QOB_TEST_HELP", list.c_str());
        ASSERT_EQ(SearchPath(SEARCH_ENVIRONMENT, "QOB_TEST_HELP", "qob.hlp", found), NO_ERROR);
        EXPECT_EQ(found, "D:\\Three\\Qob.hlp");
    }
    // A missing variable has its own code, which differs from a list that was searched without
    // success.
    EXPECT_EQ(SearchPath(SEARCH_ENVIRONMENT, "QOB_TEST_HELP", "qob.hlp", found),
              ERROR_ENVVAR_NOT_FOUND);
}

} // namespace
} // namespace qob::platform
