// qobsearch: runs one search of the engine from the command line (or takes the result list
// from a file instead), prints every line of the result list to standard output and every
// message box to standard error as "BOX: " and its text, and may then act on the list, as the
// command file maker does (batch_options.cpp). Options of a feature may run a task of their
// own instead (launch_options.cpp: a program start). The options come from the table of
// options.h, filled by the *_options.cpp files.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "options.h"
#include "platform/drive_table.h"
#include "platform/file.h"
#include "search/content_search_sinks.h"
#include "search/search_driver.h"

int main(int argc, char** argv) {
    using namespace qob;
    platform::KeptFile::Prepare();
    qobsearch::Cli cli;
    SearchSetup& setup = cli.setup;
    // Assigned by character: a string literal here trips a false -Wrestrict alarm of GCC 12.
    setup.inputs.Pattern.assign(1, '*');
    platform::ClearDrives();
    const int code =
        qobsearch::ReadCommandLine(cli, std::vector<std::string>(argv + 1, argv + argc));
    if (code >= 0) return code;
    if (cli.run) return cli.run(cli);

    if (cli.fillList) {
        if (!cli.fillList(cli)) return 1;
    } else {
        ContentSearchSinks content;
        content.AttachTo(setup.sinks);
        for (const auto& attach : cli.attach)
            attach(setup.sinks);
        if (CheckSearchInputs(setup.inputs, setup.patterns, cli.messages)) return 1;
        const int stringCount = ComputeStringCount(setup.spec);
        if (AnyReplaceOn(setup.spec, stringCount) &&
            !CheckReplaceLoop(setup.spec, 0, stringCount, cli.messages))
            return 1;
        setup.run.Stops.ClearAll();
        setup.run.Running = true;
        SearchServices services = setup.Services();
        if (setup.inputs.DirsOnly)
            RunDirectorySearch(services);
        else
            RunSearchDriver(services);
    }
    if (cli.printList) {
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
    }
    for (const auto& step : cli.afterList)
        if (const int code = step(cli); code != 0) return code;
    std::fflush(stdout);
    // Nothing is left to do: the system takes the memory back at once, without the result
    // list's lines being freed one by one (a run that lists every hit holds a great many).
    std::_Exit(std::ferror(stdout) ? 1 : 0);
}
