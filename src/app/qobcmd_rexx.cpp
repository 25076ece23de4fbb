// Regina's RexxStart with our subcommand handler.
#include "app/qobcmd_rexx.h"

#include "command/command_processor.h"

#include <cstdlib>
#include <cstring>
#include <string>

#define INCL_RXSUBCOM
#define INCL_RXSYSEXIT
#include <rexxsaa.h>

namespace qob {
namespace {

// The handler's parameters carry no processor, so RunRexxScript leaves it here while RexxStart
// runs; it is null when no script is running.
CommandProcessor* activeProcessor = nullptr;

// Runs one command of the script and hands its code back as decimal text, which the script finds
// in RC. A code of 127 is flagged as a failure, other nonzero codes as errors.
APIRET APIENTRY HandleCommand(PRXSTRING command, PUSHORT flags, PRXSTRING returnString) {
    const std::string text(command->strptr ? command->strptr : "", command->strlength);
    const int rc = activeProcessor ? activeProcessor->RunRexxCommand(text) : 127;
    *flags = rc == 0 ? RXSUBCOM_OK : rc == 127 ? RXSUBCOM_FAILURE : RXSUBCOM_ERROR;
    const std::string value = std::to_string(rc);
    // The interpreter's own buffer is used when the digits fit; a replacement must come from
    // RexxAllocateMemory because the interpreter frees it.
    if (!returnString->strptr || returnString->strlength < value.size()) {
        returnString->strptr = static_cast<char*>(RexxAllocateMemory(value.size() + 1));
        if (!returnString->strptr) {
            returnString->strlength = 0;
            return 0;
        }
    }
    std::memcpy(returnString->strptr, value.data(), value.size());
    returnString->strlength = value.size();
    return 0;
}

} // namespace

int RunRexxScript(CommandProcessor& processor, const std::string& hostPath,
                  const std::string& source, const std::string& arguments) {
    static const bool registered = [] {
        RexxRegisterSubcomExe("CMD", &HandleCommand, nullptr);
        return true;
    }();
    (void)registered;
    // A script's command may start another script; putting the outer processor back afterwards
    // lets the outer script go on.
    CommandProcessor* previous = activeProcessor;
    activeProcessor = &processor;

    // Lines may end with CR LF; the interpreter reads LF lines.
    std::string text = source;
    std::erase(text, '\r');
    RXSTRING instore[2];
    MAKERXSTRING(instore[0], text.data(), text.size());
    // A null second entry lets the interpreter allocate the tokenised script itself, hence the
    // RexxFreeMemory below.
    MAKERXSTRING(instore[1], nullptr, 0);
    std::string argumentText = arguments;
    RXSTRING argument;
    MAKERXSTRING(argument, argumentText.data(), argumentText.size());
    RXSTRING result;
    MAKERXSTRING(result, nullptr, 0);
    SHORT returnCode = 0;
    // Empty arguments are passed as none, so ARG() gives 0 instead of 1.
    const APIRET rc = RexxStart(argumentText.empty() ? 0 : 1, &argument, hostPath.c_str(), instore,
                                "CMD", RXCOMMAND, nullptr, &returnCode, &result);
    activeProcessor = previous;
    if (result.strptr) RexxFreeMemory(result.strptr);
    if (instore[1].strptr) RexxFreeMemory(instore[1].strptr);
    if (static_cast<LONG>(rc) != 0) return 1;
    return returnCode;
}

} // namespace qob
