// qobcmd: the command processor standing in for CMD.EXE and COMMAND.COM.
//   qobcmd [--drive L=DIR]... /C TEXT    runs a command line (/K: then reads more until EXIT)
//   qobcmd [--drive L=DIR]... FILE.CMD ARGS...   runs a command file or REXX script
//   qobcmd --session                     runs what QOB handed to this terminal window
//   qobcmd --start ...                   QOB's starter for independent programs
// With --drive options the drive table holds those letters only, else the host's default one.
#include "app/qobcmd_rexx.h"
#include "command/command_processor.h"
#include "command/session_runner.h"
#include "platform/drive_table.h"
#include "platform/process_start.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

int Usage() {
    std::cerr << "usage: qobcmd [--drive L=DIR]... [/C TEXT | /K TEXT | FILE.CMD [ARGS...]]\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--start")
        return qob::platform::RunStarter(argc, argv);

    qob::CommandProcessor processor(std::cout, &qob::RunRexxScript);
    if (argc >= 2 && std::string_view(argv[1]) == "--session") {
        const std::optional<qob::platform::SessionRequest> request = qob::ReadSessionRequest(3);
        if (!request) {
            std::cout
                << "qobcmd: this window was opened without a program to run. (A terminal that "
                   "does not pass on inherited descriptors cannot be used: set \"Terminal\" "
                   "of QOB.Host to one that does, such as xterm.)\n";
            std::cout << qob::kHoldText << std::flush;
            std::string line;
            std::getline(std::cin, line);
            return 1;
        }
        return qob::RunSession(*request, processor, std::cin, std::cout);
    }

    int i = 1;
    bool drivesGiven = false;
    for (; i < argc && std::string_view(argv[i]) == "--drive"; i += 2) {
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[i + 1];
        if (value.size() < 3 || value[1] != '=') return Usage();
        if (!drivesGiven) qob::platform::ClearDrives();
        drivesGiven = true;
        if (!qob::platform::MapDrive(value[0], value.substr(2))) {
            std::cerr << "qobcmd: cannot map drive " << value << "\n";
            return 1;
        }
    }
    if (i >= argc) {
        processor.PromptLoop(std::cin);
        return processor.ErrorLevel();
    }
    const std::string first = argv[i];
    if (first.size() >= 2 && first[0] == '/' &&
        (first[1] == 'C' || first[1] == 'c' || first[1] == 'K' || first[1] == 'k')) {
        std::string text = first;
        for (int j = i + 1; j < argc; ++j)
            text += std::string(text.size() > 2 ? " " : "") + argv[j];
        return processor.RunArgument(text, std::cin);
    }
    std::vector<std::string> arguments(argv + i + 1, argv + argc);
    return processor.RunBatch(first, arguments);
}
