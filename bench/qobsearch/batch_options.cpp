// qobsearch options of the command file maker: a result list read from a file, the result
// kind, one template expansion, and a Make with the dialog's fields, at a fixed clock and
// national settings when asked.
#include <cstdio>
#include <fstream>

#include "command/batch_maker.h"
#include "command/transformation_template.h"
#include "options.h"
#include "search/result_list.h"
#include "shell/profile.h"
#include "system/national_formats.h"
#include "system/window_services.h"

namespace qobsearch {

namespace {

using namespace qob;

// The option handlers below only fill this structure; ReadListFile, MakeBatch and expandStep read
// it later. Because of that, options such as --kind and --list can be given in either order.
struct BatchOptions {
    std::string listFile;
    std::optional<std::string> kind;
    std::optional<std::pair<std::string, std::string>> expand;
    bool make = false;
    // Directory and name stay apart from fields because MakeBatch loads the profile defaults first
    // and then lays these two over them. An unset optional keeps the default.
    std::optional<std::string> directory;
    std::optional<std::string> name;
    BatchMakerSettings fields;
    DuplicateSearchState duplicates;
};

// The structure is created on the first call, so it is ready for whichever handler asks first,
// without depending on the order in which static objects are set up.
BatchOptions& Batch() {
    static BatchOptions options;
    return options;
}

const UsageLines usage(
    50,
    "  --list FILE        no search: the result list is FILE's lines (LF or CR LF ends one)\n"
    "  --kind TEXT        result kind of the list: Files (default), Directories, \"Files/Dirs \"\n"
    "  --expand TPL PATH  print the template TPL expanded for PATH and end\n"
    "  --make-batch       make the command file from the list, with the fields below\n"
    "  --batch-dir DOSDIR --batch-name NAME  --before TEXT --after TEXT --template TEXT\n"
    "  --direct --rexx --comment-in-path --comment-first\n"
    "  --dup --dup-mark   duplicate search on, marking on (without --dup no comment options)\n"
    "  --clock \"YYYY-MM-DD HH:MM:SS.hh\"   the time of every stamp\n"
    "  --national ORDER,DSEP,TSEP,CLOCK24  date order 0-2, separators, 24-hour clock 0 or 1\n");

// Reads the file's lines into the list: a line ends at LF, a CR before it is dropped.
bool ReadListFile(Cli& cli) {
    // Binary mode hands the line ends over unchanged; the CR is removed below.
    std::ifstream in(Batch().listFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qobsearch: cannot read %s\n", Batch().listFile.c_str());
        return false;
    }
    ResultList& list = cli.setup.results;
    // The kind is set before the first line is added, and falls back to Files without --kind.
    list.SetResultKind(Batch().kind.value_or(std::string(kResultKindFiles)));
    std::vector<std::string> batch;
    std::string line;
    while (std::getline(in, line)) {
        // One CR at most is dropped. An empty line stays in the list as an empty result.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        batch.push_back(std::move(line));
        // A moved-from string has no defined content, so it is cleared before it is used again.
        line.clear();
        // Lines are handed over in blocks: 5000 lines make one block of 4096 and a last one of
        // 904. A refused block ends the reading with false.
        if (batch.size() == 4096) {
            if (!list.AddResultLines(std::move(batch))) return false;
            batch.clear();
        }
    }
    // An empty file, or one whose line count is an exact multiple of 4096, has nothing left to add
    // and succeeds.
    return batch.empty() || list.AddResultLines(std::move(batch));
}

// Runs from afterList, once the result list is filled, and returns 1 when no command file was
// written.
int MakeBatch(Cli& cli) {
    BatchOptions& o = Batch();
    BatchMakerSettings& s = o.fields;
    // The defaults of a fresh profile (the user's home as directory), as the dialog has them.
    auto profile = Profile::InMemory();
    LoadBatchDefaults(s, Settings(*profile), HostSystemPaths());
    if (o.directory) {
        s.defaultDirectory = *o.directory;
        if (s.defaultDirectory.empty() || s.defaultDirectory.back() != '\\')
            s.defaultDirectory += '\\';
    }
    if (o.name) s.fileName = *o.name;
    // Comes after the option handlers have set both the comment fields and the duplicate flags, as
    // it takes the two together.
    ApplyDuplicateOptions(s, o.duplicates);
    const MakeOutcome outcome = Make(s, cli.setup.results, cli.messages, Windows());
    return outcome.written ? 0 : 1;
}

bool ParseClock(const std::string& text, ClockTime& clock) {
    char tail = 0;
    // The final %c is there to catch trailing text. A complete stamp converts seven items; one
    // more character after it makes eight, and the stamp is refused. Hundredths are read as a
    // plain number, so ".5" means 5 hundredths and not 50.
    const int n = std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u.%2u%c", &clock.year,
                              &clock.month, &clock.day, &clock.hours, &clock.minutes,
                              &clock.seconds, &clock.hundredths, &tail);
    return n == 7 && clock.month >= 1 && clock.month <= 12 && clock.day >= 1 && clock.day <= 31 &&
           clock.hours < 24 && clock.minutes < 60 && clock.seconds < 60 && clock.hundredths < 100;
}

bool ParseNational(const std::string& text, NationalSettings& settings) {
    // ORDER,DSEP,TSEP,CLOCK24: the separators are single characters (a comma among them too).
    if (text.size() != 7 || text[1] != ',' || text[3] != ',' || text[5] != ',') return false;
    // The digits are checked before anything is stored, so a refused text leaves settings
    // untouched.
    if (text[0] < '0' || text[0] > '2' || (text[6] != '0' && text[6] != '1')) return false;
    settings.dateOrder = static_cast<uint16_t>(text[0] - '0');
    settings.dateSeparator = text[2];
    settings.timeSeparator = text[4];
    settings.clock24 = static_cast<int16_t>(text[6] - '0');
    return true;
}

const Option listOption({"--list"}, [](Cli& cli, const std::string&, OptionValues& values) {
    if (!values.Next(Batch().listFile)) return std::string("--list needs a file");
    // The file is opened when the list is filled, not here, so an unreadable file is reported by
    // ReadListFile. toolChecks looks at this same callback to refuse --list beside a directory
    // tool.
    cli.fillList = ReadListFile;
    cli.printList = false;
    return std::string();
});

const Option kindOption({"--kind"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    // The text must equal one of the three constants exactly, including case and blanks.
    if (!values.Next(v) ||
        (v != kResultKindFiles && v != kResultKindDirectories && v != kResultKindFilesDirs))
        return std::string("--kind Files|Directories|\"Files/Dirs \"");
    Batch().kind = v;
    return std::string();
});

const Option expandOption({"--expand"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string tpl, path;
    if (!values.Next(tpl) || !values.Next(path)) return std::string("--expand TPL PATH");
    // Both values are taken before anything is stored; a second --expand replaces the first.
    Batch().expand.emplace(tpl, path);
    return std::string();
});

const Option makeOption({"--make-batch"}, [](Cli& cli, const std::string&, OptionValues&) {
    // The flag keeps a repeated --make-batch from queueing MakeBatch twice.
    if (!Batch().make) cli.afterList.push_back(MakeBatch);
    Batch().make = true;
    return std::string();
});

// The five names share one handler, and the last branch stands for --template. A name added to the
// list needs its own branch before that one, or its text would land in templateText.
const Option textOptions({"--batch-dir", "--batch-name", "--before", "--after", "--template"},
                         [](Cli&, const std::string& name, OptionValues& values) {
                             std::string v;
                             if (!values.Next(v)) return name + " needs a text";
                             BatchOptions& o = Batch();
                             if (name == "--batch-dir")
                                 o.directory = v;
                             else if (name == "--batch-name")
                                 o.name = v;
                             else if (name == "--before")
                                 o.fields.commandBefore = v;
                             else if (name == "--after")
                                 o.fields.commandAfter = v;
                             else
                                 o.fields.templateText = v;
                             return std::string();
                         });

// As with the texts, the last branch takes what the others leave, here --dup-mark. The flags can
// only be switched on.
const Option flagOptions({"--direct", "--rexx", "--comment-in-path", "--comment-first", "--dup",
                          "--dup-mark"},
                         [](Cli&, const std::string& name, OptionValues&) {
                             BatchOptions& o = Batch();
                             if (name == "--direct")
                                 o.fields.directTransformation = 1;
                             else if (name == "--rexx")
                                 o.fields.rexx = 1;
                             else if (name == "--comment-in-path")
                                 o.fields.commentFilesInPath = 1;
                             else if (name == "--comment-first")
                                 o.fields.commentFirstFile = 1;
                             else if (name == "--dup")
                                 o.duplicates.enabled = 1;
                             else
                                 o.duplicates.markInPaths = 1;
                             return std::string();
                         });

const Option clockOption({"--clock"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    ClockTime clock;
    // The override is set only after the whole text has been accepted, so a bad stamp changes
    // nothing.
    if (!values.Next(v) || !ParseClock(v, clock))
        return std::string("--clock \"YYYY-MM-DD HH:MM:SS.hh\"");
    SetClockOverride(clock);
    return std::string();
});

const Option nationalOption({"--national"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    NationalSettings settings;
    // Uses the same order as --clock: take the value, check it, and only then set the override.
    if (!values.Next(v) || !ParseNational(v, settings))
        return std::string("--national ORDER,DSEP,TSEP,CLOCK24 (for instance 1,.,:,1)");
    SetNationalSettingsOverride(settings);
    return std::string();
});

// After the drives are mapped: one expansion is the whole run.
const Finish expandStep(300, [](Cli& cli) {
    const BatchOptions& o = Batch();
    if (!o.expand) return std::string();
    // Replaces the run itself, so neither a search nor a list is needed for the expansion. The
    // kind is looked up when the run starts and is Files unless --kind was given.
    cli.run = [](Cli&) {
        const BatchOptions& o = Batch();
        const std::string text = ExpandTemplate(o.expand->first, o.expand->second,
                                                o.kind.value_or(std::string(kResultKindFiles)));
        std::printf("%s\n", text.c_str());
        return 0;
    };
    return std::string();
});

} // namespace

} // namespace qobsearch
