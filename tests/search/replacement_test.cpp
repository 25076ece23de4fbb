// Replacing hits and writing changed files back: contents, questions, overflow and failures.
#include "search/replacement.h"

#include <gtest/gtest.h>

#include <functional>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/scoped_seam.h"
#include "platform/whole_file_write.h"
#include "support/content_fixture.h"

namespace qob {
namespace {

using testing::ContentFixture;
using testing::StringOptions;

// Strings with replacement options are set in a fixture and prepared, then a file is searched,
// read back from disk and compared, along with the reported lines and the message boxes. Besides
// plain success, the tests bring about each way a replacement can be held back: too little room, a
// refusing answer, a failed write, or a file that changed in the meantime. In those cases the file
// must keep its bytes and the report must mark the replacement as not made. The go-ahead before a
// run is tested by itself, without searching a file.
StringOptions Replace(const std::string& with, bool all = true) {
    StringOptions o;
    o.replace = with;
    o.all = all;
    return o;
}

TEST(Replacement, ChangedContents) {
    struct Case {
        const char* text;
        StringOptions options;
        std::string before;
        std::string after;
    };
    // With hex on, both the search text and the replacement are hex digits: 4142 stands for AB and
    // 5859 for XY, so zAB becomes zXY.
    StringOptions hex = Replace("5859");
    hex.hex = true;
    // In "aAa" only the first and third letters match, giving "xAx"; with case off the middle one
    // would be replaced too.
    StringOptions caseOn = Replace("x");
    caseOn.caseSensitive = true;
    const Case cases[] = {
        {"ABC", Replace("X"), "ABCDE", "XDE"},
        {"a", Replace("bb"), "axa", "bbxbb"}, // the data grows: the last hit is still replaced
        {"ab", Replace("c"), "ababab", "ccc"},
        {"cd", Replace("x", false), "cd cd", "x cd"}, // without All: the first hit only
        {"a", caseOn, "aAa", "xAx"},
        {"4142", hex, "zAB", "zXY"},
        {"line", Replace("L"), "line\r\nline\r\n", "L\r\nL\r\n"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps strings, options and messages of one case out of the
        // next.
        ContentFixture f;
        f.SetString(0, c.text, c.options);
        f.Prepare();
        f.SearchFileText("F.TXT", c.before);
        EXPECT_EQ(f.ReadBack("F.TXT"), c.after) << c.text << " in " << c.before;
    }
}

TEST(Replacement, ALaterStringIsTriedOnTheChangedData) {
    ContentFixture f;
    f.SetString(0, "ab", Replace("cd"));
    // "cdx" does not occur in the file as written. The first string turns "abx abx" into "cdx
    // cdx", and only then can the second one match and give "Q Q".
    f.SetString(1, "cdx", Replace("Q"));
    f.Prepare();
    f.SearchFileText("T.TXT", "abx abx");
    EXPECT_EQ(f.ReadBack("T.TXT"), "Q Q");
}

TEST(Replacement, LowerBoundLeavesTheFileUnchanged) {
    ContentFixture f;
    f.SetString(0, "C", Replace("XYZ"));
    f.Prepare();
    // Each C would grow to three bytes, 12000 to 36000 in all, which is more than the search has
    // room for. The expected result is the whole file untouched, not one replaced up to the point
    // where room ran out.
    const std::string before(12000, 'C');
    const auto lines = f.SearchFileText("BIG.TXT", before);
    EXPECT_EQ(f.ReadBack("BIG.TXT"), before);
    ASSERT_EQ(f.messages.Texts().size(), 1u);
    EXPECT_EQ(f.messages.Texts()[0],
              "Lower bound of allocated memory reached. File Q:\\BIG.TXT will not be changed.\n");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3], "     XYZ !!! NOT REPLACED !!!");
    for (const auto& line : lines)
        EXPECT_NE(line.substr(0, 2), "<=");
}

TEST(Replacement, AnswersToThePerFileQuestion) {
    struct Case {
        MessageButton answer;
        bool written;
        bool stopped;
    };
    for (const Case& c :
         {Case{MessageButton::Yes, true, false}, Case{MessageButton::No, false, false},
          Case{MessageButton::Cancel, false, true}}) {
        ContentFixture f;
        f.options.WarnOnReplaceStrings = 1;
        f.SetString(0, "old", Replace("new", false));
        f.Prepare();
        // The question comes up inside the search call, so its answer has to be queued beforehand.
        f.messages.QueueAnswer(c.answer);
        const auto lines = f.SearchFileText("Q.TXT", "old text");
        EXPECT_EQ(f.ReadBack("Q.TXT"), c.written ? "new text" : "old text");
        ASSERT_EQ(f.messages.Boxes().size(), 1u);
        EXPECT_EQ(f.messages.Boxes()[0].text,
                  "Ok to replace\n in File Q:\\Q.TXT\n the found strings? Press cancel to abort "
                  "search/replace.");
        EXPECT_EQ(f.messages.Boxes()[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(f.messages.Boxes()[0].defaultButton, MessageButton::No);
        // No and Cancel both leave the file as it was, but only Cancel also raises the stop flag
        // for the whole search.
        EXPECT_EQ(f.run.Stops.Search.load(), c.stopped);
        if (c.answer == MessageButton::No) {
            // The search text is reported as OLD because case is off, while the replacement keeps
            // its spelling.
            EXPECT_EQ(lines, (std::vector<std::string>{
                                 "Q:\\Q.TXT", "  1: OLD", "     new !!! NOT REPLACED !!!",
                                 "Line:    1  at Offset (DEC/HEX):          /       ",
                                 "=>  3  6 old text"}));
        }
    }
}

TEST(Replacement, NoQuestionWhenNotAskedAndNoWriteWhenOnlyNotDecides) {
    ContentFixture f;
    f.SetString(0, "old", Replace("new"));
    // This string counts as found when "zzz" is absent. It therefore reports B.TXT, which has no
    // "old" in it, without giving anything to replace.
    StringOptions notFlag;
    notFlag.notFlag = true;
    f.SetString(1, "zzz", notFlag);
    f.Prepare();
    f.SearchFileText("A.TXT", "old");
    EXPECT_EQ(f.ReadBack("A.TXT"), "new");
    f.SearchFileText("B.TXT", "nothing here"); // reported by the NOT string alone
    EXPECT_EQ(f.ReadBack("B.TXT"), "nothing here");
    EXPECT_TRUE(f.messages.Boxes().empty());
}

TEST(Replacement, WriteFailureLeavesTheFileByteIdentical) {
    ContentFixture f;
    f.options.WarnOnAccessDenied = 1;
    f.SetString(0, "a", Replace("bbbb", false));
    f.Prepare();
    // The file has 9001 bytes, and replacing the one "a" by "bbbb" needs 9004, three more than the
    // limit set below permits.
    const std::string before = "a" + std::string(9000, 'x');
    f.WriteFile("W.TXT", before);
    // Files may not grow beyond their present size: writing the new contents fails half-way.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft limit
    // again without privileges.
    small.rlim_cur = before.size();
    {
        // By default SIGXFSZ ends the process. When it is ignored, the write that passes the limit
        // returns an error, which is the failure wanted here.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        // Both settings hold for the whole process and must not reach other tests. The limit is
        // lifted before the handler returns, so the default action is never active under the small
        // limit.
        const ScopeExit restore([&] {
            setrlimit(RLIMIT_FSIZE, &old);
            signal(SIGXFSZ, oldHandler);
        });
        // The file was written before the limit was lowered, so only the search's own writing runs
        // under it.
        const ContentJob job = f.Job("W.TXT");
        SearchFile(f.env, job);
    }
    EXPECT_EQ(f.ReadBack("W.TXT"), before);
    const auto texts = f.messages.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("Q:\\W.TXT"), std::string::npos) << texts.back();
    const auto lines = f.results.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "     bbbb !!! NOT REPLACED !!!");
    size_t files = 0; // nothing left behind beside the file
    // A temporary file that survived the failed write would make the count 2.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(f.HostPath("W.TXT")).parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST(Replacement, GoAheadBeforeTheSearch) {
    ContentFixture f;
    f.SetString(0, "x");
    f.Prepare();
    // Without a replacement string there is nothing to confirm: the call returns true and shows no
    // box.
    EXPECT_TRUE(ConfirmReplaceRun(f.spec, f.run.StringCount, f.options, f.messages));
    EXPECT_TRUE(f.messages.Boxes().empty());
    f.SetString(0, "x", Replace("y"));
    f.Prepare();
    // The option changes only the wording, which says whether each file will be asked about. The
    // go-ahead itself is requested with either value.
    for (int ask : {1, 0}) {
        f.options.WarnOnReplaceStrings = static_cast<int16_t>(ask);
        // Boxes of the previous round are dropped, so the two calls below give exactly two.
        f.messages.Clear();
        f.messages.QueueAnswer(MessageButton::Cancel);
        EXPECT_FALSE(ConfirmReplaceRun(f.spec, f.run.StringCount, f.options, f.messages));
        f.messages.QueueAnswer(MessageButton::Ok);
        EXPECT_TRUE(ConfirmReplaceRun(f.spec, f.run.StringCount, f.options, f.messages));
        const auto boxes = f.messages.Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].defaultButton, MessageButton::Cancel);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // text begins with these words.
        EXPECT_EQ(
            boxes[0].text.rfind(ask ? "You are about REPLACING text in the matched files. You "
                                      "will be asked"
                                    : "You are about REPLACING text in the matched files.You "
                                      "will NOT be asked",
                                0),
            0u);
    }
}

} // namespace
} // namespace qob

namespace qob {
namespace {

TEST(Replacement, DirectoryWithoutRoomForANewFileIsWrittenInPlace) {
    // The host's own refusal where permissions bind the user, else the same answer through
    // the write's seam.
    for (const bool realPermissions : {true, false}) {
        // Root may write to a directory whatever its permission bits say, so the real refusal
        // can't be produced and only the round with the seam runs.
        if (realPermissions && geteuid() == 0) continue;
        SCOPED_TRACE(realPermissions ? "directory without write permission" : "refusal by seam");
        testing::ContentFixture f;
        testing::StringOptions o;
        o.replace = "new";
        f.SetString(0, "old", o);
        f.Prepare();
        f.WriteFile("D.TXT", "old and old");
        const auto dir = std::filesystem::path(f.HostPath("D.TXT")).parent_path();
        // Just the creation of the temporary file is refused, and only in the seam round; every
        // other step goes ahead, so the write has to fall back to the existing file.
        const auto guard = InstallSeam(
            platform::SetWriteStepHook, [&](platform::WriteStep step, const std::string&) {
                return !realPermissions && step == platform::WriteStep::CreateTemporary
                           ? platform::ERROR_ACCESS_DENIED
                           : platform::NO_ERROR;
            });
        // Without write permission a directory takes no new entries, yet a file already in it can
        // still be opened for writing. D.TXT must therefore exist before this point.
        if (realPermissions)
            std::filesystem::permissions(dir, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::remove);
        // Declared after the fixture, this runs before the fixture is destroyed, so the directory
        // is writable again by then, even if the search throws.
        const ScopeExit writable([&] {
            std::filesystem::permissions(dir, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        });
        const ContentJob job = f.Job("D.TXT");
        SearchFile(f.env, job);
        EXPECT_EQ(f.ReadBack("D.TXT"), "new and old");
    }
}

// Answers the per-file question after another program has saved the file meanwhile.
class SavingWhileAsked : public MessageService {
public:
    explicit SavingWhileAsked(std::function<void()> save) : save_(std::move(save)) {}
    MessageButton Show(const MessageBox& box) override {
        // The per-file question is recognised by its three buttons; other boxes are passed on to
        // the recorder, whose answer is returned.
        if (box.buttons == MessageButtons::YesNoCancel) {
            // The save happens after the search has read the file and before it learns the answer,
            // so the data in memory is out of date when Yes arrives. The recorder's own answer to
            // this box is dropped.
            save_();
            recorded.Show(box);
            return MessageButton::Yes;
        }
        return recorded.Show(box);
    }
    void Beep(int frequencyHz, int durationMs) override { recorded.Beep(frequencyHz, durationMs); }
    RecordingMessageService recorded;

private:
    std::function<void()> save_;
};

TEST(Replacement, AFileSavedWhileTheQuestionWasOpenIsNotReplaced) {
    struct Case {
        const char* what;
        bool swapped; // an editor's save (a new file renamed over it), else a change in place
    };
    for (const Case& c : {Case{"saved as a new file", true}, Case{"written where it is", false}}) {
        SCOPED_TRACE(c.what);
        testing::ContentFixture f;
        f.options.WarnOnReplaceStrings = 1;
        f.SetString(0, "old", Replace("new", false));
        f.Prepare();
        SavingWhileAsked asked([&] {
            if (c.swapped) {
                // The editor's text contains "old" as well, so a replacement made on the new
                // contents would show up as "the editor's new text".
                f.WriteFile("E.TXT.saved", "the editor's old text");
                std::filesystem::rename(f.HostPath("E.TXT.saved"), f.HostPath("E.TXT"));
            } else {
                // Appending keeps the same file under the name but grows it from 8 to 17 bytes,
                // whereas the rename puts a different file there. Both kinds of change have to be
                // noticed.
                std::ofstream(f.HostPath("E.TXT"), std::ios::app) << " and more";
            }
        });
        // The environment holds only a pointer, so the service must live until the search below
        // has returned.
        f.env.Messages = &asked;
        const auto lines = f.SearchFileText("E.TXT", "old text");
        EXPECT_EQ(f.ReadBack("E.TXT"), c.swapped ? "the editor's old text" : "old text and more");
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], "     new !!! NOT REPLACED !!!");
        const auto texts = asked.recorded.Texts();
        // The question comes first and the refusal second. Answering Yes does not override the
        // changed file.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], "Can't replace the strings in file Q:\\E.TXT: \nthe file was changed "
                            "after it was read. It has been left as it is.");
        size_t files = 0; // nothing left behind beside the file
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(f.HostPath("E.TXT")).parent_path()))
            ++files;
        // The rename used up E.TXT.saved, so one entry is right for both cases.
        EXPECT_EQ(files, 1u);
    }
}

} // namespace
} // namespace qob
