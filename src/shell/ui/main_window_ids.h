// The ids of the main window, each named once: its controls (a push button's id is also the
// command it sends), the menu's submenus and commands, the dialogs its commands open, and the
// notification codes its controls send.
#pragma once

namespace qob::ids {

// Controls, named after their role in the layout table.
inline constexpr int kEditorButton = 1000;        // icon 10: load a file into the editor
inline constexpr int kResultList = 1001;          // the result list
inline constexpr int kDrivesList = 1002;          // the drives, entries "[-%c-]"
inline constexpr int kSearchTextField = 1003;     // string 1's search text
inline constexpr int kPatternField = 1004;        // the file pattern
inline constexpr int kSearchPathField = 1005;     // the search path with its history list
inline constexpr int kSearchButton = 1006;        // icon 13: start a search
inline constexpr int kAllOccurrencesBox = 1008;   // "All occurences?"
inline constexpr int kWordBox = 1009;             // "Word?"
inline constexpr int kDirsOnlyBox = 1010;         // "Dirs only"
inline constexpr int kProgramButton = 1011;       // icon 5: start a program
inline constexpr int kStopButton = 1012;          // icon 9: stop or reset
inline constexpr int kCaseBox = 1013;             // "Case sensitive?"
inline constexpr int kExcludeBox = 1014;          // "Exclude"
inline constexpr int kNoSubdirsBox = 1015;        // "No subdirs"
inline constexpr int kReverseButton = 1016;       // icon 7: reverse the result list
inline constexpr int kDeleteButton = 1017;        // icon 6: delete a file
inline constexpr int kPrintFileButton = 1018;     // icon 8: print a file with a header
inline constexpr int kShellButton = 1019;         // icon 11: the shell
inline constexpr int kEnvVariableField = 1020;    // the environment variable
inline constexpr int kEnvironmentBox = 1021;      // "Environment"
inline constexpr int kSearchPathButton = 1024;    // icon 12: select a search path
inline constexpr int kSearchReplaceLabels = 1025; // "search" and "replace" share the id
inline constexpr int kPatternLabel = 1026;        // "Pattern"
inline constexpr int kStatusLine1 = 1029;         // "Currently searching at..."
inline constexpr int kNotBox = 1030;              // "Not"
inline constexpr int kRegexBox = 1031;            // "Regular expr.?"
inline constexpr int kAllDrivesBox = 1032;        // "All Drives"
inline constexpr int kCounterLabel1 = 1033;       // "Files:"
inline constexpr int kCounterLabel2 = 1034;       // "Found:"
inline constexpr int kCounter1 = 1036;            // examined entries
inline constexpr int kCounter2 = 1037;            // found entries
inline constexpr int kCounterLabel3 = 1038;       // "Match:" ("Matched:", "Total:")
inline constexpr int kCounterLabel4 = 1039;       // "Done:" ("Same:", "Del. Dirs :")
inline constexpr int kCounter3 = 1040;
inline constexpr int kCounter4 = 1041;
inline constexpr int kDriveLabel = 1042;             // the drive of the running search
inline constexpr int kReplaceField = 1044;           // string 1's replacement
inline constexpr int kMorePatternsButton = 1045;     // ">" beside the pattern: patterns 2 to 5
inline constexpr int kMoreStringsButton = 1046;      // ">" beside the search text: strings 2 to 5
inline constexpr int kMoreReplacementsButton = 1047; // ">" beside the replacement
inline constexpr int kHexBox = 1048;                 // "Hex?"
inline constexpr int kStatusLine2 = 1049;
inline constexpr int kShowIconsBox = 1050;     // "Show icons"
inline constexpr int kMemoryButton = 1051;     // icon 20021: memory overview
inline constexpr int kBatchButton = 1052;      // icon 14: generate batch commands
inline constexpr int kPrintListButton = 1053;  // icon 15: print the result list
inline constexpr int kWriteFileButton = 1054;  // icon 16: write the results to a file
inline constexpr int kClipboardButton = 1055;  // icon 17: the clipboard
inline constexpr int kContainerButton = 1056;  // icon 18: the container view
inline constexpr int kDirSizeButton = 1057;    // icon 19: the size of a directory
inline constexpr int kDeleteTreeButton = 1058; // icon 20: delete a directory tree
inline constexpr int kRebootButton = 1059;     // icon 21: reboot
// The button "fill the desktop folder" (a command) and the check box "WPS Folder" (a
// notification) share this id.
inline constexpr int kFolder = 1060;
inline constexpr int kBigListBox = 1061; // "Big listbox"

// Submenus and menu commands.
inline constexpr int kFileMenu = 500;
inline constexpr int kExitCommand = 501;
inline constexpr int kConfigMenu = 502;
inline constexpr int kEditorConfigCommand = 503;
inline constexpr int kDefaultBatchFileCommand = 511;
inline constexpr int kAttributesCommand = 513;
inline constexpr int kDateSizeCommand = 514;
inline constexpr int kFilePatternsCommand = 515;
inline constexpr int kTextStringsCommand = 516;
inline constexpr int kExtendedSearchMenu = 517;
inline constexpr int kRegularExpressionsCommand = 518;
inline constexpr int kOutputFontCommand = 520;
inline constexpr int kWorkingOptionsCommand = 521;
inline constexpr int kDuplicateFilesCommand = 532;
inline constexpr int kExtremesCommand = 534;
inline constexpr int kWpsConfigCommand = 535;
inline constexpr int kHelpMenu = 600;
inline constexpr int kHelpForHelpCommand = 601;
inline constexpr int kAboutCommand = 602;
// The help manager's commands of the Help menu and their keys.
inline constexpr int kKeysHelpCommand = 32786;
inline constexpr int kHelpIndexCommand = 32787;
inline constexpr int kExtendedHelpCommand = 32788;

// Dialogs (their help panels have the same numbers).
inline constexpr int kAboutDialog = 100;
inline constexpr int kDateSizeDialog = 101;
inline constexpr int kEditorDialog = 102;
inline constexpr int kBatchMakerDialog = 103;
inline constexpr int kDirReportDialog = 104;
inline constexpr int kFilePatternsDialog = 105;
inline constexpr int kClipboardDialog = 106;
inline constexpr int kAttributesDialog = 109;
inline constexpr int kShellDialog = 110;
inline constexpr int kDefaultBatchFileDialog = 111;
inline constexpr int kDirDeleterDialog = 114;
inline constexpr int kTextStringsDialog = 115;
inline constexpr int kRegularExpressionsDialog = 116;
inline constexpr int kWorkingOptionsDialog = 120;
inline constexpr int kMemoryDialog = 121;
inline constexpr int kContainerDialog = 122;
inline constexpr int kPrintDialog = 125;
inline constexpr int kDuplicatesDialog = 126;
inline constexpr int kWriteFileDialog = 127;
inline constexpr int kExtremesDialog = 128;
inline constexpr int kWpsDialog = 129;

// Notification codes of the controls.
inline constexpr int kNotifyClicked = 1;  // check boxes, list selection (LN_SELECT)
inline constexpr int kNotifyChange = 4;   // entry fields (EN_CHANGE), box list pick (CBN_LBSELECT)
inline constexpr int kNotifyEnter = 5;    // list box Enter (LN_ENTER)
inline constexpr int kNotifyBoxEnter = 7; // combination box Enter (CBN_ENTER)

} // namespace qob::ids
