// Helpers of the printing tests: the text and page size of a PDF (poppler's tools), an
// environment variable set for a scope, and the engine's services over the Qt devices.
#pragma once

#include "platform/scoped_seam.h"
#include "platform/support/process_state.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qob::testing {

// The output of a program, empty when it could not run or failed.
inline QString ToolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A word of a PDF page with its box in points from the top left (pdftotext -bbox).
struct PdfWord {
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
};

// The words of every page.
inline std::vector<std::vector<PdfWord>> PdfWords(const QString& pdf) {
    const QString html = ToolOutput("pdftotext", {"-bbox", pdf, "-"});
    std::vector<std::vector<PdfWord>> pages;
    auto attribute = [](const QString& line, const QString& name) {
        const qsizetype at = line.indexOf(name + "=\"");
        if (at < 0) return 0.0;
        const qsizetype start = at + name.size() + 2;
        return line.mid(start, line.indexOf('"', start) - start).toDouble();
    };
    for (const QString& raw : html.split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith("<page ")) pages.emplace_back();
        if (!line.startsWith("<word ") || pages.empty()) continue;
        PdfWord word;
        word.xMin = attribute(line, "xMin");
        word.yMin = attribute(line, "yMin");
        word.xMax = attribute(line, "xMax");
        const qsizetype open = line.indexOf('>') + 1;
        word.text = line.mid(open, line.lastIndexOf("</word>") - open);
        word.text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
        word.text.replace("&quot;", "\"").replace("&apos;", "'");
        pages.back().push_back(word);
    }
    return pages;
}

// The page's lines: words of (about) the same baseline, top to bottom, joined by one blank.
struct PdfLine {
    QString text;
    double y = 0;
    double x = 0; // where the line's first word begins
};
inline std::vector<PdfLine> PdfLines(const std::vector<PdfWord>& words) {
    std::vector<PdfLine> lines;
    for (const PdfWord& word : words) {
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const PdfLine& l) { return std::abs(l.y - word.yMin) < 1; });
        if (it == lines.end()) {
            lines.push_back({word.text, word.yMin, word.xMin});
        } else {
            it->text += ' ' + word.text;
            it->x = std::min(it->x, word.xMin);
        }
    }
    std::sort(lines.begin(), lines.end(),
              [](const PdfLine& a, const PdfLine& b) { return a.y < b.y; });
    return lines;
}

// The first word of that text on the page.
inline const PdfWord* FindWord(const std::vector<PdfWord>& words, const QString& text) {
    for (const PdfWord& word : words)
        if (word.text == text) return &word;
    return nullptr;
}

// Width and height in points of the first page.
inline std::optional<std::pair<double, double>> PdfPageSize(const QString& pdf) {
    const QString info = ToolOutput("pdfinfo", {pdf});
    for (const QString& line : info.split('\n')) {
        if (!line.startsWith("Page size:")) continue;
        const QStringList words = line.mid(10).simplified().split(' ');
        if (words.size() >= 3) return std::make_pair(words[0].toDouble(), words[2].toDouble());
    }
    return std::nullopt;
}

// Sets (or with nullptr removes) an environment variable until the guard goes.
[[nodiscard]] inline ScopeExit SetEnvironment(const char* name, const char* value) {
    return platform::testing::SetEnvironmentForScope(name, value);
}

} // namespace qob::testing
