// qobsearch's answers to the questions a search asks, and --help.
#include "options.h"

namespace qobsearch {

namespace {

using namespace qob;

const UsageLines
    usage(45,
          "  --answer ANSWER    repeatable: the questions get the answers in order, the last one\n"
          "                     all later ones; without --answer each box's default button\n");

// Every --answer adds one entry, so the order on the command line is the order of the answers. The
// words are compared exactly, in lower case. A missing or unknown word queues nothing and returns
// the accepted forms as the message.
const Option answerOption({"--answer"}, [](Cli& cli, const std::string&, OptionValues& values) {
    std::string v;
    if (!values.Next(v)) return std::string("--answer ok|cancel|yes|no");
    if (v == "ok")
        cli.messages.AddAnswer(MessageButton::Ok);
    else if (v == "cancel")
        cli.messages.AddAnswer(MessageButton::Cancel);
    else if (v == "yes")
        cli.messages.AddAnswer(MessageButton::Yes);
    else if (v == "no")
        cli.messages.AddAnswer(MessageButton::No);
    else
        return std::string("--answer ok|cancel|yes|no");
    return std::string();
});

// Only sets a flag, so the options after --help are still free to be handled.
const Option helpOption({"--help"}, [](Cli& cli, const std::string&, OptionValues&) {
    cli.help = true;
    return std::string();
});

} // namespace

} // namespace qobsearch
