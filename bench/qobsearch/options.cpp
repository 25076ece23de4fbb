// The option table of qobsearch and the reading of the command line through it.
#include "options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace qobsearch {

namespace {

// Collects what the features register during static initialisation and reads the command line
// through it. The Option, UsageLines and Finish constructors fill one shared table;
// ReadCommandLine looks up each argument there, lets its handler take the values that follow, and
// runs the finish steps in order once the arguments are used up. The first error text from a
// handler or step ends the reading with the usage and code 2. ConsoleMessages answers message
// boxes from a queue that is guarded by a mutex.
struct Table {
    std::map<std::string, OptionHandler> options;
    std::vector<std::pair<int, std::string>> usage;
    std::vector<std::pair<int, FinishStep>> finish;
};

// Made on first use, so that registrations from any file find it.
Table& TheTable() {
    static Table table;
    return table;
}

} // namespace

qob::MessageButton ConsoleMessages::Show(const qob::MessageBox& box) {
    std::string text;
    // Line breaks are written as \n so that each box stays on one line of output.
    for (char c : box.text)
        text += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::fprintf(stderr, "BOX: %s\n", text.c_str());
    if (box.buttons == qob::MessageButtons::Ok) return qob::MessageButton::Ok;
    qob::MessageButton given;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (answers_.empty()) return box.defaultButton;
        // The last answer repeats: with yes, no the index runs 0, 1, 1, so the third question gets
        // no again. next_ stops at the number of answers.
        given = answers_[std::min(next_, answers_.size() - 1)];
        if (next_ < answers_.size()) ++next_;
    }
    // "ok" and "yes" both agree, whichever of the two the box offers.
    if (given == qob::MessageButton::Yes && !qob::BoxOffers(box.buttons, given))
        given = qob::MessageButton::Ok;
    else if (given == qob::MessageButton::Ok && !qob::BoxOffers(box.buttons, given))
        given = qob::MessageButton::Yes;
    // An answer the box does not offer, even after the exchange above, gives way to its default
    // button, though it has been used up.
    return qob::BoxOffers(box.buttons, given) ? given : box.defaultButton;
}

void ConsoleMessages::AddAnswer(qob::MessageButton answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(answer);
}

bool OptionValues::Next(std::string& value) {
    // at_ refers to the loop index of ReadCommandLine, so taking a value also moves the loop past
    // it: for --count 5, k goes from 0 to 1 here and the loop continues at 2.
    if (at_ + 1 >= args_.size()) return false;
    value = args_[++at_];
    return true;
}

Option::Option(std::initializer_list<const char*> names, OptionHandler handler) {
    for (const char* name : names) {
        if (!TheTable().options.emplace(name, handler).second) {
            std::fprintf(stderr, "qobsearch: option %s is registered twice\n", name);
            std::abort();
        }
    }
}

UsageLines::UsageLines(int order, const char* lines) {
    TheTable().usage.emplace_back(order, lines);
}

Finish::Finish(int order, FinishStep step) {
    TheTable().finish.emplace_back(order, std::move(step));
}

std::string Usage() {
    // Sorts a copy; the stable sort keeps parts of equal order as registered.
    auto lines = TheTable().usage;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = "usage: qobsearch [options]\n";
    for (const auto& [order, part] : lines)
        text += part;
    return text;
}

int Fail(const std::string& text) {
    std::fprintf(stderr, "qobsearch: %s\n%s", text.c_str(), Usage().c_str());
    return 2;
}

int ReadCommandLine(Cli& cli, const std::vector<std::string>& args) {
    const Table& table = TheTable();
    for (size_t k = 0; k < args.size(); ++k) {
        const auto option = table.options.find(args[k]);
        if (option == table.options.end()) return Fail("unknown option " + args[k]);
        OptionValues values(args, k);
        const std::string name = args[k];
        const std::string error = option->second(cli, name, values);
        if (!error.empty()) return Fail(error);
        // Help ends the reading at once, so later arguments are not looked at and no finish step
        // can complain.
        if (cli.help) {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
    }
    auto steps = table.finish;
    std::stable_sort(steps.begin(), steps.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, step] : steps) {
        const std::string error = step(cli);
        if (!error.empty()) return Fail(error);
    }
    return -1;
}

} // namespace qobsearch
