// The text of a generated command file (.CMD) or REXX script: the header, one command line per
// found file or directory of the result list built as <CMD BEFORE> <Found File/Dir>
// <Transformed> <CMD AFTER>, the list's report lines carried along as comments, the trailer.
// Lines end with CR LF. For the result list of a duplicate search the first file of each group,
// or the files in a search path, can be commented out.
//
// A found name the file cannot carry safely turns its command line into a comment: in a .CMD
// file a name holding a double quote or a control byte, in a REXX script (whose quotes reach
// the command processor stripped off) a name that is not one plain word; in both a name holding
// wildcards. Percent signs of names are doubled in .CMD command lines, an operand that would
// begin with "-" gets ".\" in front, control bytes are written as "?", and in REXX comments a
// "/" and a "*" that touch are kept apart so that the comment neither ends early nor nests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "command/transformation_template.h"
#include "shell/client_data_records.h"

namespace qob {

class BatchFileComposer {
public:
    // The commands, template and options of the record; resultKind is the list's.
    BatchFileComposer(const BatchMakerSettings& settings, std::string_view resultKind);

    // The fixed lines at the start; stamp is the date-and-time stamp of the generation.
    void AppendHeader(std::string& out, std::string_view stamp) const;
    // What one line of the result list gives (a command line, a comment, or nothing), in list
    // order: the comment state follows the heading lines of the duplicate search.
    void AppendResultLine(std::string& out, std::string_view line);
    // The fixed line at the end.
    void AppendTrailer(std::string& out) const;

    // Command lines written so far, and those of them commented out because a name in them
    // could not be passed safely.
    size_t CommandLines() const { return commandLines_; }
    size_t UnsafeLines() const { return unsafeLines_; }

private:
    void AppendCommandLine(std::string& out, std::string_view path);
    void AppendCommentLine(std::string& out, std::string_view text) const;
    bool OperandSafe(std::string_view operand) const;

    std::string commandBefore_;
    std::string commandAfter_;
    std::string templateText_;
    TransformationTemplate template_;
    std::string resultKind_;
    bool direct_;
    bool rexx_;
    bool commentFilesInPath_;
    bool commentFirstFile_;
    bool commentNext_ = false;
    bool commentInPath_ = false;
    size_t commandLines_ = 0;
    size_t unsafeLines_ = 0;
    // Work buffers kept between lines.
    std::string transformed_;
    std::vector<TextRange> values_;
    std::string line_;
};

} // namespace qob
