// qobsearch: runs one search of the engine from the command line. Maps drives, sets the
// criteria, runs the search to its end, prints every line of the result list to standard
// output and every message box to standard error as "BOX: " and its text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/current_directory.h"
#include "platform/drive_table.h"
#include "platform/file.h"
#include "search/content_search_hooks.h"
#include "search/search_driver.h"
#include "search/search_setup.h"
#include "system/message_service.h"
#include "system/text_utils.h"

namespace {

using namespace qob;

// Message boxes go to standard error; questions get the answer given on the command line.
class ConsoleMessages : public MessageService {
public:
    MessageButton answer = MessageButton::Ok;
    MessageButton Show(const MessageBox& box) override {
        std::string text;
        for (char c : box.text)
            text += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::fprintf(stderr, "BOX: %s\n", text.c_str());
        if (box.buttons == MessageButtons::Ok) return MessageButton::Ok;
        // "ok" and "yes" both agree, whichever of the two the box offers.
        MessageButton given = answer;
        if (given == MessageButton::Yes && !BoxOffers(box.buttons, given))
            given = MessageButton::Ok;
        else if (given == MessageButton::Ok && !BoxOffers(box.buttons, given))
            given = MessageButton::Yes;
        return BoxOffers(box.buttons, given) ? given : box.defaultButton;
    }
    void Beep(int, int) override {}
};

const char kUsage[] =
    "usage: qobsearch [options]\n"
    "  --drive L=DIR      map drive letter L to host directory DIR (repeatable)\n"
    "  --select LETTERS   drives selected (default: all mapped)\n"
    "  --path TEXT        search path below each drive's root\n"
    "  --pattern TEXT     main pattern (default *); --pattern2 .. --pattern5 TEXT\n"
    "  --exclude  --no-subdirs  --dirs-only  --env NAME (environment mode)\n"
    "  --size =|>|< N     --date =|>|<|fromto YYYY-MM-DD [YYYY-MM-DD]\n"
    "  --date-kind write|access|creation   --check83   --attr RHSA (digits 0, 1 or 2)\n"
    "  --threads N  --schedule memory|threads  --file-size-limit N  --context N\n"
    "  --no-found-line  --verbose  --warn-access  --answer ok|cancel|yes|no  --help\n"
    "  --string TEXT      starts the next search string (up to five); until the next\n"
    "                     --string: --case --word --all --not --hex --regex\n"
    "                     --replace TEXT  --and (joined to the previous one; OR otherwise)\n"
    "  --ask-replace yes|no   --meta CHARS (the fifteen pattern meta characters)\n";

// One search string as given on the command line.
struct StringArgs {
    std::string text;
    std::string replace;
    bool caseOn = false, word = false, all = false, notOn = false, hex = false, regex = false,
         andLink = false;
};

int Fail(const std::string& text) {
    std::fprintf(stderr, "qobsearch: %s\n%s", text.c_str(), kUsage);
    return 2;
}

bool ParseDate(const std::string& text, uint16_t& packed) {
    unsigned year = 0, month = 0, day = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u%c", &year, &month, &day, &tail) != 3) return false;
    if (year < 1980 || year > 2107 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    packed = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    return true;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv) {
    qob::platform::KeptFile::Prepare();
    ConsoleMessages messages;
    SearchSetup setup(messages);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string drives, select;
    std::vector<StringArgs> strings;
    bool anyDrive = false;
    setup.inputs.Pattern = "*";
    platform::ClearDrives();

    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        auto value = [&](std::string& out) {
            if (k + 1 >= args.size()) return false;
            out = args[++k];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--drive") {
            if (!value(v) || v.size() < 3 || v[1] != '=') return Fail("--drive needs L=DIR");
            char letter = UpperCasedAscii(v.substr(0, 1))[0];
            if (!platform::MapDrive(letter, v.substr(2))) return Fail("cannot map drive " + v);
            if (drives.find(letter) == std::string::npos) drives += letter;
            anyDrive = true;
        } else if (a == "--select") {
            if (!value(select)) return Fail("--select needs letters");
            UpperCaseAscii(select);
        } else if (a == "--path") {
            if (!value(setup.inputs.SearchPath)) return Fail("--path needs a text");
        } else if (a == "--pattern") {
            if (!value(setup.inputs.Pattern)) return Fail("--pattern needs a text");
        } else if (a.rfind("--pattern", 0) == 0 && a.size() == 10 && a[9] >= '2' && a[9] <= '5') {
            if (!value(v)) return Fail(a + " needs a text");
            setup.patterns.Patterns[static_cast<size_t>(a[9] - '2')] = v;
            setup.patterns.AcceptSelected = 1;
        } else if (a == "--exclude") {
            setup.inputs.Exclude = 1;
        } else if (a == "--no-subdirs") {
            setup.inputs.NoSubdirs = 1;
        } else if (a == "--dirs-only") {
            setup.inputs.DirsOnly = 1;
        } else if (a == "--env") {
            if (!value(setup.inputs.EnvName)) return Fail("--env needs a name");
            setup.inputs.Environment = 1;
        } else if (a == "--size") {
            std::string op;
            if (!value(op) || !value(v) || !ParseNumber(v, 0, 999999999, n))
                return Fail("--size =|>|< N");
            setup.ext.SizeCheck = 1;
            setup.ext.SizeValue = static_cast<int32_t>(n);
            setup.ext.SizeText = v;
            if (op == "=")
                setup.ext.SizeOperator = kSizeEqual;
            else if (op == ">")
                setup.ext.SizeOperator = kSizeGreater;
            else if (op == "<")
                setup.ext.SizeOperator = kSizeSmaller;
            else
                return Fail("--size =|>|< N");
        } else if (a == "--date") {
            std::string op;
            if (!value(op) || !value(v) || !ParseDate(v, setup.ext.DateFrom))
                return Fail("--date needs an operator and YYYY-MM-DD");
            setup.ext.DateCheck = 1;
            setup.ext.DateFromText = v;
            if (op == "=")
                setup.ext.DateOperator = kDateEqual;
            else if (op == ">")
                setup.ext.DateOperator = kDateGreater;
            else if (op == "<")
                setup.ext.DateOperator = kDateSmaller;
            else if (op == "fromto") {
                setup.ext.DateOperator = kDateFromTo;
                if (!value(v) || !ParseDate(v, setup.ext.DateTo))
                    return Fail("--date fromto needs two dates");
                setup.ext.DateToText = v;
            } else
                return Fail("--date =|>|<|fromto");
        } else if (a == "--date-kind") {
            if (!value(v)) return Fail("--date-kind write|access|creation");
            if (v == "write")
                setup.ext.DateKind = kDateLastWrite;
            else if (v == "access")
                setup.ext.DateKind = kDateLastAccess;
            else if (v == "creation")
                setup.ext.DateKind = kDateCreation;
            else
                return Fail("--date-kind write|access|creation");
        } else if (a == "--check83") {
            setup.ext.Check83 = 1;
        } else if (a == "--attr") {
            if (!value(v) || v.size() != 4 || v.find_first_not_of("012") != std::string::npos)
                return Fail("--attr needs four digits 0, 1 or 2");
            setup.attributes.UseAttributes = 1;
            setup.attributes.ReadOnly = v[0] - '0';
            setup.attributes.Hidden = v[1] - '0';
            setup.attributes.System = v[2] - '0';
            setup.attributes.Archive = v[3] - '0';
        } else if (a == "--threads") {
            if (!value(v) || !ParseNumber(v, 1, 4095, n)) return Fail("--threads 1..4095");
            setup.working.ThreadsLimit = static_cast<int32_t>(n);
        } else if (a == "--schedule") {
            if (!value(v) || (v != "memory" && v != "threads"))
                return Fail("--schedule memory|threads");
            setup.working.ScheduleMethod = v == "memory" ? 1 : 0;
        } else if (a == "--file-size-limit") {
            if (!value(v) || !ParseNumber(v, 0, INT32_MAX, n)) return Fail("--file-size-limit N");
            setup.working.FileSizeLimit = static_cast<int32_t>(n);
        } else if (a == "--context") {
            if (!value(v) || !ParseNumber(v, 0, 99, n)) return Fail("--context 0..99");
            setup.working.ContextLines = static_cast<int32_t>(n);
        } else if (a == "--no-found-line") {
            setup.working.DispFoundLine = 0;
        } else if (a == "--verbose") {
            setup.working.VerboseSearchResults = 1;
        } else if (a == "--warn-access") {
            setup.working.WarnOnAccessDenied = 1;
        } else if (a == "--answer") {
            if (!value(v)) return Fail("--answer ok|cancel|yes|no");
            if (v == "ok")
                messages.answer = MessageButton::Ok;
            else if (v == "cancel")
                messages.answer = MessageButton::Cancel;
            else if (v == "yes")
                messages.answer = MessageButton::Yes;
            else if (v == "no")
                messages.answer = MessageButton::No;
            else
                return Fail("--answer ok|cancel|yes|no");
        } else if (a == "--string") {
            if (!value(v) || v.empty()) return Fail("--string needs a text");
            if (strings.size() == kSlotCount) return Fail("at most five --string");
            strings.emplace_back();
            strings.back().text = v;
        } else if (a == "--case" || a == "--word" || a == "--all" || a == "--not" || a == "--hex" ||
                   a == "--regex" || a == "--and" || a == "--replace") {
            if (strings.empty()) return Fail(a + " belongs after a --string");
            StringArgs& str = strings.back();
            if (a == "--case")
                str.caseOn = true;
            else if (a == "--word")
                str.word = true;
            else if (a == "--all")
                str.all = true;
            else if (a == "--not")
                str.notOn = true;
            else if (a == "--hex")
                str.hex = true;
            else if (a == "--regex")
                str.regex = true;
            else if (a == "--and")
                str.andLink = true;
            else if (!value(str.replace) || str.replace.empty())
                return Fail("--replace needs a text");
        } else if (a == "--ask-replace") {
            if (!value(v) || (v != "yes" && v != "no")) return Fail("--ask-replace yes|no");
            setup.working.WarnOnReplaceStrings = v == "yes" ? 1 : 0;
        } else if (a == "--meta") {
            if (!value(v) || v.size() != 15) return Fail("--meta needs fifteen characters");
            char* fields[] = {
                &setup.meta.Escape,      &setup.meta.Joker,       &setup.meta.WildCard,
                &setup.meta.Numeric,     &setup.meta.Alpha,       &setup.meta.AlphaNum,
                &setup.meta.NotAlphaNum, &setup.meta.Asci,        &setup.meta.NotAsci,
                &setup.meta.StartOfLine, &setup.meta.EndOfLine,   &setup.meta.StartBracket,
                &setup.meta.EndBracket,  &setup.meta.StartRepeat, &setup.meta.EndRepeat};
            for (size_t i = 0; i < 15; ++i)
                *fields[i] = v[i];
            for (size_t i = 0; i < 15; ++i)
                if (v.find(v[i], i + 1) != std::string::npos)
                    return Fail("--meta: a character may have only one meaning");
        } else {
            return Fail("unknown option " + a);
        }
    }
    if (!anyDrive) {
        platform::UseDefaultDrives();
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (platform::DriveExists(letter)) drives += letter;
    }
    setup.inputs.Drives.SetDrives(drives);
    for (int k = 0; k < setup.inputs.Drives.Count(); ++k) {
        char letter = setup.inputs.Drives.LetterAt(k);
        setup.inputs.Drives.SetSelected(k,
                                        select.empty() || select.find(letter) != std::string::npos);
    }
    if (!drives.empty())
        platform::ResetCurrentDirectories(static_cast<uint32_t>(drives[0] - 'A' + 1));
    RefreshUsePatterns(setup.patterns);
    setup.meta.Loaded = 1;
    for (size_t k = 0; k < strings.size(); ++k) {
        const StringArgs& str = strings[k];
        const int slot = static_cast<int>(k);
        StringSlot& s = setup.spec.Slots[k];
        if (str.hex &&
            (str.text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
             str.replace.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos))
            return Fail("--hex strings and their replacements are hexadecimal digits");
        s.Case = str.caseOn || str.hex;
        s.Word = str.word;
        s.All = str.all;
        s.Not = str.notOn;
        s.Hex = str.hex;
        s.Regex = str.regex && !str.hex; // a hex string is always compared byte for byte
        s.Link = slot > 0 && str.andLink ? 1 : 0;
        s.AndSelected = s.Link;
        s.OrSelected = !s.Link;
        s.Text = LimitText(str.text, SlotTextLimit(slot));
        RefreshSlotText(setup.spec, slot, setup.meta);
        s.ReplaceText = LimitText(str.replace, SlotTextLimit(slot));
        RefreshSlotReplace(setup.spec, slot);
    }
    if (strings.size() > 1) setup.spec.UseSelectedValues = 1;
    ContentSearchHooks contentHooks;
    setup.hooks = &contentHooks;

    if (CheckSearchInputs(setup.inputs, setup.patterns, messages)) return 1;
    const int stringCount = ComputeStringCount(setup.spec);
    if (AnyReplaceOn(setup.spec, stringCount) &&
        !CheckReplaceLoop(setup.spec, 0, stringCount, messages))
        return 1;
    setup.run.Stops.ClearAll();
    setup.run.Running = true;
    SearchServices services = setup.Services();
    if (setup.inputs.DirsOnly)
        RunDirectorySearch(services);
    else
        RunSearchDriver(services);
    // The lines go out in large writes.
    std::string out;
    out.reserve(1 << 20);
    setup.results.VisitLines(0, setup.results.Count(), [&out](int, const std::string& line) {
        out += line;
        out += '\n';
        if (out.size() >= (1 << 20)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
        return true;
    });
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    // Nothing is left to do: the system takes the memory back at once, without the result
    // list's lines being freed one by one (a run that lists every hit holds a great many).
    std::_Exit(std::ferror(stdout) ? 1 : 0);
}
