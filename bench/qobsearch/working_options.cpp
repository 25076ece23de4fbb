// qobsearch options of the working options: threads and scheduling, context lines, the
// report's verbosity, the warnings, and the pattern meta characters.
#include <cstdlib>

#include "options.h"
#include "search/criteria_checks.h"

namespace qobsearch {

namespace {

using namespace qob;

// True when the whole text is a decimal number from low to high. value is written even when the
// result is false, so callers use it after true alone.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    // Each test covers a case strtoll lets through: an empty text would read as 0, and 12x would
    // stop at the x and give 12. A number too large for long long comes back as the largest one,
    // which the range check refuses for any smaller high.
    return !text.empty() && *end == 0 && value >= low && value <= high;
}

const UsageLines
    usage(20, "  --threads N  --schedule memory|threads  --file-size-limit N  --context N\n"
              "  --no-found-line  --verbose  --warn-access  --answer ok|cancel|yes|no  --help\n");
const UsageLines
    lateUsage(40, "  --ask-replace yes|no   --meta CHARS (the fifteen pattern meta characters)\n");

const Option threadsOption({"--threads"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v)) return std::string("--threads 1..4095");
    const ThreadsCheck threads = CheckThreadsLimit(v);
    // Text that is no number and a number out of range get the same message; value is taken once
    // there is no fault.
    if (threads.fault != ThreadsFault::None) return std::string("--threads 1..4095");
    cli.setup.working.ThreadsLimit = threads.value;
    return std::string();
});

const Option scheduleOption({"--schedule"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    // Both words are checked here, so in the choice below whatever is not memory can be taken as
    // threads.
    if (!values.Next(v) || (v != "memory" && v != "threads"))
        return std::string("--schedule memory|threads");
    cli.setup.working.ScheduleMethod = v == "memory" ? 1 : 0;
    return std::string();
});

const Option sizeLimitOption({"--file-size-limit"},
                             [](Cli& cli, const std::string&, OptionValues& values) {
                                 std::string v;
                                 std::optional<int32_t> n;
                                 // As n is an optional, the test is whether there is a value at
                                 // all, and a limit of 0 would not count as missing.
                                 if (!values.Next(v) || !(n = FileSizeLimitValue(v)))
                                     return std::string("--file-size-limit N");
                                 cli.setup.working.FileSizeLimit = *n;
                                 return std::string();
                             });

const Option contextOption({"--context"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    long long n = 0;
    // The bounds also make the narrowing to int32_t below lossless.
    if (!values.Next(v) || !ParseNumber(v, 0, 99, n)) return std::string("--context 0..99");
    cli.setup.working.ContextLines = static_cast<int32_t>(n);
    return std::string();
});

const Option flagsOption({"--no-found-line", "--verbose", "--warn-access"},
                         [](Cli& cli, const std::string& name, OptionValues&) {
                             WorkingOptions& w = cli.setup.working;
                             // --no-found-line clears a setting, while the other two set theirs;
                             // the last branch stands for --warn-access.
                             if (name == "--no-found-line")
                                 w.DispFoundLine = 0;
                             else if (name == "--verbose")
                                 w.VerboseSearchResults = 1;
                             else
                                 w.WarnOnAccessDenied = 1;
                             return std::string();
                         });

const Option askReplaceOption({"--ask-replace"},
                              [](Cli& cli, const std::string&, OptionValues& values) {
                                  std::string v;
                                  if (!values.Next(v) || (v != "yes" && v != "no"))
                                      return std::string("--ask-replace yes|no");
                                  cli.setup.working.WarnOnReplaceStrings = v == "yes" ? 1 : 0;
                                  return std::string();
                              });

const Option metaOption({"--meta"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    // Exactly fifteen, one for each entry of the table below, so the loop stays inside both v and
    // fields.
    if (!values.Next(v) || v.size() != 15) return std::string("--meta needs fifteen characters");
    MetaCharSet& m = cli.setup.meta;
    // The order of this table is the format of --meta: the first character becomes Escape and the
    // last EndRepeat. Moving an entry changes what existing command lines mean. The pointers lead
    // straight into cli.setup.meta, not to a copy.
    char* fields[] = {&m.Escape,    &m.Joker,        &m.WildCard,   &m.Numeric,     &m.Alpha,
                      &m.AlphaNum,  &m.NotAlphaNum,  &m.Asci,       &m.NotAsci,     &m.StartOfLine,
                      &m.EndOfLine, &m.StartBracket, &m.EndBracket, &m.StartRepeat, &m.EndRepeat};
    for (size_t i = 0; i < 15; ++i)
        *fields[i] = v[i];
    // The check takes the complete set, so it has to follow the loop; a character given at two of
    // the fifteen places is refused.
    if (!MetaCharsUnequivocal(m))
        return std::string("--meta: a character may have only one meaning");
    return std::string();
});

// The meta characters count as read from the settings, as the window's are.
const Finish metaLoaded(210, [](Cli& cli) {
    // Set without a condition, so the characters already in setup.meta count as loaded when --meta
    // is not given.
    cli.setup.meta.Loaded = 1;
    return std::string();
});

} // namespace

} // namespace qobsearch
