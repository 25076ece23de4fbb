// qobsearch options of the program starts: a program by the program starter, a command file in
// the command processor, the editor on a found file or a command file, and the single command
// on a line. The two dialogs of a start are answered from the command line (Cancel, their
// default button, unless told otherwise) and noted on standard error as "DIALOG: ID PROGRAM".
// With --dry-run nothing starts: each attempt prints what would run, and --fail N makes the
// first N attempts fail, so the fallbacks can be followed. The last line is "result: N" with
// the launcher's result.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "command/host_session_service.h"
#include "command/launchers.h"
#include "command/program_starter.h"
#include "options.h"
#include "platform/dos_path.h"
#include "platform/process_start.h"
#include "shell/profile_process.h"
#include "shell/settings.h"

namespace qobsearch {

namespace {

using namespace qob;

// Turns the command line into one program start and runs it in place of a search. The option
// handlers collect everything in the single LaunchOptions object behind Given(), and the finish
// step launchReady checks that the options fit the chosen action before it hands RunLaunch to
// cli.run. RunLaunch then builds the session service, real or printing, together with the dialog
// answers and the editor settings, and calls the launcher for the action. The dialogs read their
// answers from the same shared object, so it must be complete before RunLaunch begins.
enum class Action { None, Start, RunBatch, EditBatch, EditFound, Exec };

// An optional member tells an option that was not given from one given with an empty text: --title
// "" passes an empty title on, while no --title leaves the title unset. Plain members such as tail
// and args need no such difference.
struct LaunchOptions {
    Action action = Action::None;
    std::string actionName; // the option that chose the action
    std::string target;     // the program, file or command of the action
    std::optional<int> mode;
    std::optional<std::string> title, inputs;
    int line = 0;
    std::string search;
    std::optional<std::string> editorName, editorPath, invocation;
    std::optional<std::string> selected;
    std::string tail;
    bool starterOk = false;
    std::string args, env, workdir;
    std::optional<int> exeType; // the radio button of dialog 113; nullopt: Cancel
    bool dryRun = false;
    int fail = 0;
    std::vector<std::string> given; // the options read, for the check against the action
};

// Created on first call and shared by the handlers, the finish step, the dialogs and RunLaunch, so
// what one of them stores the others see for the rest of the run.
LaunchOptions& Given() {
    static LaunchOptions options;
    return options;
}

const UsageLines
    usage(50,
          "program starts (instead of a search; the dialogs answer Cancel unless told):\n"
          "  --start PROG --mode 0..4 [--title T] [--inputs TEXT]   --run-batch DOSFILE\n"
          "  --edit-batch DOSFILE   --edit-found DOSFILE [--line N] [--search TEXT]\n"
          "  --editor NAME --editor-path DOSDIR --invocation T   (the editor settings)\n"
          "  --exec CMD --selected LINE [--tail T]   (the single command on a line)\n"
          "  --starter ok|cancel [--args T] [--env T] [--workdir T]   (dialog 107; --env is the\n"
          "                     search's environment variable when no program is started)\n"
          "  --exe-type 15002..15010|cancel   (dialog 113)\n"
          "  --dry-run            print each start attempt instead of starting it\n"
          "  --fail N             with --dry-run: the first N attempts fail\n");

// Accepts a text only when the whole of it is a decimal number within low..high; "12x" leaves end
// on the x and fails. The empty check is needed because strtoll ends at the terminator of an empty
// text too and yields 0. The value is written even when the result is false, so callers must look
// at the result first.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == 0 && value >= low && value <= high;
}

// A text value of at most limit characters (the dialog's field limit).
std::string Text(OptionValues& values, const std::string& name, size_t limit, std::string& out) {
    if (!values.Next(out)) return name + " needs a value";
    // The limit counts bytes, not displayed characters. The text is already in out when this error
    // is returned, so a caller that must not keep an overlong value has to read into a local
    // first.
    if (out.size() > limit) return name + " takes at most " + std::to_string(limit) + " characters";
    return std::string();
}

const Option actionOption({"--start", "--run-batch", "--edit-batch", "--edit-found", "--exec"},
                          [](Cli&, const std::string& name, OptionValues& values) {
                              LaunchOptions& o = Given();
                              // The action is set by the first start option and never cleared, so
                              // a second one is refused even if it repeats the same name. The
                              // stored actionName lets the message tell which came first.
                              if (o.action != Action::None)
                                  return name + ": one start at a time (" + o.actionName +
                                         " was given)";
                              o.action = name == "--start"        ? Action::Start
                                         : name == "--run-batch"  ? Action::RunBatch
                                         : name == "--edit-batch" ? Action::EditBatch
                                         : name == "--edit-found" ? Action::EditFound
                                                                  : Action::Exec;
                              o.actionName = name;
                              // The limit for --exec is 200 because its target is a command text;
                              // the other four take a program or file name of up to 260.
                              return Text(values, name, name == "--exec" ? 200 : 260, o.target);
                          });

const Option numberOption({"--mode", "--line", "--fail"}, [](Cli&, const std::string& name,
                                                             OptionValues& values) {
    LaunchOptions& o = Given();
    std::string v;
    long long n = 0;
    // The upper bound depends on the option: 4 for --mode, 1000 for --fail and INT32_MAX for
    // --line. It also keeps the casts to int below from losing digits.
    const long long high = name == "--mode" ? 4 : name == "--fail" ? 1000 : INT32_MAX;
    if (!values.Next(v) || !ParseNumber(v, 0, high, n)) return name + " 0.." + std::to_string(high);
    if (name == "--mode")
        o.mode = static_cast<int>(n);
    else if (name == "--fail")
        o.fail = static_cast<int>(n);
    else
        o.line = static_cast<int>(n);
    // Recorded only after the value was accepted. launchReady goes through this list to refuse
    // options that do not fit the action, so a new option that is tied to certain starts must be
    // recorded here and known to Belongs.
    o.given.push_back(name);
    return std::string();
});

const Option textOption({"--title", "--inputs", "--search", "--editor", "--editor-path",
                         "--invocation", "--selected", "--tail", "--args", "--workdir"},
                        [](Cli&, const std::string& name, OptionValues& values) {
                            LaunchOptions& o = Given();
                            struct Field {
                                const char* name;
                                size_t limit;
                            };
                            // Holds the length limit for each name registered above. A name added
                            // to the option without a row here would keep the limit 0, and any
                            // text but an empty one would be refused.
                            static const Field fields[] = {
                                {"--title", 260},    {"--inputs", 1000},     {"--search", 261},
                                {"--editor", 12},    {"--editor-path", 260}, {"--invocation", 50},
                                {"--selected", 259}, {"--tail", 200},        {"--args", 200},
                                {"--workdir", 200}};
                            size_t limit = 0;
                            for (const Field& f : fields)
                                if (name == f.name) limit = f.limit;
                            std::string v;
                            if (std::string error = Text(values, name, limit, v); !error.empty())
                                return error;
                            // The names exclude each other, so exactly one of these assignments
                            // takes effect. The value is first read into v, which leaves the
                            // earlier setting untouched when the new one is too long.
                            if (name == "--title") o.title = v;
                            if (name == "--inputs") o.inputs = v;
                            if (name == "--search") o.search = v;
                            if (name == "--editor") o.editorName = v;
                            if (name == "--editor-path") o.editorPath = v;
                            if (name == "--invocation") o.invocation = v;
                            if (name == "--selected") o.selected = v;
                            if (name == "--tail") o.tail = v;
                            if (name == "--args") o.args = v;
                            if (name == "--workdir") o.workdir = v;
                            o.given.push_back(name);
                            return std::string();
                        });

const Option starterOption({"--starter"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v) || (v != "ok" && v != "cancel")) return std::string("--starter ok|cancel");
    Given().starterOk = v == "ok";
    return std::string();
});

const Option exeTypeOption({"--exe-type"}, [](Cli&, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v)) return std::string("--exe-type needs a value");
    // Clears an earlier choice, so of several --exe-type options the last one counts. The cleared
    // state is also the starting state and means Cancel.
    if (v == "cancel") {
        Given().exeType.reset();
        return std::string();
    }
    long long n = 0;
    // A number is accepted only if it is the id of a button in kExeTypeButtons. One that parses
    // but matches no button falls through to the message below, as does a text that is no number.
    if (ParseNumber(v, 0, 99999, n))
        for (const ExeTypeButton& button : kExeTypeButtons)
            if (button.id == n) {
                Given().exeType = button.id;
                return std::string();
            }
    // The message is built from the button table, so it stays in step with the ids accepted above
    // when a button is added or removed.
    std::string ids;
    for (const ExeTypeButton& button : kExeTypeButtons)
        ids += (ids.empty() ? "" : "|") + std::to_string(button.id);
    return "--exe-type " + ids + "|cancel";
});

const Option dryRunOption({"--dry-run"}, [](Cli&, const std::string&, OptionValues&) {
    Given().dryRun = true;
    return std::string();
});

// A text with its control bytes written as \ooo.
std::string Escaped(std::string_view text) {
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up are not taken for negative values,
    // and hence for control bytes, where char is signed. They go out unchanged.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            // Room for the backslash, three octal digits and the terminator: a tab (9) becomes
            // \011, and the largest value that gets here, 0x7f, becomes \177.
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char* KindName(LaunchPlan::Kind kind) {
    switch (kind) {
    case LaunchPlan::Kind::Session:
        return "session";
    case LaunchPlan::Kind::App:
        return "app";
    case LaunchPlan::Kind::Desktop:
        return "desktop";
    case LaunchPlan::Kind::Wine:
        return "wine";
    }
    return "?";
}

// Prints each attempt instead of starting it; the first `fails` attempts fail.
class DryRunSessions : public HostSessionService {
public:
    explicit DryRunSessions(int fails) : fails_(fails) {}

protected:
    platform::ReturnCode Launch(const LaunchPlan& plan) override {
        // The environment of this process serves as the baseline, so that only what the plan adds
        // or changes is printed below.
        const std::vector<std::string> base = ProcessEnvironment();
        std::printf("start: %s\n", KindName(plan.kind));
        std::printf("type: %u session %u\n", plan.appType, plan.sessionType);
        std::printf("title: %s\n", Escaped(plan.title).c_str());
        std::printf("program: %s\n", Escaped(plan.program).c_str());
        for (const std::string& argument : plan.arguments)
            std::printf("arg: %s\n", Escaped(argument).c_str());
        std::printf("cwd: %s\n", Escaped(plan.workingDirectory).c_str());
        // A plan without an environment of its own prints no env lines. Entries are compared as
        // whole texts, so a variable with a new value is printed, while one that the plan leaves
        // out does not show.
        if (plan.environment)
            for (const std::string& entry : *plan.environment)
                if (std::find(base.begin(), base.end(), entry) == base.end())
                    std::printf("env: %s\n", Escaped(entry).c_str());
        std::printf("terminal: %s\n", plan.terminal ? "yes" : "no");
        std::printf("hold: %s\n", plan.hold ? "yes" : "no");
        // Flushed at once because the DIALOG and BOX lines go to standard error; otherwise
        // buffered attempts could show up after a dialog that in fact followed them.
        std::fflush(stdout);
        // The attempt is printed before it fails, so a fallback chain can be read in full. With
        // --fail 2 the first two calls return ERROR_GEN_FAILURE while fails_ goes from 2 to 0, and
        // the third returns NO_ERROR.
        if (fails_ > 0) {
            --fails_;
            return platform::ERROR_GEN_FAILURE;
        }
        return platform::NO_ERROR;
    }

private:
    int fails_;
};

// Dialogs 107 and 113 answered from the command line.
class CommandLineDialogs : public ProgramStarterDialogs {
public:
    // Stands in for dialog 107: it notes the question on standard error, then answers through
    // settings. On Cancel only goOn changes, and the other fields keep what the caller put there.
    void AskStartDetails(std::string_view program, ProgramStarterSettings& settings) override {
        std::fprintf(stderr, "DIALOG: 107 %s\n", Escaped(program).c_str());
        std::fflush(stderr);
        const LaunchOptions& o = Given();
        if (!o.starterOk) {
            settings.goOn = 0;
            return;
        }
        settings.arguments = o.args;
        // The environment field is disabled for DOS and Windows programs.
        if (StartDetailsTakeEnvironment(settings.appType)) settings.environment = o.env;
        settings.workingDirectory = o.workdir;
        settings.goOn = 1;
    }
    // Translates the button id from --exe-type into the application and session type of its table
    // row. The option handler stores only ids from this same table, so nullopt, the answer for
    // Cancel, is returned when no id was chosen.
    std::optional<ExeTypeChoice> AskProgramType(std::string_view program) override {
        std::fprintf(stderr, "DIALOG: 113 %s\n", Escaped(program).c_str());
        std::fflush(stderr);
        const std::optional<int> id = Given().exeType;
        if (id)
            for (const ExeTypeButton& button : kExeTypeButtons)
                if (button.id == *id) return ExeTypeChoice{button.appType, button.sessionType};
        return std::nullopt;
    }
};

int RunLaunch(Cli& cli) {
    const LaunchOptions& o = Given();
    std::unique_ptr<HostSessionService> sessions;
    if (o.dryRun) {
        sessions = std::make_unique<DryRunSessions>(o.fail);
    } else {
        HostSessionService::Options options;
        // The callback holds cli by reference, which works because cli belongs to main and
        // outlives this function. The message shows the DOS form of the path, or the host path
        // when it has no DOS form.
        options.desktopOpenFailed = [&cli](const std::string& file, int status) {
            ShowDesktopOpenFailure(cli.messages, platform::HostToDosPath(file).value_or(file),
                                   status);
        };
        sessions = std::make_unique<HostSessionService>(std::move(options));
    }
    CommandLineDialogs dialogs;
    ProgramStarterSettings starterSettings;
    ExeTypeChoice choice;
    ProgramStarter starter{*sessions, dialogs, cli.messages, starterSettings, choice};

    // The editor settings as the profile holds them (this process's profile stays in memory).
    const Settings settings = ProgramSettings();
    // Only settings named on the command line are written; the others keep the profile's values.
    // This has to come before the launcher calls below, which receive the settings through
    // context.
    if (o.editorName) settings.WriteEditorName(*o.editorName);
    if (o.editorPath) settings.WriteEditorPath(*o.editorPath);
    if (o.invocation) settings.WriteEditorInvokation(*o.invocation);
    EditorSettings editor;
    editor.lineNumber = o.line;
    editor.searchString = o.search;
    LauncherContext context{starter, settings, editor};

    int rc = 0;
    switch (o.action) {
    case Action::Start: {
        StartRequest request;
        request.program = o.target;
        request.title = o.title;
        request.inputs = o.inputs;
        // The mode is present here because launchReady refuses --start without --mode, and its
        // range 0..4 fits the 16-bit field. The same check guards the selected line of --exec
        // below.
        request.mode = static_cast<std::int16_t>(*o.mode);
        rc = StartProgram(request, starter);
        break;
    }
    case Action::RunBatch:
        rc = RunBatchFile(o.target, context);
        break;
    case Action::EditBatch:
        rc = EditBatchFile(o.target, context);
        break;
    case Action::EditFound:
        rc = EditFoundFile(o.target, context);
        break;
    case Action::Exec:
        rc = ExecuteSingleCommand(CommandExecSettings{o.target, *o.selected, o.tail}, starter);
        break;
    // launchReady installs RunLaunch only when an action was chosen, so this case merely completes
    // the switch.
    case Action::None:
        break;
    }
    // A file handed to the desktop tells how its opening ended; wait a while for that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 50 ms until no started process is pending, at most about ten seconds. Without
    // the wait the program could end before the callback for a failed desktop opening had a chance
    // to show its message. The steady clock keeps the limit unaffected by changes of the system
    // time.
    while (platform::PollStartedProcesses() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The launcher's result is only printed. The exit code stays 0 even after a failed start, so a
    // script has to read this line.
    std::printf("result: %d\n", rc);
    return 0;
}

// Which options belong to which starts.
bool Belongs(const std::string& option, Action action) {
    if (option == "--title" || option == "--inputs" || option == "--mode")
        return action == Action::Start;
    if (option == "--line" || option == "--search") return action == Action::EditFound;
    if (option == "--editor" || option == "--editor-path" || option == "--invocation")
        return action == Action::EditFound || action == Action::EditBatch;
    if (option == "--selected" || option == "--tail") return action == Action::Exec;
    // Reached by the options that go with any start. For Action::None every branch of this
    // function yields false, which lets launchReady report such an option as needing a start.
    return action != Action::None; // the dialogs' answers, --fail
}

// Runs at order 300, after all options are read, so the options of a start may stand before or
// after it on the command line. Without an action it leaves cli.run unset and main goes on to the
// search.
const Finish launchReady(300, [](Cli& cli) {
    LaunchOptions& o = Given();
    for (const std::string& option : o.given)
        if (!Belongs(option, o.action))
            return option + (o.action == Action::None ? " needs a program start option"
                                                      : " does not go with " + o.actionName);
    if (o.action == Action::None) {
        if (o.dryRun) return std::string("--dry-run needs a program start option");
        return std::string();
    }
    // --env names the search's environment variable; with a start it is dialog 107's text.
    if (cli.setup.inputs.Environment) {
        // Moves the value from the search's inputs to the dialog's answer. The length is checked
        // here because the option that reads --env belongs to the search and does not know this
        // dialog's limit of 200.
        o.env = cli.setup.inputs.EnvName;
        if (o.env.size() > 200) return std::string("--env takes at most 200 characters");
        cli.setup.inputs.Environment = 0;
        cli.setup.inputs.EnvName.clear();
    }
    if (o.action == Action::Start && !o.mode) return std::string("--start needs --mode 0..4");
    if (o.action == Action::Exec && !o.selected) return std::string("--exec needs --selected");
    if (o.fail > 0 && !o.dryRun) return std::string("--fail needs --dry-run");
    // Set last, once the checks have passed. Finish steps of a higher order still run after this
    // and can end the run with a usage error before main calls RunLaunch.
    cli.run = RunLaunch;
    return std::string();
});

} // namespace

} // namespace qobsearch
