// Reading the command line before Qt sees it.
#include "app/command_line.h"

#include <string_view>

#include "shell/startup.h"

namespace qob {

namespace {

// Qt's generic window options, written with one dash (Qt takes two as well).
constexpr std::string_view kQtOptionsWithValue[] = {"platform",        "platformpluginpath",
                                                    "platformtheme",   "plugin",
                                                    "qwindowgeometry", "qwindowicon",
                                                    "qwindowtitle",    "display",
                                                    "geometry",        "style",
                                                    "stylesheet",      "session"};
// These stand alone: the argument after one is checked in its own right, not skipped as a value.
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
// Options Qt also takes as name=value in one argument.
constexpr std::string_view kQtJoinedOptions[] = {"style", "stylesheet", "qmljsdebugger"};

template <size_t N> bool Contains(const std::string_view (&names)[N], std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

void WriteUsage(std::ostream& out) {
    out << "Usage: qob [--help] [--version] [Qt window options]\n"
        << kLongTitle << ": finds files by name patterns, attributes, size and date,\n"
        << "searches their contents for up to five strings, replaces text in place, and makes\n"
        << "command files, scripts, lists and printouts from what it found.\n"
        << "\n"
        << "  --help       show this help and exit\n"
        << "  --version    show the version and exit\n"
        << "\n"
        << "Qt's window options (-platform, -display, -geometry, -style, ...) are passed on to "
           "Qt.\n"
        << "The settings are kept in QOB.INI beside the program, or in $XDG_CONFIG_HOME/qob/ when\n"
        << "the program's directory cannot be written.\n";
}

int Refuse(std::ostream& err, std::string_view what, std::string_view argument) {
    err << "qob: " << what << " '" << argument << "'\n"
        << "Try 'qob --help' for the arguments qob takes.\n";
    return kUsageError;
}

} // namespace

// Arguments are judged left to right and the first one that decides ends the scan, so "--bogus
// --help" is refused while "--help --bogus" prints the help.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, std::ostream& out,
                                     std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg(argv[i]);
        if (arg == "--help") {
            WriteUsage(out);
            return 0;
        }
        if (arg == "--version") {
            out << kLongTitle << "\n";
            return 0;
        }
        // The size test comes first so that arg[0] exists; an empty argument and a lone "-" are
        // refused here along with plain words.
        if (arg.size() < 2 || arg[0] != '-') return Refuse(err, "unexpected argument", arg);
        // "-style" and "--style" both become "style". A bare "--" leaves an empty name, which no
        // list holds, so it ends as unknown.
        std::string_view name = arg.substr(arg.rfind("--", 0) == 0 ? 2 : 1);
        size_t eq = name.find('=');
        // "-style=fusion" has its "=" at 5, so "style" is looked up and no further argument is
        // consumed. "-platform=xcb" is not a joined option; its whole name then matches no list
        // and is refused.
        if (eq != std::string_view::npos && Contains(kQtJoinedOptions, name.substr(0, eq)))
            continue;
        if (Contains(kQtFlags, name)) continue;
        if (Contains(kQtOptionsWithValue, name)) {
            if (i + 1 >= argc) return Refuse(err, "missing value after", arg);
            // Steps over the value unread: in "-display :0" the ":0" would otherwise be refused as
            // an unexpected argument, and a value spelled "--help" does not print the help.
            ++i;
            continue;
        }
        return Refuse(err, "unknown argument", arg);
    }
    return std::nullopt;
}

} // namespace qob
