// The command line of qobsearch as a table: each feature registers its options, their usage
// lines and what is to be done once every option is read, from a file of its own
// (bench/qobsearch/<feature>_options.cpp), at static initialisation. main reads the command
// line through the table; the usage text is assembled from it.
#pragma once

#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "search/search_setup.h"
#include "system/message_service.h"

namespace qobsearch {

// Message boxes go to standard error as "BOX: " and their text. A question gets the answers
// given with --answer in order, the last one for all later questions, and each box's default
// button when none was given (as the window's boxes do when Enter is pressed).
class ConsoleMessages : public qob::MessageService {
public:
    qob::MessageButton Show(const qob::MessageBox& box) override;
    void Beep(int, int) override {}
    void AddAnswer(qob::MessageButton answer);

private:
    std::mutex mutex_;
    std::vector<qob::MessageButton> answers_;
    size_t next_ = 0;
};

// What the options fill in.
struct Cli {
    ConsoleMessages messages;
    qob::SearchSetup setup{messages};
    bool help = false; // --help was read: print the usage and end
    // A task that replaces the search (set by a finish step, such as the program starts'):
    // main runs it and ends with its code.
    std::function<int(Cli&)> run;
    // Fills the result list instead of a search (false: the run ends with 1).
    std::function<bool(Cli&)> fillList;
    // Whether the result list is printed to standard output when it is filled.
    bool printList = true;
    // Run in order once the list is filled and printed; the first code other than 0 ends the
    // run with it.
    std::vector<std::function<int(Cli&)>> afterList;
    // Sinks the features attach to a search's run.
    std::vector<std::function<void(qob::SearchSinks&)>> attach;
};

// The values that follow an option on the command line.
class OptionValues {
public:
    OptionValues(const std::vector<std::string>& args, size_t& at) : args_(args), at_(at) {}
    // The next value, or false when the command line ends.
    bool Next(std::string& value);

private:
    const std::vector<std::string>& args_;
    size_t& at_;
};

// Reads one option's values into the Cli: an empty text, or what is wrong.
using OptionHandler = std::function<std::string(Cli&, const std::string& name, OptionValues&)>;
// Runs once every option is read: an empty text, or what is wrong.
using FinishStep = std::function<std::string(Cli&)>;

// Registrations, made by objects at namespace scope in the features' files. Usage lines and
// finish steps run in the order given (ties in the order registered).
struct Option {
    Option(std::initializer_list<const char*> names, OptionHandler handler);
};
struct UsageLines {
    UsageLines(int order, const char* lines);
};
struct Finish {
    Finish(int order, FinishStep step);
};

// "usage: qobsearch [options]" and every registered usage line.
std::string Usage();
// Prints "qobsearch: " with the text and the usage to standard error; returns 2.
int Fail(const std::string& text);
// Reads the command line into the Cli and runs the finish steps: -1 to go on, else the exit
// code (0 after --help, 2 after a usage error).
int ReadCommandLine(Cli& cli, const std::vector<std::string>& args);

} // namespace qobsearch
