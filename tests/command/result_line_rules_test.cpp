// What a result line's file is by its own extension: a dot in a directory's name counts for
// nothing, the letter case does not matter.
#include "command/result_line_rules.h"

#include <gtest/gtest.h>

namespace qob {
namespace {

TEST(ResultLineRules, TheFilesOwnExtensionTellsItsType) {
    struct Case {
        const char* path;
        LineFileType type;
    } cases[] = {
        {"C:\\TOOLS\\RUN.CMD", LineFileType::CommandFile},
        {"C:\\OLD.BAT\\RUN.CMD", LineFileType::CommandFile},
        {"C:\\tools\\setup.Bat", LineFileType::DosBatchFile},
        {"C:\\BIN\\TOOL.EXE", LineFileType::Program},
        {"C:\\BIN\\more.com", LineFileType::Program},
        {"C:\\DATA.COMMON\\X.DOC", LineFileType::Other},
        {"C:\\NOTES.TXT.BAK", LineFileType::Other},
        {"C:\\A.EXE\\README", LineFileType::Other},
        {"C:\\SRC\\A.TXT", LineFileType::Text},
        {"C:\\RUN.CMD\\", LineFileType::Other}, // a directory named like a command file
        {"C:RUN.CMD", LineFileType::CommandFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileTypeOf(c.path), c.type) << c.path;
}

} // namespace
} // namespace qob
