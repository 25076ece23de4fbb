// The lines of a generated command file or REXX script.
#include "command/batch_file_composer.h"

#include "search/result_list.h"
#include "system/text_utils.h"

namespace qob {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kRexxCommentWidth = 72;

// Heading lines of the duplicate search: the files below lie in a chosen search path, or not.
constexpr std::string_view kInPathHeadings[] = {"?? File   IS included in a search path.",
                                                "?? Files ARE included in a search path."};
constexpr std::string_view kNotInPathHeadings[] = {"!! File  NOT included in a search path.",
                                                   "!! Files NOT included in a search path."};
constexpr std::string_view kIdenticalHeading = "  Identical";

// Report lines carried into the file as comments, by their first two characters.
constexpr std::string_view kCommentPrefixes[] = {"Se", "To", "Te", "Ge", "wi", "Pa", "St",
                                                 "Do", "Su", "Fi", "At", "Ca", "Re", "Ru",
                                                 "Di", "ch", "Co", "!!", "??"};

bool IsCopiedReportLine(std::string_view line) {
    if (line.empty()) return true;
    if (line.starts_with("  ")) return line.size() < 4 || line[3] != ':';
    for (std::string_view prefix : kCommentPrefixes)
        if (line.starts_with(prefix)) return true;
    return false;
}

bool IsControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

char Clean(char c) {
    return IsControl(c) ? '?' : c;
}

void AppendClean(std::string& out, std::string_view text) {
    for (char c : text)
        out += Clean(c);
}

// Characters as an editor counts them: every byte that does not continue a UTF-8 sequence.
size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The opening ("/* " and any fixed text) and then body, filled with blanks to 72 characters,
// then "*/" and the line end. A "/" and a "*" that touch inside the body get a blank between
// them, as does a last "/" right before the "*/".
void AppendRexxComment(std::string& out, std::string_view opening, std::string_view body = {}) {
    const size_t start = out.size();
    out += opening;
    char previous = ' ';
    for (char raw : body) {
        const char c = Clean(raw);
        if ((previous == '*' && c == '/') || (previous == '/' && c == '*')) out += ' ';
        out += c;
        previous = c;
    }
    const size_t length = CharacterCount(std::string_view(out).substr(start));
    if (length < kRexxCommentWidth)
        out.append(kRexxCommentWidth - length, ' ');
    else if (previous == '/')
        out += ' ';
    out += "*/";
    out += kLineEnd;
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// A character that may stand in a bare REXX operand that is not a DOS path.
bool PlainWordCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("._-+,=@:/").find(c) != std::string_view::npos;
}

bool IsDosPathWord(std::string_view operand) {
    const bool drive =
        operand.size() >= 2 && operand[1] == ':' &&
        ((operand[0] >= 'A' && operand[0] <= 'Z') || (operand[0] >= 'a' && operand[0] <= 'z'));
    return drive || operand.find('\\') != std::string_view::npos;
}

} // namespace

BatchFileComposer::BatchFileComposer(const BatchMakerSettings& settings,
                                     std::string_view resultKind)
    : commandBefore_(settings.commandBefore), commandAfter_(settings.commandAfter),
      templateText_(settings.templateText), template_(settings.templateText),
      resultKind_(resultKind), direct_(settings.directTransformation != 0),
      rexx_(settings.rexx != 0), commentFilesInPath_(settings.commentFilesInPath != 0),
      commentFirstFile_(settings.commentFirstFile != 0) {}

void BatchFileComposer::AppendHeader(std::string& out, std::string_view stamp) const {
    if (rexx_) {
        AppendRexxComment(out, "/* Rexx QOB V7.5a Generated Batch File");
        AppendRexxComment(out, "/* Generated:     ", stamp);
        if (templateText_.empty())
            AppendRexxComment(out, "/* No template specified.");
        else
            AppendRexxComment(out, "/* Template: ", templateText_);
        return;
    }
    std::string stampText, templateText;
    AppendClean(stampText, stamp);
    AppendClean(templateText, templateText_);
    out += "REM @ECHO OFF";
    out += kLineEnd;
    out += "REM QOB V7.5a Generated Batch File";
    out += kLineEnd;
    out += "REM Generated:     " + stampText;
    out += kLineEnd;
    out += templateText_.empty() ? std::string("REM No Template specified.")
                                 : FormatText("REM Template: %s", templateText.c_str());
    out += kLineEnd;
}

void BatchFileComposer::AppendTrailer(std::string& out) const {
    if (rexx_) {
        AppendRexxComment(out, "/* REXX script done.");
        return;
    }
    out += "REM @ECHO ON";
    out += kLineEnd;
}

void BatchFileComposer::AppendResultLine(std::string& out, std::string_view line) {
    if (IsFileNameLine(line)) {
        AppendCommandLine(out, line);
    } else if (IsCopiedReportLine(line)) {
        AppendCommentLine(out, line);
    }
    if (commentFilesInPath_) {
        for (std::string_view heading : kInPathHeadings)
            if (line == heading) commentInPath_ = true;
        for (std::string_view heading : kNotInPathHeadings)
            if (line == heading) commentInPath_ = false;
    }
    if (commentFirstFile_ && line.starts_with(kIdenticalHeading)) commentNext_ = true;
}

void BatchFileComposer::AppendCommentLine(std::string& out, std::string_view text) const {
    if (rexx_) {
        AppendRexxComment(out, "/* ", text);
        return;
    }
    out += "REM ";
    AppendClean(out, text);
    out += kLineEnd;
}

bool BatchFileComposer::OperandSafe(std::string_view operand) const {
    if (!rexx_) {
        for (char c : operand)
            if (c == '"' || IsControl(c)) return false;
        return true;
    }
    // The script hands the operand to the command processor without its quotes: it must stay
    // one word that no command processor reads as an operator.
    if (operand.empty()) return false;
    for (char c : operand)
        if (c == ' ' || c == '"' || c == '&' || c == '|' || c == '<' || c == '>' || IsControl(c))
            return false;
    if (IsDosPathWord(operand)) return true;
    for (char c : operand)
        if (!PlainWordCharacter(c)) return false;
    return true;
}

void BatchFileComposer::AppendCommandLine(std::string& out, std::string_view path) {
    ++commandLines_;
    const bool hasTemplate = !templateText_.empty();
    const bool writePath = !hasTemplate || !direct_;
    values_.clear();
    if (hasTemplate) template_.ExpandInto(transformed_, path, resultKind_, &values_);

    // Operands as they are written: one that would begin with "-" is made a relative path, so
    // that no command takes it for a switch.
    std::string pathOperand, transformedOperand;
    if (writePath) pathOperand = path.starts_with('-') ? ".\\" + std::string(path) : path;
    if (hasTemplate)
        transformedOperand =
            transformed_.starts_with('-') ? ".\\" + transformed_ : std::string(transformed_);

    bool safe = true;
    if (writePath) safe = OperandSafe(pathOperand) && !HasWildcard(path);
    if (hasTemplate) {
        safe = safe && OperandSafe(transformedOperand);
        // Wildcards count where the found name put them; the template's own are the user's.
        for (const TextRange& r : values_)
            if (HasWildcard(std::string_view(transformed_).substr(r.begin, r.end - r.begin)))
                safe = false;
    }
    const bool commentedByChoice = commentNext_ || commentInPath_;
    const bool commented = commentedByChoice || !safe;
    if (!safe && !commentedByChoice) ++unsafeLines_;

    // Percent signs of names are doubled in a command file: the processor would expand them.
    const auto appendOperand = [this](std::string& line, const std::string& operand) {
        if (rexx_) {
            line += operand;
            return;
        }
        for (char c : operand) {
            line += c;
            if (c == '%') line += '%';
        }
    };
    line_.clear();
    line_ += commandBefore_;
    line_ += ' ';
    if (writePath) {
        line_ += '"';
        appendOperand(line_, pathOperand);
        if (hasTemplate) line_ += "\" ";
    }
    if (hasTemplate) {
        line_ += '"';
        appendOperand(line_, transformedOperand);
    }
    line_ += "\" ";
    line_ += commandAfter_;

    if (commented) {
        if (commentFirstFile_) commentNext_ = false;
        if (rexx_) {
            AppendRexxComment(out, "/* ", line_);
            return;
        }
        out += "REM ";
    }
    AppendClean(out, line_);
    out += kLineEnd;
}

} // namespace qob
