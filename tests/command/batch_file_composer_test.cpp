// The lines of a generated command file or REXX script: which report lines are carried along,
// the comment options of the duplicate search, REXX comment widths, and names that cannot be
// passed safely.
#include <gtest/gtest.h>

#include "command/batch_file_composer.h"
#include "command/support/batch_fixture.h"

namespace qob::testing {
namespace {

// Feeds search result lines to a BatchFileComposer and compares the generated command or REXX
// lines, and the count of lines commented for safety, with expected ones. Each test describes its
// settings in an Options value, which Settings turns into the composer's record and Compose runs
// over a whole list. One composer takes all lines of a list, because the duplicate options depend
// on the lines that came before. The test tables fill Options by position, so a new or moved
// member changes what their values mean.
struct Options {
    const char* before = "copy";
    const char* templateText = "";
    const char* after = "";
    bool rexx = false;
    bool direct = false;
    bool inPath = false;
    bool first = false;
};

BatchMakerSettings Settings(const Options& o) {
    BatchMakerSettings s;
    s.commandBefore = o.before;
    s.templateText = o.templateText;
    s.commandAfter = o.after;
    s.rexx = o.rexx;
    s.directTransformation = o.direct;
    s.commentFilesInPath = o.inPath;
    s.commentFirstFile = o.first;
    return s;
}

// The lines written for the result lines, and the count of lines commented for safety.
std::vector<std::string> Compose(const Options& o, const std::vector<std::string>& lines,
                                 size_t* unsafe = nullptr, std::string_view kind = "Files") {
    // One composer serves the whole list, so what it learns from a heading or a path note still
    // holds for the found names below it. The list must therefore be given in report order.
    BatchFileComposer composer(Settings(o), kind);
    std::string out;
    for (const std::string& line : lines)
        composer.AppendResultLine(out, line);
    if (unsafe) *unsafe = composer.UnsafeLines();
    return CrLfLines(out);
}

std::string Padded(std::string text) {
    text.resize(std::max<size_t>(text.size(), 72), ' ');
    return text + "*/";
}

TEST(BatchFileComposer, CommandLinesOfTheFoundNameAndTheTemplate) {
    struct Case {
        Options options;
        const char* expected;
    };
    // For C:\A\B.TXT the template %D%\SAV%P%%F%.BAK joins "C:", "\SAV", "\A\", "B" and ".BAK".
    // With direct set, the found name itself is left out and only the template's result follows
    // the command. The blanks between the parts are written even when the command or the text
    // after it is empty, hence the leading blank of the fourth case and the trailing ones
    // elsewhere.
    const Case cases[] = {
        {{"copy", "%D%\\SAV%P%%F%.BAK"}, "copy \"C:\\A\\B.TXT\" \"C:\\SAV\\A\\B.BAK\" "},
        {{"copy", "%D%\\SAV%P%%F%.BAK", "", false, true}, "copy \"C:\\SAV\\A\\B.BAK\" "},
        {{"copy"}, "copy \"C:\\A\\B.TXT\" "},
        {{""}, " \"C:\\A\\B.TXT\" "},
        {{"copy", "", "lpt1:"}, "copy \"C:\\A\\B.TXT\" lpt1:"},
        {{"copy", "%D%\\SAV%P%%F%.BAK", "", true}, "copy \"C:\\A\\B.TXT\" \"C:\\SAV\\A\\B.BAK\" "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compose(c.options, {"C:\\A\\B.TXT"}), std::vector<std::string>{c.expected});
    // A directory result: the directory is the found name, and no file name is put in.
    EXPECT_EQ(Compose({"xcopy", "%D%\\BAK%P%\\%S%"}, {"C:\\OS2\\SYSTEM"}, nullptr, "Directories"),
              std::vector<std::string>{"xcopy \"C:\\OS2\\SYSTEM\" \"C:\\BAK\\OS2\\SYSTEM\" "});
}

// Of the twenty lines, nine are dropped, ten become remarks and the path becomes a command. Case
// counts: "Search" is carried and "se" is not. Indented lines are carried too, except the numbered
// "  1: HELLO", and an empty line still gives a bare "REM ".
TEST(BatchFileComposer, CarriesReportLinesByTheirFirstCharacters) {
    const std::vector<std::string> lines = {"Search Subdirectories in Path:",
                                            "se lower case",
                                            "The following",
                                            "Matching Dos",
                                            "Line:    1",
                                            "=>  3  8 hit",
                                            "+   0  0 context",
                                            "<= changed",
                                            "",
                                            "  1: HELLO",
                                            "      Root!",
                                            "  ",
                                            "  x",
                                            "Total",
                                            "wi",
                                            "ch",
                                            "!! x",
                                            "?? y",
                                            "Du not copied",
                                            "C:\\F.TXT"};
    EXPECT_EQ(Compose({}, lines), (std::vector<std::string>{
                                      "REM Search Subdirectories in Path:", "REM ",
                                      "REM       Root!", "REM   ", "REM   x", "REM Total", "REM wi",
                                      "REM ch", "REM !! x", "REM ?? y", "copy \"C:\\F.TXT\" "}));
    Options rexx;
    rexx.rexx = true;
    // The line has 80 characters, 83 with the comment opener, so it is past the padding width and
    // must be closed at once without being cut.
    const std::string longLine = "To" + std::string(78, 't');
    EXPECT_EQ(Compose(rexx, {"Total", longLine}),
              (std::vector<std::string>{Padded("/* Total"), "/* " + longLine + "*/"}));
}

TEST(BatchFileComposer, CommentsOutWhatTheDuplicateOptionsSay) {
    const std::vector<std::string> list = {
        "  Identical (name):   A.TXT",
        "?? Files ARE included in a search path.",
        "C:\\P\\A.TXT",
        "C:\\Q\\A.TXT",
        "!! File  NOT included in a search path.",
        "D:\\A.TXT",
        "  Identical (name):   B.TXT",
        "!! Files NOT included in a search path.",
        "C:\\B.TXT",
        "D:\\B.TXT",
        "E:\\B.TXT",
        "?? File   IS included in a search path. (not the whole line)",
        "F:\\B.TXT",
    };
    struct Case {
        bool inPath, first;
        std::vector<bool> commented; // per found path line, in order
    };
    // The seven flags stand for three A.TXT and four B.TXT paths. The in-path option hits paths 1
    // and 2, the first-file option hits 1 and 4, and both together hit 1, 2 and 4, with path 1
    // commented just once.
    const Case cases[] = {
        {false, false, {false, false, false, false, false, false, false}},
        {true, false, {true, true, false, false, false, false, false}},
        {false, true, {true, false, false, true, false, false, false}},
        {true, true, {true, true, false, true, false, false, false}},
    };
    for (const Case& c : cases) {
        for (bool rexx : {false, true}) {
            Options o;
            o.before = "del";
            o.inPath = c.inPath;
            o.first = c.first;
            o.rexx = rexx;
            std::vector<bool> commented;
            // The text del and a quote occurs in command lines whether they are commented or not,
            // but in none of the report lines, so this leaves one flag for each found path.
            for (const std::string& line : Compose(o, list))
                if (line.find("del \"") != std::string::npos)
                    commented.push_back(line.starts_with("REM ") || line.starts_with("/* "));
            EXPECT_EQ(commented, c.commented) << c.inPath << c.first << rexx;
        }
    }
    // A commented REXX command line is padded to 72, a longer one closed right after its end.
    Options o;
    o.before = "del";
    o.rexx = true;
    o.first = true;
    // The second heading makes this path the first of its group again. Its commented line has 83
    // characters up to the closing, and the blank before the closing is the one that ends the
    // command line.
    const std::string longPath = "C:\\" + std::string(70, 'x');
    EXPECT_EQ(
        Compose(o, {"  Identical", "C:\\A", "  Identical", longPath}),
        (std::vector<std::string>{Padded("/*   Identical"), Padded("/* del \"C:\\A\" "),
                                  Padded("/*   Identical"), "/* del \"" + longPath + "\" */"}));
}

TEST(BatchFileComposer, NamesThatCannotBePassedSafely) {
    struct Case {
        const char* label;
        Options options;
        std::string line;
        std::string expected;
        size_t unsafe;
    };
    Options cmd;
    Options rexx;
    rexx.rexx = true;
    Options cmdName = cmd, rexxName = rexx;
    // %S% with direct set puts the bare name into the command without its directory, so a name
    // such as "-rf" stands at the very start of the operand.
    cmdName.templateText = rexxName.templateText = "%S%";
    cmdName.direct = rexxName.direct = true;
    Options rexxExt = rexxName;
    // The name README has no extension, so %E% gives an empty operand.
    rexxExt.templateText = "%E%";
    Options cmdStar = cmd;
    // Here the wildcard comes from the user's template and is let through, while the same
    // character in a found name gets the line commented out.
    cmdStar.templateText = "%D%%P%*.BAK";
    const Case cases[] = {
        {"quote in .CMD", cmd, "C:\\a\"b.txt", "REM copy \"C:\\a\"b.txt\" ", 1},
        {"line feed", cmd, "C:\\a\nb.txt", "REM copy \"C:\\a?b.txt\" ", 1},
        {"percent doubled", cmd, "C:\\50%\\x%PATH%.txt", "copy \"C:\\50%%\\x%%PATH%%.txt\" ", 0},
        {"leading dash", cmdName, "C:\\d\\-rf", "copy \".\\-rf\" ", 0},
        {"leading dash in REXX", rexxName, "C:\\d\\-rf", "copy \".\\-rf\" ", 0},
        {"ampersand in .CMD", cmd, "C:\\a&b", "copy \"C:\\a&b\" ", 0},
        {"blank in .CMD", cmd, "C:\\My Files\\a", "copy \"C:\\My Files\\a\" ", 0},
        {"blank in REXX", rexx, "C:\\My Files\\a", Padded("/* copy \"C:\\My Files\\a\" "), 1},
        {"ampersand in REXX", rexx, "C:\\a&b", Padded("/* copy \"C:\\a&b\" "), 1},
        {"pipe in REXX", rexx, "C:\\a|b", Padded("/* copy \"C:\\a|b\" "), 1},
        {"quote in REXX", rexx, "C:\\a\"b", Padded("/* copy \"C:\\a\"b\" "), 1},
        {"DOS path in REXX", rexx, "C:\\dir\\a(1)$.txt", "copy \"C:\\dir\\a(1)$.txt\" ", 0},
        {"plain word", rexxName, "C:\\x\\a-b+c,d=e@f.txt", "copy \"a-b+c,d=e@f.txt\" ", 0},
        {"not a plain word", rexxName, "C:\\x\\a(1).txt", Padded("/* copy \"a(1).txt\" "), 1},
        {"empty operand", rexxExt, "C:\\x\\README", Padded("/* copy \"\" "), 1},
        {"wildcard in a name", cmd, "C:\\x\\*.txt", "REM copy \"C:\\x\\*.txt\" ", 1},
        {"wildcard of the template", cmdStar, "C:\\x\\a.txt",
         "copy \"C:\\x\\a.txt\" \"C:\\x\\*.BAK\" ", 0},
        {"comment ender in a REXX name", rexx, "C:\\a b*/c", Padded("/* copy \"C:\\a b* /c\" "), 1},
        {"comment opener in a REXX report line", rexx, "Search string: */ say hi /*",
         Padded("/* Search string: * / say hi / *"), 0},
        {"slash before the closing", rexx, "To" + std::string(70, 'x') + "/",
         "/* To" + std::string(70, 'x') + "/ */", 0},
        {"control byte in a report line", cmd, "Search\tstring\x7f", "REM Search?string?", 0},
    };
    for (const Case& c : cases) {
        size_t unsafe = 0;
        EXPECT_EQ(Compose(c.options, {c.line}, &unsafe), std::vector<std::string>{c.expected})
            << c.label;
        EXPECT_EQ(unsafe, c.unsafe) << c.label;
    }
    // A line commented for the duplicate options is not counted again.
    Options first = rexx;
    first.first = true;
    size_t unsafe = 0;
    // The blank in C:\a b would count as 1 in this REXX setting, as in the table above, so a count
    // of 0 shows that the first-file option took the line beforehand.
    Compose(first, {"  Identical", "C:\\a b"}, &unsafe);
    EXPECT_EQ(unsafe, 0u);
}

} // namespace
} // namespace qob::testing
