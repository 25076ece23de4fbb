// Transformation templates: the pieces of a found path, the token order and first occurrences,
// capitals for literal text only, and found names that hold token text; the first-occurrence
// replacement.
#include <gtest/gtest.h>

#include "command/replace_first.h"
#include "command/transformation_template.h"
#include "system/text_utils.h"

namespace qob {
namespace {

struct ExpandCase {
    const char* templateText;
    const char* foundPath;
    const char* kind;
    const char* expected;
};

TEST(ExpandTemplate, GivesTheDerivedPath) {
    const char* deep = "C:\\path1\\path2\\path3\\a.b";
    const ExpandCase cases[] = {
        {"%d%%p%%f%.sav", deep, "Files", "C:\\path1\\path2\\path3\\a.SAV"},
        {"E:%p1%%p3%mypath\\%s%", deep, "Files", "E:\\path1\\path3\\MYPATH\\a.b"},
        {"E:%p1%\\%p3%mypath\\%s%", deep, "Files", "E:\\path1\\\\path3\\MYPATH\\a.b"},
        {"%D%\\BACKUP%P%", deep, "Files", "C:\\BACKUP\\path1\\path2\\path3"},
        {"%S% %S%", deep, "Files", "a.b %S%"},
        {"%P4%x", deep, "Files", "X"},
        // A file in the root: %P% is "\", %P1% is built as "\\" so that results stay absolute.
        {"%P%|%P1%|%P2%%P10%|%S%", "D:\\a.b", "Files", "\\|\\\\||a.b"},
        {"%F%|%E%|%S%", "C:\\x\\README", "Files", "README||README"},
        {"%F%|%E%", "C:\\x\\a.tar.gz", "Files", "a.tar|.gz"},
        // A directory: no file name; the directory has no trailing backslash.
        {"%D%|%P%|%P1%|%P2%|%F%%E%%S%", "C:\\OS2\\SYSTEM", "Directories",
         "C:|\\OS2\\SYSTEM|\\OS2\\|SYSTEM\\|"},
        // Only "Directories" exactly makes the path a directory.
        {"%F%%E%", "C:\\OS2\\SYSTEM.D", "Files/Dirs ", "SYSTEM.D"},
        {"%F%", "C:\\OS2\\SYSTEM", "directories", "SYSTEM"},
        // Eleven names: the eleventh is reachable through %P% only.
        {"%P10%|%P%", "C:\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11\\f", "Files",
         "10\\|\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11"},
        // Runs of backslashes are one separator.
        {"%P1%%P2%", "C:\\\\a\\\\\\b\\f", "Files", "\\a\\b"},
        {"my\\path\\", deep, "Files", "MY\\PATH"},
        {"%p%|%P%", deep, "Files", "\\path1\\path2\\path3\\|%P%"},
        {"%SEARCHSTRING% 100%", deep, "Files", "%SEARCHSTRING% 100%"},
        {"%P1%%P10%", "C:\\a\\b\\f", "Files", "\\a"},
        // "/" ends the directory but does not cut it into names.
        {"%P%|%F%", "C:\\a/b.c", "Files", "\\a/|b"},
        {"%D%%F%", "relative.txt", "Files", "relative"},
        // Letters are capitals as characters, not as bytes; the found name keeps its case.
        {"\xc3\xa4rger\\%S%", "C:\\\xc3\xb6l\\\xc3\xa9t\xc3\xa9.txt", "Files",
         "\xc3\x84RGER\\\xc3\xa9t\xc3\xa9.txt"},
        // A found name that holds token text is put in as it is: tokens are the template's.
        {"x%S%y", "C:\\%S%\\%D%.txt", "Files", "X%D%.txtY"},
        {"%F%%E%", "C:\\d\\%E%.%S%", "Files", "%E%.%S%"},
        {"%P1%%S%", "C:\\%P2%\\%F%", "Files", "\\%P2%\\%F%"},
        // A backslash that ends a value is the one removed.
        {"%P%", "C:\\a\\b.c", "Files", "\\a"},
        {"", deep, "Files", ""},
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(std::string(c.templateText) + " on " + c.foundPath);
        EXPECT_EQ(ExpandTemplate(c.templateText, c.foundPath, c.kind), c.expected);
    }
}

TEST(ExpandTemplate, TellsWhereTheFoundPathsPiecesStand) {
    const TransformationTemplate tpl("x%S%\\%P1%");
    std::vector<TextRange> values;
    const std::string text = tpl.Expand("C:\\dir\\a*b", "Files", &values);
    EXPECT_EQ(text, "Xa*b\\\\dir");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(text.substr(values[0].begin, values[0].end - values[0].begin), "a*b");
    // The trailing backslash removed from the last value.
    EXPECT_EQ(text.substr(values[1].begin, values[1].end - values[1].begin), "\\dir");
}

TEST(CutFoundPath, GivesEachPiece) {
    const FoundPathPieces p = CutFoundPath("C:\\path1\\path2\\a.b", "Files");
    EXPECT_EQ(p.drive, "C:");
    EXPECT_EQ(p.directory, "\\path1\\path2\\");
    EXPECT_EQ(p.pathPieces[0], "\\path1\\");
    EXPECT_EQ(p.pathPieces[1], "path2\\");
    EXPECT_EQ(p.pathPieces[2], "");
    EXPECT_EQ(p.fileName, "a");
    EXPECT_EQ(p.extension, ".b");
    EXPECT_EQ(p.nameAndExtension, "a.b");
}

TEST(UpperCasedCharacters, CapitalisesLettersAndKeepsOtherBytes) {
    EXPECT_EQ(UpperCasedCharacters("abc xyz 09%"), "ABC XYZ 09%");
    EXPECT_EQ(UpperCasedCharacters("\xc3\xa4\xc3\xb6\xc3\xbc"), "\xc3\x84\xc3\x96\xc3\x9c");
    EXPECT_EQ(UpperCasedCharacters("\xce\xb1\xce\xb2"), "\xce\x91\xce\x92"); // Greek
    // A lone continuation byte and a cut sequence stay as they are.
    EXPECT_EQ(UpperCasedCharacters("a\x80z\xc3"), "A\x80Z\xc3");
}

TEST(ReplaceFirst, ReplacesTheFirstExactOccurrence) {
    struct Case {
        const char* text;
        const char* token;
        const char* value;
        bool replaced;
        const char* expected;
    };
    const Case cases[] = {
        {"epm %LINE% %LINE%", "%LINE%", "12", true, "epm 12 %LINE%"},
        {"epm %line%", "%LINE%", "12", false, "epm %line%"},
        {"/s:%SEARCHSTRING%", "%SEARCHSTRING%", "", true, "/s:"},
        {"%X%", "%X%", "%X%%X%", true, "%X%%X%"},
        {"abc", "", "z", false, "abc"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ReplaceFirst(text, c.token, c.value), c.replaced) << c.text;
        EXPECT_EQ(text, c.expected);
    }
}

} // namespace
} // namespace qob
