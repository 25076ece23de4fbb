// The program's settings in application "QOB.0" of the profile: one reader and one writer per
// key, each reader giving the stored value or the key's default.
//   text:    stored with its NUL, read into a buffer of a given size (at most size - 1 characters)
//   integer: stored as decimal text, read as its leading decimal number
//   data:    stored as given, read into a cleared or preset buffer
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/profile.h"
#include "shell/settings_types.h"

namespace qob {

// Defines the profile keys with their sizes and defaults, and the Settings class that reads and
// writes them. The type of a key selects the Query and Write overload and with it the stored form:
// plain text, decimal integer or fixed block. The named accessors mostly just bind one key to that
// pair, so a key's limits and default are changed in its constant. Records such as window position
// and fonts have a bare name as key, and their size comes from the accessor in the source file.
inline constexpr const char* kSettingsApp = "QOB.0";

// Describes a text of variable length. The buffer size limits reading only: Write stores the text
// at its full length, and a later Query cuts what does not fit.
struct TextKey {
    const char* name;
    // Counts the closing NUL, so 261 allows 260 characters.
    std::uint32_t bufferSize;
    // Returned when the key is missing. It passes through the same buffer as a stored text, so it
    // has to fit there too.
    const char* defaultText;
};
// Describes a number kept as decimal text, for example 1 as "1".
struct IntKey {
    const char* name;
    std::int32_t defaultValue;
};
// A text written as a fixed block of `size` bytes (the text, its NUL, zeros) and read back as
// text of at most size - 1 characters.
struct BlockKey {
    const char* name;
    // Both the number of bytes written and the size of the read buffer, closing NUL included.
    // Making it smaller cuts texts that are already stored.
    std::uint32_t size;
    // QueryMetaChar takes the first character of this when the stored text is empty, so the meta
    // character entries need a non-empty default.
    const char* defaultText;
};

namespace keys {
// This and the next three hold numbers but are handled as text, so a reader gets exactly the
// stored characters and has to convert and check them itself.
inline constexpr TextKey ContextLines{"ContextLines", 30, "3"};
inline constexpr TextKey ThreadsLimit{"ThreadsLimit", 30, "100"};
inline constexpr TextKey FileSizeLimit{"FileSizeLimit", 30, "0"};
inline constexpr TextKey PrintFontPointSize{"PrintFontPointSize", 100, "8.0"};
// The default is a word and not a path. ResolveFolderPath sees that it lacks the "X:\" start and
// puts the desktop or a boot drive path in its place.
inline constexpr TextKey FolderPath{"FolderPath", 261, "DESKTOP"};
// Holds the texts of the selected drives joined without a separator, 5 characters for each. The
// 260 readable characters have room for 52 of them.
inline constexpr TextKey Drives{"Drives", 261, ""};
inline constexpr TextKey SearchText{"SearchText", 261, ""};
inline constexpr TextKey ReplaceText{"ReplaceText", 261, ""};
inline constexpr TextKey DosPattern{"DosPattern", 261, "*"};
// ReadResultsFile compares the value with this very text to decide whether to put the boot drive
// in front, so the two literals must change together.
inline constexpr TextKey WriteFile{"WriteFile", 261, "RESULTS.TXT"};
inline constexpr TextKey SwapperDatDir{"SwapperDatDir", 261, "UNDEFINED"};

inline constexpr IntKey DispFoundLine{"DispFoundLine", 1};
inline constexpr IntKey ScheduleMethod{"ScheduleMethod", 1};
inline constexpr IntKey WarnOnAccessDenied{"WarnOnAccessDenied", 0};
inline constexpr IntKey WarnOnReplaceStrings{"WarnOnReplaceStrings", 1};
inline constexpr IntKey VerboseSearchResults{"VerboseSearchResults", 0};
inline constexpr IntKey WPSFolder{"WPSFolder", 0};
// RestoreSearchFields reduces this and WPSFolder to 0 or 1, so any non-zero number counts as on
// there.
inline constexpr IntKey Icons{"Icons", 0};

// 13 bytes hold an 8.3 file name: 8 characters, the dot, 3 more and the NUL.
inline constexpr BlockKey EditorName{"EditorName", 13, "EPM.EXE"};
inline constexpr BlockKey EditorPath{"EditorPath", 261, "C:\\OS2\\APPS"};
// An empty text is a meaningful value here: ReadEditorSettings fills in an invocation when the
// editor is EPM.EXE and leaves it empty for others.
inline constexpr BlockKey EditorInvokation{"EditorInvokation", 51, ""};
// 9 bytes hold an 8-character base name and its NUL.
inline constexpr BlockKey DefBatchFileName{"DefBatchFileName", 9, "QOBGEN"};
// ReadDefaultBatchFile uses this default only when the key is missing or empty and no home
// directory can be had. A stored "C:\" is kept.
inline constexpr BlockKey DefBatchFileDirName{"DefBatchFileDirName", 261, "C:\\"};

// The meta characters, each a one-character text written as 2 bytes.
inline constexpr BlockKey MetaChars[15] = {
    {"Escape", 2, "\\"},     {"Joker", 2, "*"},       {"WildCard", 2, "?"},
    {"Alpha", 2, "@"},       {"Numeric", 2, "#"},     {"AlphaNum", 2, "%"},
    {"NotAlphaNum", 2, "!"}, {"Asci", 2, "/"},        {"NotAsci", 2, ">"},
    {"StartOfLine", 2, "^"}, {"EndOfLine", 2, "$"},   {"StartBracket", 2, "["},
    {"EndBracket", 2, "]"},  {"StartRepeat", 2, "{"}, {"EndRepeat", 2, "}"},
};

// From here on the keys are bare names for binary records. A reader has to ask for the size its
// decoder expects, because nothing in the constant records it.
inline constexpr const char* WindowPos = "WindowPos";
inline constexpr const char* PathItems = "PathItems";
inline constexpr const char* EnvPathItems = "EnvPathItems";
inline constexpr const char* BubbleHelp = "BubbleHelp";
inline constexpr const char* Printfont = "Printfont";
inline constexpr const char* ListboxFont = "ListboxFont";
inline constexpr const char* ObjectBehaviour = "ObjectBehaviour";
inline constexpr const char* FolderBehaviour = "FolderBehaviour";
} // namespace keys

// Radio ids of the results folder dialog stored as the two behaviours.
inline constexpr std::int32_t kFolderCreateNew = 28006;
inline constexpr std::int32_t kFolderAddObjects = 28007;
// QueryFolderBehaviour returns this when nothing, or 0, is stored. These ids are saved in the
// profile, so renumbering the dialog's controls would change what existing profiles mean.
inline constexpr std::int32_t kFolderDeleteOldObjects = 28008;
inline constexpr std::int32_t kObjectCopies = 28012;
// The value QueryObjectBehaviour falls back to.
inline constexpr std::int32_t kObjectShadows = 28013;

// A thin view of a profile that caches nothing: each query goes to the profile again. The write
// methods are const because they change the profile and not this object, so a const Settings&
// still allows saving.
class Settings {
public:
    explicit Settings(Profile& profile) : profile_(profile) {}
    // Gives access to what the accessors cannot express, such as asking whether a key is present
    // at all or opening a write batch around several writes.
    Profile& profile() const { return profile_; }

    std::string Query(const TextKey& key) const;
    // The return value of the writers is the profile's own result, passed on unchanged.
    bool Write(const TextKey& key, std::string_view text) const;
    std::int32_t Query(const IntKey& key) const;
    bool Write(const IntKey& key, std::int32_t value) const;
    std::string Query(const BlockKey& key) const;
    bool Write(const BlockKey& key, std::string_view text) const;
    // `size` bytes: `preset` (zeros when shorter) overlaid by the stored bytes.
    ProfileBytes QueryData(const char* key, std::size_t size,
                           const ProfileBytes& preset = {}) const;
    // Stores exactly the bytes given. No terminator or padding is added, so the length must
    // already be right.
    bool WriteData(const char* key, std::span<const std::uint8_t> data) const;

    // Texts.
    std::string QueryContextLines() const { return Query(keys::ContextLines); }
    bool WriteContextLines(std::string_view v) const { return Write(keys::ContextLines, v); }
    std::string QueryThreadsLimit() const { return Query(keys::ThreadsLimit); }
    bool WriteThreadsLimit(std::string_view v) const { return Write(keys::ThreadsLimit, v); }
    std::string QueryFileSizeLimit() const { return Query(keys::FileSizeLimit); }
    bool WriteFileSizeLimit(std::string_view v) const { return Write(keys::FileSizeLimit, v); }
    std::string QueryPrintFontPointSize() const { return Query(keys::PrintFontPointSize); }
    bool WritePrintFontPointSize(std::string_view v) const {
        return Write(keys::PrintFontPointSize, v);
    }
    std::string QueryFolderPath() const { return Query(keys::FolderPath); }
    bool WriteFolderPath(std::string_view v) const { return Write(keys::FolderPath, v); }
    std::string QueryDrives() const { return Query(keys::Drives); }
    bool WriteDrives(std::string_view v) const { return Write(keys::Drives, v); }
    std::string QuerySearchText() const { return Query(keys::SearchText); }
    // At most 259 characters are written.
    bool WriteSearchText(std::string_view v) const {
        // 259 characters and the NUL make 260 bytes, so the text always fits the 261-byte read
        // buffer and comes back whole. A view shorter than the limit is passed unchanged.
        return Write(keys::SearchText, v.substr(0, 259));
    }
    std::string QueryReplaceText() const { return Query(keys::ReplaceText); }
    bool WriteReplaceText(std::string_view v) const {
        return Write(keys::ReplaceText, v.substr(0, 259));
    }
    std::string QueryDosPattern() const { return Query(keys::DosPattern); }
    bool WriteDosPattern(std::string_view v) const { return Write(keys::DosPattern, v); }
    std::string QueryWriteFile() const { return Query(keys::WriteFile); }
    bool WriteWriteFile(std::string_view v) const { return Write(keys::WriteFile, v); }
    std::string QuerySwapperDatDir() const { return Query(keys::SwapperDatDir); }
    bool WriteSwapperDatDir(std::string_view v) const { return Write(keys::SwapperDatDir, v); }

    // Integers.
    std::int32_t QueryDispFoundLine() const { return Query(keys::DispFoundLine); }
    bool WriteDispFoundLine(std::int32_t v) const { return Write(keys::DispFoundLine, v); }
    std::int32_t QueryScheduleMethod() const { return Query(keys::ScheduleMethod); }
    bool WriteScheduleMethod(std::int32_t v) const { return Write(keys::ScheduleMethod, v); }
    std::int32_t QueryWarnOnAccessDenied() const { return Query(keys::WarnOnAccessDenied); }
    bool WriteWarnOnAccessDenied(std::int32_t v) const {
        return Write(keys::WarnOnAccessDenied, v);
    }
    std::int32_t QueryWarnOnReplaceStrings() const { return Query(keys::WarnOnReplaceStrings); }
    bool WriteWarnOnReplaceStrings(std::int32_t v) const {
        return Write(keys::WarnOnReplaceStrings, v);
    }
    std::int32_t QueryVerboseSearchResults() const { return Query(keys::VerboseSearchResults); }
    bool WriteVerboseSearchResults(std::int32_t v) const {
        return Write(keys::VerboseSearchResults, v);
    }
    std::int32_t QueryWpsFolder() const { return Query(keys::WPSFolder); }
    bool WriteWpsFolder(std::int32_t v) const { return Write(keys::WPSFolder, v); }
    std::int32_t QueryIcons() const { return Query(keys::Icons); }
    bool WriteIcons(std::int32_t v) const { return Write(keys::Icons, v); }

    // Texts written as fixed blocks.
    std::string QueryEditorName() const { return Query(keys::EditorName); }
    bool WriteEditorName(std::string_view v) const { return Write(keys::EditorName, v); }
    std::string QueryEditorPath() const { return Query(keys::EditorPath); }
    bool WriteEditorPath(std::string_view v) const { return Write(keys::EditorPath, v); }
    std::string QueryEditorInvokation() const { return Query(keys::EditorInvokation); }
    bool WriteEditorInvokation(std::string_view v) const {
        return Write(keys::EditorInvokation, v);
    }
    std::string QueryDefBatchFileName() const { return Query(keys::DefBatchFileName); }
    bool WriteDefBatchFileName(std::string_view v) const {
        return Write(keys::DefBatchFileName, v);
    }
    std::string QueryDefBatchFileDirName() const { return Query(keys::DefBatchFileDirName); }
    bool WriteDefBatchFileDirName(std::string_view v) const {
        return Write(keys::DefBatchFileDirName, v);
    }
    // One meta character by its key name ("Escape" ... "EndRepeat"); the default when missing.
    char QueryMetaChar(std::string_view name) const;
    // False for a name that is not in the table, and nothing is written then. Storing NUL amounts
    // to an empty text, which reads back as the default.
    bool WriteMetaChar(std::string_view name, char c) const;

    // Data.
    WindowPos QueryWindowPos() const;
    bool WriteWindowPos(const WindowPos& pos) const;
    PathItems QueryPathItems() const;
    bool WritePathItems(const PathItems& items) const;
    PathItems QueryEnvPathItems() const;
    bool WriteEnvPathItems(const PathItems& items) const; // its index word is written 0
    std::int16_t QueryBubbleHelp() const;                 // 1 when missing
    bool WriteBubbleHelp(std::int16_t on) const;
    FontAttrs QueryPrintFont() const; // no font when missing
    bool WritePrintFont(const FontAttrs& font) const;
    FontAttrs QueryListboxFont() const;
    bool WriteListboxFont(const FontAttrs& font) const;
    std::int32_t QueryObjectBehaviour() const; // 28013 when missing or 0
    bool WriteObjectBehaviour(std::int32_t id) const;
    std::int32_t QueryFolderBehaviour() const; // 28008 when missing or 0
    bool WriteFolderBehaviour(std::int32_t id) const;

private:
    // Not owned: the profile must outlive this object and its copies. The process's profile meets
    // that, since replaced ones are kept alive.
    Profile& profile_;
};

} // namespace qob
