// The rules of the actions on result lines.
#include "command/result_line_rules.h"

#include "command/launchers.h"
#include "search/result_list.h"
#include "system/text_utils.h"

namespace qob {
namespace {

// Reads a result line as text and settles what may be done with it. IsFileNameLine tells whether
// the line is a path and FileTypeOf sorts it by extension; LineButtonsFor and DecideActivation
// combine the two answers with the window's state, while BatchFromListRequest uses the type alone
// to pick the command processor. Nothing is remembered between calls, so they can come in any
// order.
constexpr const char* kCommandProcessor = "CMD.EXE";
constexpr const char* kDosCommandProcessor = "COMMAND.COM";

std::string Quoted(std::string_view text) {
    std::string quoted(text);
    QuoteWith(quoted, '"');
    return quoted;
}

} // namespace

LineFileType FileTypeOf(std::string_view path) {
    // A dot in a directory's name says nothing about the file: C:\DATA.COMMON\X.DOC is a
    // document, C:\OLD.BAT\RUN.CMD a command file.
    const std::string name = NamePart(path);
    // The last dot decides: SETUP.CMD.TXT is a text file. A name that ends in a dot has an empty
    // extension and falls through to Other.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return LineFileType::Other;
    const std::string extension = UpperCasedAscii(std::string_view(name).substr(dot + 1));
    if (extension == "CMD") return LineFileType::CommandFile;
    if (extension == "BAT") return LineFileType::DosBatchFile;
    if (extension == "EXE" || extension == "COM") return LineFileType::Program;
    if (extension == "TXT") return LineFileType::Text;
    return LineFileType::Other;
}

LineButtonStates LineButtonsFor(std::string_view line, bool directoryListing) {
    const bool path = IsFileNameLine(line);
    LineButtonStates states;
    states.shell = path;
    // The other four buttons stay nullopt here, so they keep the state they had.
    if (directoryListing) return states;
    const LineFileType type = FileTypeOf(line);
    states.editor = path;
    // A hit's text can end in ".EXE" too and then gets the type Program, so the type counts only
    // together with path.
    states.program = path && (IsBatchFileType(type) || type == LineFileType::Program);
    states.deleteFile = path;
    states.printFile = path;
    return states;
}

LineActivation DecideActivation(std::string_view line, const LineActionFlags& flags) {
    if (flags.directoryListing) return LineActivation::Nothing;
    if (!IsFileNameLine(line)) return LineActivation::FileLineOfHit;
    const LineFileType type = FileTypeOf(line);
    // Tested before the start request and the type, so the editor button opens even a .CMD or .EXE
    // file in the editor.
    if (flags.editorRequest) return LineActivation::Edit;
    if (flags.startRequest)
        return IsBatchFileType(type) ? LineActivation::RunBatch : LineActivation::StartProgram;
    if (IsBatchFileType(type)) return LineActivation::AskCommandFile;
    if (type == LineFileType::Program) return LineActivation::StartProgram;
    if (type == LineFileType::Text || flags.contentSearch) return LineActivation::Edit;
    return LineActivation::OpenOnDesktop;
}

std::optional<StartRequest> BatchFromListRequest(std::string_view file,
                                                 std::string_view arguments) {
    const LineFileType type = FileTypeOf(file);
    if (!IsBatchFileType(type)) return std::nullopt;
    // The file is one quoted name in the command processor's text, whatever it holds.
    const std::string command = Quoted(file) + " " + std::string(arguments);
    StartRequest request;
    request.mode = kModeCommand;
    if (type == LineFileType::CommandFile) {
        request.program = kCommandProcessor;
        // The arguments follow as typed: C:\GO.CMD with "x y" makes the command "C:\GO.CMD" x y.
        request.inputs = CommandProcessorText(command + " ", command);
    } else {
        request.program = kDosCommandProcessor;
        request.inputs = "/K " + command;
    }
    return request;
}

} // namespace qob
