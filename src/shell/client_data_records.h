// The client data records of the command maker, the launchers, the directory tools and the
// output channels (the search criteria records live with the search engine). Texts are owned
// strings held to the limits given (characters, without a NUL). Flags that worker threads and
// the main thread both touch are atomic.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "shell/settings_types.h"

namespace qob {

// The editor used for found files (dialog 102).
struct EditorSettings {
    std::string editorName;      // at most 12; profile "EditorName"
    std::string editorPath;      // at most 260; profile "EditorPath"
    std::string invocation;      // at most 50; profile "EditorInvokation"
    std::int32_t lineNumber = 0; // line of the found text, for "%LINE%"
    std::int16_t lineInfoSet =
        0;                    // lineNumber and searchString belong to the file about to be edited
    std::string searchString; // at most 261, for "%SEARCHSTRING%"
};

// The command file maker (dialog 103).
struct BatchMakerSettings {
    std::string commandBefore;    // at most 50, e.g. "copy"
    std::string commandAfter;     // at most 50, e.g. "lpt1:"
    std::string templateText;     // transformation template, at most 260; empty = none
    std::string defaultDirectory; // at most 260, from the profile
    std::string fileName;         // as typed, without extension, at most 260
    std::string baseName;         // defaultDirectory + fileName
    std::string fullName;         // baseName + ".CMD": the file Edit and Run act on
    std::int32_t directTransformation = 0;
    std::int32_t rexx = 0;
    std::int32_t commentFilesInPath = 0;
    std::int32_t commentFirstFile = 0;
    void* dialogWindow = nullptr; // the open dialog, owned by the window layer
};

// The directory size report (dialog 104); not kept in the profile.
struct DirReportSettings {
    std::string path; // at most 260
};

// The clipboard text used as a search pattern (dialog 106).
struct ClipboardPattern {
    std::int32_t followClipboard = 0; // "Update display when clipboard changes"
    std::string text;                 // at most 10000
    std::int32_t edited = 0;          // text is the user's version, not reloaded on opening
    std::uint16_t textLength = 0;
    std::uint16_t clipboardFormat = 0;           // 1 text, 3 display text
    std::atomic<std::int32_t> useQuitEnabled{1}; // "Use+Quit!" may act
    std::atomic<std::int32_t> useEnabled{1};     // "Use!" may act
    std::int32_t fontReady = 0;
    FontAttrs textFont;
};

// The About dialog's animation has run.
struct AboutBoxState {
    std::int32_t animated = 0;
};

// Arguments, environment and working directory for a started program (dialog 107).
struct ProgramStarterSettings {
    std::string arguments;        // at most 200; one-shot
    std::string environment;      // at most 200; one-shot
    std::string workingDirectory; // at most 200; one-shot
    std::int32_t appType = 0;
    std::int16_t goOn = 1; // dialog 107 ended with Ok or was not shown
};

// The command file picked from a result line (dialog 108).
struct SelectedCommandFile {
    std::string fileName; // at most 260
};

// The single file or directory command executor (dialog 110).
struct CommandExecSettings {
    std::string command;  // at most 200
    std::string selected; // at most 260
    std::string tail;     // at most 200
};

// Name and directory of the generated batch file (dialog 111).
struct DefaultBatchFile {
    std::string name;      // at most 8, no extension
    std::string directory; // drive and directory, at most 260
};

// Arguments for running a batch file (dialog 112).
struct BatchArguments {
    std::string arguments; // at most 200
};

// Session type chosen for a program whose type cannot be told (dialog 113).
struct ExeTypeChoice {
    std::int32_t appType = 0;
    std::int32_t sessionType = 0;
};

// The directory deleter (dialog 114); not kept in the profile.
struct DirDeleterSettings {
    std::string path; // at most 260
};

// The memory overview's update interval (dialog 121); not kept in the profile.
struct MemoryOverviewSettings {
    std::int32_t updateInterval = 0; // milliseconds
};

// The page set up for a printer under Setup: paper, orientation, margins and the job options
// the printer's own dialog offers. Kept by the printer dialog and handed to every job it starts.
struct PrintPageSetup {
    bool set = false;        // nothing chosen: the printer's defaults
    std::string printerName; // the queue it was chosen for
    std::string pageSizeId;  // the paper's name ("A4", "Letter"), empty for a custom size
    double widthMm = 0;      // paper size, portrait
    double heightMm = 0;
    bool landscape = false;
    double marginLeftMm = -1; // margins; -1: the printer's own
    double marginTopMm = -1;
    double marginRightMm = -1;
    double marginBottomMm = -1;
    std::int32_t duplex = 0; // 0 none, 1 long side, 2 short side
    std::int32_t colour = 1; // 1 colour, 0 greyscale
    friend bool operator==(const PrintPageSetup&, const PrintPageSetup&) = default;
};

// Printer, font, heading and margins (dialog 125). The queue and device lists are enumerated
// by the printer setup while its dialog is open.
struct PrintSettings {
    std::string driverName; // at most 260 each
    std::string lookupQueueName;
    std::string selectedDescription;
    std::string defaultQueueName;
    std::string defaultDescription;
    std::string queueName;
    std::string documentName;
    std::string faceName;
    std::string heading;
    std::int32_t pointSize = 0; // whole points with useFaceName, else 16.16 fixed point
    std::uint32_t fontSelection = 0;
    std::int32_t leftMargin = 0;   // blanks, 0 to 99
    std::int32_t tabExpansion = 0; // average character widths, 0 to 25
    std::array<std::uint32_t, 9> selectedDevice{};
    std::int32_t useFaceName = 0;
    std::int32_t fontDialogOpen = 0;
    FontAttrs fontAttrs;
    PrintPageSetup pageSetup; // the result of Setup, used by the jobs the dialog starts
    std::string pdfFileName;  // host path the PDF file queue writes; empty: the default one
};

// The duplicate-file search (dialog 126).
struct DuplicateSearchState {
    std::int32_t enabled = 0;
    std::int32_t sameSize = 0;
    std::int32_t compareContents = 0;
    std::int32_t selectAllPaths = 0;
    std::int32_t markInPaths = 0;
    std::int16_t pathItemCount = 0;         // 0 to 100
    std::array<std::string, 100> pathItems; // chosen path-setting names, at most 259 each
};

// The file results are written to (dialog 127).
struct WriteFileSettings {
    std::string fileName; // drive, path and name, at most 259
};

// The results folder on the desktop (dialog 129).
struct WpsFolderSettings {
    std::string folderPath;           // at most 260
    std::int32_t folderBehaviour = 0; // 28006, 28007 or 28008
    std::int32_t objectBehaviour = 0; // 28013 shadows, 28012 copies
    std::string folderTitle;          // of the folder last created
    std::uint32_t folderHandle = 0;   // 0 when none
    std::atomic<std::int32_t> stopFilling{0};
    std::atomic<std::int32_t> filling{0};
};

} // namespace qob
