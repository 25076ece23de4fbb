// How a line of the result list is acted on: the file type its name tells, which of the main
// window's line buttons it allows, what activating it (double-click, Enter, the editor and start
// buttons) does, and the command processor start of a batch file run from the list.
#pragma once

#include "command/program_starter.h"

#include <optional>
#include <string>
#include <string_view>

namespace qob {

// What a file is by its own extension: the text after the last "." of its name (not of a
// directory on the way), in any letter case.
enum class LineFileType {
    CommandFile,  // .CMD
    DosBatchFile, // .BAT
    Program,      // .EXE, .COM
    Text,         // .TXT
    Other,
};
LineFileType FileTypeOf(std::string_view path);
inline bool IsBatchFileType(LineFileType type) {
    return type == LineFileType::CommandFile || type == LineFileType::DosBatchFile;
}

// The main window's state that the line actions read.
struct LineActionFlags {
    // The list holds directories: the output of the directory report or deleter, or of a
    // directories-only search.
    bool directoryListing = false;
    bool contentSearch = false; // the last search read file contents
    bool editorRequest = false; // the editor button asked
    bool startRequest = false;  // the start button asked
};

// The five line buttons: the editor, start, delete, print and shell buttons. nullopt leaves
// a button as it is.
struct LineButtonStates {
    std::optional<bool> editor, program, deleteFile, printFile, shell;
    bool operator==(const LineButtonStates&) const = default;
};
LineButtonStates LineButtonsFor(std::string_view line, bool directoryListing);

// What activating a line does.
enum class LineActivation {
    Nothing,        // a directory listing
    FileLineOfHit,  // a line that holds no path: the file line of its block is activated
    Edit,           // the editor at the file's hit
    RunBatch,       // the batch file runs with the arguments asked for
    StartProgram,   // the program starter on the file
    AskCommandFile, // a batch file: the user chooses to run or edit it
    OpenOnDesktop,  // the desktop opens it (the editor when it cannot)
};
LineActivation DecideActivation(std::string_view line, const LineActionFlags& flags);

// The command processor on a batch file from the list, with the arguments typed for it: a
// .CMD file echoed and run by "CMD.EXE" (the reminder at the end), a .BAT file run by
// "COMMAND.COM"; both mode 3, the file quoted. nullopt for any other file.
std::optional<StartRequest> BatchFromListRequest(std::string_view file, std::string_view arguments);

} // namespace qob
