// The search path history: storing needs one selected drive, no duplicates, at most 100.
#include "search/search_path_history.h"

#include <gtest/gtest.h>

#include "system/message_service.h"

namespace qob {
namespace {

// One history and one drive list serve the whole test, so each step builds on the last: the
// refused stores come first and must leave the history empty for the later lists to match.
TEST(SearchPathHistory, StoreAndPick) {
    RecordingMessageService messages;
    SearchPathHistory history;
    DriveList drives;
    drives.SetDrives("CDE");
    history.StoreSearchPath("OS2", drives, messages);
    drives.SetSelected(0, true);
    drives.SetSelected(1, true);
    history.StoreSearchPath("OS2", drives, messages);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "You didn't specify a drive to search on. The searchpath will be stored if you "
                  "select a drive from the drives listbox.",
                  "You selected more then one drive in the drives listbox. The searchpath will be "
                  "stored if you select one drive from the drives listbox."}));
    EXPECT_TRUE(history.Entries().empty());

    // The stores above were refused for no drive and then for two. This entry leaves D as the
    // single selected drive, which gives the stored paths their "D:\" prefix.
    drives.SelectDrive("[-D-]");
    // An empty path adds nothing and gives no entry in the expected list.
    history.StoreSearchPath("", drives, messages);
    history.StoreSearchPath("OS2\\DLL", drives, messages);
    history.StoreSearchPath("BIN", drives, messages);
    // Storing a known path again neither doubles it nor moves it: BIN, stored later, stays in
    // front.
    history.StoreSearchPath("OS2\\DLL", drives, messages);
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{"D:\\BIN", "D:\\OS2\\DLL"}));
    for (int k = 0; k < 120; ++k)
        history.StoreSearchPath("P" + std::to_string(k), drives, messages);
    // The 2 entries above and 120 new ones make 122, of which 100 remain, with the last one stored
    // in front.
    EXPECT_EQ(history.Entries().size(), 100u);
    EXPECT_EQ(history.Entries().front(), "D:\\P119");

    // Picking splits the entry: the drive part moves the selection from D to E, the rest is
    // returned without its leading backslash.
    EXPECT_EQ(PickSearchPath("E:\\TOOLS\\X", drives), "TOOLS\\X");
    EXPECT_EQ(drives.SelectedCount(), 1);
    EXPECT_EQ(drives.LetterAt(drives.NextSelectedDrive(-1)), 'E');
}

} // namespace
} // namespace qob
