// Make on the engine: the checks with their texts, the overwrite question, the files written
// from a content-search and a duplicate list (byte for byte), a failed write that leaves the
// old file, and the record's defaults, Clear and the default batch file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "command/batch_maker.h"
#include "command/default_batch_file.h"
#include "command/support/batch_fixture.h"
#include "shell/profile.h"

namespace qob::testing {
namespace {

// Runs Make on a filled result list and checks the message boxes, the outcome flags and the files
// left in a host directory that stands for drive C:. The fixture holds the settings, list,
// messages and windows that RunMake passes on, so a test changes those members first and then
// calls it. State stays between runs within one test, which is why loops clear the messages and
// refill the list. The later tests run the qobsearch program through the shell, and check the
// record defaults and the default batch file against an in-memory profile.
class BatchMaker : public BatchFixture {
protected:
    // These values pass all checks, so a test that only adds a found file gets C:\QOBGEN.CMD.
    // GoogleTest builds a new fixture for each test, so changes to them don't carry over.
    BatchMaker() {
        settings.defaultDirectory = "C:\\";
        settings.fileName = "QOBGEN";
        settings.commandBefore = "copy";
    }

    MakeOutcome RunMake() { return Make(settings, list, messages, windows); }

    BatchMakerSettings settings;
};

TEST_F(BatchMaker, ChecksInOrderAndWritesNothingWhenOneFails) {
    struct Case {
        const char* label;
        const char* directory;
        const char* name;
        const char* before;
        std::vector<std::string> lines;
        MessageButton answer;
        std::vector<std::string> texts;
    };
    const std::vector<std::string> found = {"Files Matching", "C:\\A.TXT"};
    const std::string noCommand =
        "You didn't enter a command, e.g. \"copy\". This will generate a \"list\" file.";
    // Each case breaks one rule, and the last breaks two to show the order: after OK to the
    // missing command, the check for found files still runs. Cancel in the fourth case stops
    // before it. In "no found file" the indented "  C:x" does not count as a found path.
    const Case cases[] = {
        {"no name",
         "C:\\",
         "",
         "copy",
         found,
         MessageButton::Ok,
         {"Please give a filename (without extension)"}},
        {"extension",
         "C:\\",
         "X.CMD",
         "copy",
         found,
         MessageButton::Ok,
         {"Don't give an extension. QOB V7.5a does it for you."}},
        {"no drive",
         "",
         "NAME",
         "copy",
         found,
         MessageButton::Ok,
         {"Please give PATH and filename (without an extension)"}},
        {"no command, cancelled", "C:\\", "NAME", "", found, MessageButton::Cancel, {noCommand}},
        {"no found file",
         "C:\\",
         "NAME",
         "copy",
         {"Files Matching", "  C:x", "Line: 1"},
         MessageButton::Ok,
         {"No Files in Output of last Search"}},
        {"one report line",
         "C:\\",
         "NAME",
         "copy",
         {"Summary"},
         MessageButton::Ok,
         {"No Files in Output of last Search"}},
        {"no command and nothing found",
         "C:\\",
         "NAME",
         "",
         {},
         MessageButton::Ok,
         {noCommand, "No Files in Output of last Search"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing at the start, not at the end, leaves the boxes of the last case for the checks
        // after the loop.
        messages.Clear();
        messages.SetDefaultAnswer(c.answer);
        FillList(c.lines);
        settings.defaultDirectory = c.directory;
        settings.fileName = c.name;
        settings.commandBefore = c.before;
        const MakeOutcome outcome = RunMake();
        EXPECT_EQ(messages.Texts(), c.texts);
        EXPECT_FALSE(outcome.written || outcome.editEnabled || outcome.runEnabled);
        // No case may leave a file, so one written by an earlier case would show up here as well.
        EXPECT_TRUE(std::filesystem::is_empty(Host("")));
    }
    // The no-command box: OK and Cancel, Cancel the default, the warning icon.
    const MessageBox box = messages.Boxes().front();
    EXPECT_EQ(box.buttons, MessageButtons::OkCancel);
    EXPECT_EQ(box.defaultButton, MessageButton::Cancel);
    EXPECT_EQ(box.icon, MessageIcon::Warning);
}

TEST_F(BatchMaker, ADottedDefaultDirectoryStillWorks) {
    std::filesystem::create_directory(Host("ann.lee"));
    FillList({"C:\\A.TXT"});
    // The dot is in the directory, not in the name, so the check for an extension must not refuse
    // it.
    settings.defaultDirectory = "C:\\ann.lee\\";
    const MakeOutcome outcome = RunMake();
    EXPECT_TRUE(outcome.written && outcome.editEnabled && outcome.runEnabled);
    // The base name is the directory and file name joined, and the full name adds .CMD to it.
    EXPECT_EQ(settings.baseName, "C:\\ann.lee\\QOBGEN");
    EXPECT_EQ(settings.fullName, "C:\\ann.lee\\QOBGEN.CMD");
    EXPECT_EQ(
        messages.Texts(),
        std::vector<std::string>{"Batch File C:\\ann.lee\\QOBGEN.CMD is written. EDIT or RUN it."});
    // With one found file and no report lines, the command is the fifth line, after four lines
    // that Make puts at the top. at() throws when the file is shorter.
    EXPECT_EQ(CrLfLines(ReadFile("ann.lee/QOBGEN.CMD")).at(4), "copy \"C:\\A.TXT\" ");
    EXPECT_EQ(windows.WaitDepth(), 0);
    // The wait state was entered once, was not nested, and was left again by the end.
    EXPECT_EQ(windows.MaxWaitDepth(), 1);
}

TEST_F(BatchMaker, AsksBeforeOverwriting) {
    FillList({"C:\\A.TXT"});
    WriteFile("QOBGEN.CMD", "old contents");
    // An unusual mode is set so that the last part of the test can tell whether the new file takes
    // over the mode of the old one.
    chmod(Host("QOBGEN.CMD").c_str(), 0640);

    messages.SetDefaultAnswer(MessageButton::No);
    MakeOutcome outcome = RunMake();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"File already exists. Overrwrite?"});
    EXPECT_EQ(messages.Boxes()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(messages.Boxes()[0].icon, MessageIcon::Warning);
    // Edit and Run part ways here: after No the old file can be edited, but it is not offered to
    // run because this Make did not write it.
    EXPECT_TRUE(outcome.editEnabled); // the file is there to edit
    EXPECT_FALSE(outcome.written || outcome.runEnabled);
    EXPECT_EQ(ReadFile("QOBGEN.CMD"), "old contents");

    messages.Clear();
    messages.SetDefaultAnswer(MessageButton::Yes);
    // The second run meets the same old file, and only the answer differs.
    outcome = RunMake();
    EXPECT_TRUE(outcome.written && outcome.editEnabled && outcome.runEnabled);
    EXPECT_EQ(CrLfLines(ReadFile("QOBGEN.CMD")).at(4), "copy \"C:\\A.TXT\" ");
    struct stat st {};
    ASSERT_EQ(stat(Host("QOBGEN.CMD").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permission bits to compare.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Nothing else is left in the directory.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(BatchMaker, ReportsAFileThatCannotBeOpened) {
    FillList({"C:\\A.TXT"});
    // Joined to the directory this gives C:\D:\X\NAME, which passes the checks of the settings and
    // fails only when the file is opened.
    settings.fileName = "D:\\X\\NAME"; // appended to the directory: no such path
    const MakeOutcome outcome = RunMake();
    ASSERT_EQ(messages.Texts().size(), 1u);
    // Only the start and end of the text are compared, which leaves the error code between them
    // open.
    EXPECT_TRUE(messages.Texts()[0].starts_with("DosOpenError "));
    EXPECT_TRUE(
        messages.Texts()[0].ends_with(". Can't open file C:\\D:\\X\\NAME.CMD. Please check."));
    EXPECT_FALSE(outcome.written || outcome.editEnabled || outcome.runEnabled);
}

TEST_F(BatchMaker, WritesTheGoldenFiles) {
    struct Case {
        const char* list;
        const char* golden;
        const char* before;
        const char* templateText;
        bool rexx;
    };
    // Each list is made once as a command file and once as REXX. The four names differ, so no case
    // runs into the overwrite question.
    const Case cases[] = {
        {"content_list.txt", "content.CMD", "copy", "%D%\\SAV%P%%F%.BAK", false},
        {"content_list.txt", "content_rexx.CMD", "copy", "%D%\\SAV%P%%F%.BAK", true},
        {"duplicate_list.txt", "duplicate.CMD", "del", "", false},
        {"duplicate_list.txt", "duplicate_rexx.CMD", "del", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        FillList(DataLines(c.list));
        // Cutting at the dot turns "content_rexx.CMD" into "content_rexx". Make adds .CMD again,
        // so the written file has the same name as its golden file and can be read by it below.
        settings.fileName = std::string(c.golden).substr(0, std::string(c.golden).find('.'));
        settings.commandBefore = c.before;
        settings.templateText = c.templateText;
        settings.rexx = c.rexx;
        settings.commentFilesInPath = settings.commentFirstFile = 1;
        messages.Clear();
        EXPECT_TRUE(RunMake().written);
        // Binary mode keeps the line ends as they are, so a wrong CR or LF fails the comparison
        // too.
        std::ifstream golden(DataFile(c.golden), std::ios::binary);
        const std::string expected(std::istreambuf_iterator<char>(golden), {});
        EXPECT_EQ(ReadFile(c.golden), expected);
    }
}

TEST_F(BatchMaker, TellsHowManyLinesWereCommentedForSafety) {
    // In REXX the blank in the first name and the ampersand in the third can't be passed, while
    // C:\ok can, which makes two. The file is written all the same, and the count is shown before
    // the closing message.
    FillList({"C:\\a b", "C:\\ok", "C:\\x&y"});
    settings.rexx = 1;
    EXPECT_TRUE(RunMake().written);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  "Command lines commented out because a file name in them can't be passed "
                  "safely: 2",
                  "Batch File C:\\QOBGEN.CMD is written. EDIT or RUN it."}));
}

TEST_F(BatchMaker, ReadsEveryLineWhole) {
    // The path has 704 characters. With the copy name from the template and 50 more at the end,
    // the command line comes to 1473, so a fixed line buffer anywhere on the way would show as a
    // cut.
    const std::string longPath = "C:\\" + std::string(400, 'd') + "\\" + std::string(300, 'f');
    FillList({longPath});
    settings.templateText = "%D%\\BAK%P%%S%";
    settings.commandAfter = std::string(50, 'a');
    EXPECT_TRUE(RunMake().written);
    // substr(2) drops "C:" from the found path, leaving what %P% and %S% put behind C:\BAK.
    EXPECT_EQ(CrLfLines(ReadFile("QOBGEN.CMD")).at(4), "copy \"" + longPath + "\" \"C:\\BAK" +
                                                           longPath.substr(2) + "\" " +
                                                           std::string(50, 'a'));
}

std::string Tool() {
    return std::string(QOB_BINARY_DIR) + "/bin/qobsearch";
}

// The driver makes the same file as the engine, and under a file size limit it fails the write
// and leaves the old file as it was.
TEST_F(BatchMaker, DriverMakesTheFileAndKeepsTheOldOneWhenAWriteFails) {
    // The engine tests don't need the program, so a build without it skips this test instead of
    // failing.
    if (!std::filesystem::exists(Tool())) GTEST_SKIP() << "qobsearch is not built";
    // Runs the program under a file size limit and returns its exit code. Ignoring XFSZ makes a
    // write past the limit return an error instead of killing the process, and exec hands that
    // ignored signal on. The clock and national format are fixed because the output is compared
    // byte for byte.
    const auto run = [&](const std::string& limit, const std::string& list) {
        const std::string command =
            "ulimit -f " + limit + "; trap '' XFSZ; exec '" + Tool() + "' --drive 'C=" + Host("") +
            "' --list '" + DataFile(list) +
            "' --make-batch --batch-dir 'C:\\' --batch-name OUT --before del --dup --dup-mark "
            "--comment-in-path --comment-first --clock '2024-03-07 09:05:02.04' --national "
            "'1,.,:,1' --answer yes 2>'" +
            Host("err.txt") + "'";
        const int status = std::system(("sh -c \"" + command + "\"").c_str());
        // An end by signal gives -1, which can't be mistaken for an exit code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("unlimited", "duplicate_list.txt"), 0);
    std::ifstream golden(DataFile("duplicate.CMD"), std::ios::binary);
    const std::string expected(std::istreambuf_iterator<char>(golden), {});
    // A fatal check, because the second half needs this file as the old one that must survive.
    ASSERT_EQ(ReadFile("OUT.CMD"), expected);

    // A longer list under a limit of one block: the old file stays byte for byte.
    std::string big;
    // The 200 commands take about 7500 bytes, well past one block, whether the shell counts 512 or
    // 1024 bytes to a block.
    for (int k = 0; k < 200; ++k)
        big += "C:\\some\\directory\\file" + std::to_string(k) + ".txt\n";
    WriteFile("big.txt", big);
    const auto bigList = Host("big.txt");
    const std::string command =
        "ulimit -f 1; trap '' XFSZ; exec '" + Tool() + "' --drive 'C=" + Host("") + "' --list '" +
        bigList +
        "' --make-batch --batch-dir 'C:\\' --batch-name OUT --before del --answer yes 2>'" +
        Host("err.txt") + "'";
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    // A failed write must end in exit code 1; death by signal would give -1 here.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(ReadFile("OUT.CMD"), expected);
    const std::string err = ReadFile("err.txt");
    EXPECT_NE(err.find("BOX: File already exists. Overrwrite?"), std::string::npos) << err;
    // The overwrite question was answered yes, so the write was really tried and failed, and the
    // old file was not spared by a refusal.
    EXPECT_NE(err.find("BOX: DosWriteError "), std::string::npos) << err;
    EXPECT_NE(err.find(". Can't write file C:\\OUT.CMD. Please check."), std::string::npos) << err;
    EXPECT_EQ(err.find("is written"), std::string::npos) << err;
    // Nothing but the files of the test is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Host("")))
        names.push_back(entry.path().filename().string());
    // Directory order is not fixed, so the names are sorted; capitals come before small letters,
    // which puts OUT.CMD first. A leftover partial file would appear as a fourth name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"OUT.CMD", "big.txt", "err.txt"}));
}

TEST(BatchMakerRecord, DefaultsClearAndTheDuplicateOptions) {
    auto profile = Profile::InMemory();
    Settings s(*profile);
    SystemPaths home;
    home.homeDirectory = [] { return std::optional<std::string>("D:\\home\\ann"); };
    BatchMakerSettings record;
    LoadBatchDefaults(record, s, home);
    EXPECT_EQ(record.fileName, "QOBGEN");
    EXPECT_EQ(record.defaultDirectory, "D:\\home\\ann\\");
    // Without a home directory function the root of C: is used. The record still holds the home
    // directory from the call before, so this also shows that loading replaces it.
    LoadBatchDefaults(record, s, {});
    EXPECT_EQ(record.defaultDirectory, "C:\\");
    // Stored values stay as they are, less a missing backslash.
    s.WriteDefBatchFileName("MINE");
    s.WriteDefBatchFileDirName("E:\\BATCH");
    record.commandBefore = "copy";
    record.commandAfter = "lpt1:";
    record.templateText = "%S%";
    // All fields are filled first, so that Clear has something to undo in each of them.
    record.directTransformation = record.rexx = record.commentFilesInPath =
        record.commentFirstFile = 1;
    // The stored directory wins over the home directory passed here, gets its missing backslash,
    // and is joined with the stored name into the base name.
    ClearBatchMaker(record, s, home);
    EXPECT_TRUE(record.commandBefore.empty() && record.commandAfter.empty() &&
                record.templateText.empty());
    EXPECT_EQ(record.fileName, "MINE");
    EXPECT_EQ(record.defaultDirectory, "E:\\BATCH\\");
    EXPECT_EQ(record.baseName, "E:\\BATCH\\MINE");
    EXPECT_EQ(record.directTransformation + record.rexx + record.commentFilesInPath +
                  record.commentFirstFile,
              0);

    struct Case {
        int enabled, mark;
        bool inPathAvailable, firstAvailable;
        int inPathAfter, firstAfter;
    };
    // With the duplicate search off, both options are unavailable and cleared, even though marking
    // is on. With the search on but no marking, the in-path option is unavailable yet keeps its
    // value of 1.
    const Case cases[] = {
        {0, 1, false, false, 0, 0}, {1, 0, false, true, 1, 1}, {1, 1, true, true, 1, 1}};
    for (const Case& c : cases) {
        // Both start at 1 in each case, so a cleared flag can be told from one left alone.
        record.commentFilesInPath = record.commentFirstFile = 1;
        DuplicateSearchState dup;
        dup.enabled = c.enabled;
        dup.markInPaths = c.mark;
        const CommentOptionsAvailable available = ApplyDuplicateOptions(record, dup);
        EXPECT_EQ(available.commentFilesInPath, c.inPathAvailable);
        EXPECT_EQ(available.commentFirstFile, c.firstAvailable);
        EXPECT_EQ(record.commentFilesInPath, c.inPathAfter);
        EXPECT_EQ(record.commentFirstFile, c.firstAfter);
    }
}

TEST_F(BatchMaker, DefaultBatchFileIsCheckedAndKept) {
    auto profile = Profile::InMemory();
    Settings s(*profile);
    std::filesystem::create_directory(Host("batch"));
    DefaultBatchFile record;
    OpenDefaultBatchFile(record, s, {});
    EXPECT_EQ(record.name, "QOBGEN");
    EXPECT_EQ(record.directory, "C:\\");

    // A marker value: it must survive both refused attempts below and be emptied by the accepted
    // one.
    settings.fileName = "TYPED";
    EXPECT_FALSE(AcceptDefaultBatchFile("A.B", "C:\\batch", record, settings, s, messages));
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{
                  "Don't specify a file extension. QOB V7.5a will add .CMD as file postfix."});
    messages.Clear();
    EXPECT_FALSE(AcceptDefaultBatchFile("NEW", "C:\\missing", record, settings, s, messages));
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_TRUE(messages.Texts()[0].starts_with("Unable to change to directory"));
    EXPECT_EQ(settings.fileName, "TYPED");
    // A refused entry must not reach the profile either, so the key is still absent.
    EXPECT_FALSE(profile->Query(kSettingsApp, "DefBatchFileName").has_value());

    EXPECT_TRUE(
        AcceptDefaultBatchFile("NEWNAMETOOLONG", "C:\\batch", record, settings, s, messages));
    // The name is cut to eight characters before it is stored, while the directory is stored as
    // typed; its backslash is added when the defaults are loaded.
    EXPECT_EQ(s.QueryDefBatchFileName(), "NEWNAMET");
    EXPECT_EQ(s.QueryDefBatchFileDirName(), "C:\\batch");
    // The maker's name is emptied so that the next LoadBatchDefaults fills in the stored one
    // instead of keeping TYPED.
    EXPECT_TRUE(settings.fileName.empty());
    // The maker's next opening takes them.
    LoadBatchDefaults(settings, s, {});
    EXPECT_EQ(settings.baseName, "C:\\batch\\NEWNAMET");

    CancelDefaultBatchFile(record);
    EXPECT_TRUE(record.name.empty() && record.directory.empty());
}

} // namespace
} // namespace qob::testing
