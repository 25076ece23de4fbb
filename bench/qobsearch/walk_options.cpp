// qobsearch options of the walk: drives, search path, patterns, environment mode and the
// filters (size, date, 8.3 names, attributes).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "options.h"
#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "search/criteria_checks.h"
#include "system/national_dates.h"
#include "system/text_utils.h"

namespace qobsearch {

namespace {

using namespace qob;

// Held in upper case. Without any --drive it stays empty until driveList fills it with the host's
// letters.
std::string drives; // mapped with --drive, each letter once
// Upper-cased letters of --select; empty stands for every drive.
std::string selected;

// Reads YYYY-MM-DD into the packed form. On false, packed keeps its old value, whether the text
// has the wrong form or the date cannot be packed.
bool ParseDate(const std::string& text, uint16_t& packed) {
    unsigned year = 0, month = 0, day = 0;
    char tail = 0;
    // The %c catches anything after the day: 2024-03-14 fills three fields and passes, 2024-03-14x
    // fills four and 2024-03 two, and both are refused. Leading zeros are not required, so
    // 2024-3-5 passes too.
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &year, &month, &day, &tail) != 3) return false;
    // Only a day that exists and that the packed date can hold, as the date dialog takes.
    const std::optional<uint16_t> date = PackFileDate(year, month, day);
    if (!date) return false;
    packed = *date;
    return true;
}

const UsageLines
    usage(10, "  --drive L=DIR      map drive letter L to host directory DIR (repeatable)\n"
              "  --select LETTERS   drives selected (default: all mapped)\n"
              "  --path TEXT        search path below each drive's root\n"
              "  --pattern TEXT     main pattern (default *); --pattern2 .. --pattern5 TEXT\n"
              "  --exclude  --no-subdirs  --dirs-only  --env NAME (environment mode)\n"
              "  --size =|>|< N     --date =|>|<|fromto YYYY-MM-DD [YYYY-MM-DD]\n"
              "  --date-kind write|access|creation   --check83   --attr RHSA (digits 0, 1 or 2)\n");

const Option driveOption({"--drive"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    // The shortest value is a letter, the equals sign and one character of the directory. The size
    // is tested before v[1] is read. C=/data splits into the letter C and the directory /data.
    if (!values.Next(v) || v.size() < 3 || v[1] != '=') return std::string("--drive needs L=DIR");
    const char letter = UpperCasedAscii(v.substr(0, 1))[0];
    // Tested before MapDrive, so a second --drive for a letter cannot replace the first mapping.
    // Because of the upper-casing, c=/a followed by C=/b counts as twice.
    if (drives.find(letter) != std::string::npos)
        return "--drive " + std::string(1, letter) + ": the drive is mapped twice";
    if (!platform::MapDrive(letter, v.substr(2))) return "cannot map drive " + v;
    // Noted after the mapping has succeeded, so drives holds no letter that failed to map.
    drives += letter;
    return std::string();
});

const Option selectOption({"--select"}, [](Cli&, const std::string&, OptionValues& values) {
    if (!values.Next(selected)) return std::string("--select needs letters");
    // The drive letters are compared in upper case in driveList, so --select cd has to become CD
    // to match. A letter that is not in the drive list matches nothing there and gives no message.
    UpperCaseAscii(selected);
    return std::string();
});

const Option pathOption({"--path"}, [](Cli& cli, const std::string&, OptionValues& values) {
    if (!values.Next(cli.setup.inputs.SearchPath)) return std::string("--path needs a text");
    return std::string();
});

const Option patternOption({"--pattern"}, [](Cli& cli, const std::string&, OptionValues& values) {
    if (!values.Next(cli.setup.inputs.Pattern)) return std::string("--pattern needs a text");
    return std::string();
});

const Option
    morePatternsOption({"--pattern2", "--pattern3", "--pattern4", "--pattern5"},
                       [](Cli& cli, const std::string& name, OptionValues& values) {
                           std::string v;
                           if (!values.Next(v)) return name + " needs a text";
                           // The name up to the digit is nine characters long, so name[9] is the
                           // digit: --pattern2 goes to index 0 and --pattern5 to index 3. The
                           // names accepted above keep the index within 0 to 3.
                           cli.setup.patterns.Patterns[static_cast<size_t>(name[9] - '2')] = v;
                           cli.setup.patterns.AcceptSelected = 1;
                           return std::string();
                       });

const Option flagsOption({"--exclude", "--no-subdirs", "--dirs-only"},
                         [](Cli& cli, const std::string& name, OptionValues&) {
                             SearchInputs& in = cli.setup.inputs;
                             // The last branch stands for --dirs-only, so another name in the list
                             // needs a branch of its own.
                             if (name == "--exclude")
                                 in.Exclude = 1;
                             else if (name == "--no-subdirs")
                                 in.NoSubdirs = 1;
                             else
                                 in.DirsOnly = 1;
                             return std::string();
                         });

const Option envOption({"--env"}, [](Cli& cli, const std::string&, OptionValues& values) {
    if (!values.Next(cli.setup.inputs.EnvName)) return std::string("--env needs a name");
    // Naming an environment also switches the mode on; there is no separate option for it.
    cli.setup.inputs.Environment = 1;
    return std::string();
});

const Option sizeOption({"--size"}, [](Cli& cli, const std::string&, OptionValues& values) {
    ExtSearchOptions& ext = cli.setup.ext;
    std::string op, v;
    std::optional<int32_t> n;
    // The conditions run left to right, so the number is converted after both words have been
    // read. The test asks whether n holds a value, not whether it is nonzero, so a converted 0 is
    // not taken for a failure. In a shell, > and < must be quoted or they redirect.
    if (!values.Next(op) || !values.Next(v) || !(n = SizeTextValue(v)))
        return std::string("--size =|>|< N");
    ext.SizeCheck = 1;
    ext.SizeValue = *n;
    ext.SizeText = v;
    if (op == "=")
        ext.SizeOperator = kSizeEqual;
    else if (op == ">")
        ext.SizeOperator = kSizeGreater;
    else if (op == "<")
        ext.SizeOperator = kSizeSmaller;
    else
        return std::string("--size =|>|< N");
    return std::string();
});

const Option dateOption({"--date"}, [](Cli& cli, const std::string&, OptionValues& values) {
    ExtSearchOptions& ext = cli.setup.ext;
    std::string op, v;
    // The first date belongs to every operator and goes to DateFrom, also for a plain =, > or <.
    if (!values.Next(op) || !values.Next(v) || !ParseDate(v, ext.DateFrom))
        return std::string("--date needs an operator and YYYY-MM-DD");
    ext.DateCheck = 1;
    ext.DateFromText = v;
    if (op == "=")
        ext.DateOperator = kDateEqual;
    else if (op == ">")
        ext.DateOperator = kDateGreater;
    else if (op == "<")
        ext.DateOperator = kDateSmaller;
    else if (op == "fromto") {
        // Here a third word is read: fromto 2024-03-01 2024-03-14 puts the first date in DateFrom
        // and the second in DateTo. v can be reused because DateFromText already has its copy of
        // the first.
        ext.DateOperator = kDateFromTo;
        if (!values.Next(v) || !ParseDate(v, ext.DateTo))
            return std::string("--date fromto needs two dates");
        ext.DateToText = v;
    } else
        return std::string("--date =|>|<|fromto");
    return std::string();
});

const Option dateKindOption({"--date-kind"},
                            [](Cli& cli, const std::string&, OptionValues& values) {
                                std::string v;
                                if (!values.Next(v))
                                    return std::string("--date-kind write|access|creation");
                                // Chooses which of the file's dates is meant but does not set
                                // DateCheck; that takes --date.
                                if (v == "write")
                                    cli.setup.ext.DateKind = kDateLastWrite;
                                else if (v == "access")
                                    cli.setup.ext.DateKind = kDateLastAccess;
                                else if (v == "creation")
                                    cli.setup.ext.DateKind = kDateCreation;
                                else
                                    return std::string("--date-kind write|access|creation");
                                return std::string();
                            });

const Option check83Option({"--check83"}, [](Cli& cli, const std::string&, OptionValues&) {
    cli.setup.ext.Check83 = 1;
    return std::string();
});

const Option attributesOption({"--attr"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    // Limiting the characters to 0, 1 and 2 is what makes the subtractions below give values from
    // 0 to 2. The digits stand in the order RHSA: 0120 gives ReadOnly 0, Hidden 1, System 2 and
    // Archive 0.
    if (!values.Next(v) || v.size() != 4 || v.find_first_not_of("012") != std::string::npos)
        return std::string("--attr needs four digits 0, 1 or 2");
    AttributeFilter& a = cli.setup.attributes;
    a.UseAttributes = 1;
    a.ReadOnly = v[0] - '0';
    a.Hidden = v[1] - '0';
    a.System = v[2] - '0';
    a.Archive = v[3] - '0';
    return std::string();
});

// The drive list as the window has it: A: to Z:, every drive selected unless --select names
// some; without --drive the host's drives.
const Finish driveList(100, [](Cli& cli) {
    // The host's drives are a fallback: one --drive is enough to leave them all out. The default
    // table is set up before the letters are probed against it.
    if (drives.empty()) {
        platform::UseDefaultDrives();
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (platform::DriveExists(letter)) drives += letter;
    }
    // Sorted so that the list runs alphabetically whatever the order of the options, and so that
    // drives[0] below is the lowest letter: D then C becomes CD.
    std::sort(drives.begin(), drives.end());
    DriveList& list = cli.setup.inputs.Drives;
    list.SetDrives(drives);
    for (int k = 0; k < list.Count(); ++k) {
        const char letter = list.LetterAt(k);
        list.SetSelected(k, selected.empty() || selected.find(letter) != std::string::npos);
    }
    // The number counts from 1 for A, so C gives 3. With no drives, drives[0] would be the
    // terminating zero and the cast would turn -64 into a huge number.
    if (!drives.empty())
        platform::ResetCurrentDirectories(static_cast<uint32_t>(drives[0] - 'A' + 1));
    return std::string();
});

const Finish patternSet(200, [](Cli& cli) {
    // Done once over the whole set, with or without pattern options, so those options need to
    // store no more than their text and AcceptSelected.
    RefreshUsePatterns(cli.setup.patterns);
    return std::string();
});

} // namespace

} // namespace qobsearch
