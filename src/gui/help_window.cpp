// Reading QOB.HLP and showing its panels.
#include "gui/help_window.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace qob {

// Loads a help file, cuts it into numbered HTML panels and shows them in one reused browser
// window. Load passes the text to Parse, which fills the two maps that ShowPanel and ShowIndex
// read. Links in the shown HTML come back through the browser's click signal to these same two
// methods.
bool HelpLibrary::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (!Parse(QString::fromUtf8(file.readAll()))) return false;
    path_ = path;
    return true;
}

bool HelpLibrary::Parse(const QString& text) {
    static const QRegularExpression marker(R"(<!--\s*panel\s+(\d+)\s*:\s*(.*?)\s*-->)");
    // Cleared before matching, so a text without markers leaves the library empty and not with its
    // former panels.
    panels_.clear();
    titles_.clear();
    auto it = marker.globalMatch(text);
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext())
        matches.append(it.next());
    for (int i = 0; i < matches.size(); ++i) {
        const auto& m = matches[i];
        qsizetype start = m.capturedEnd();
        // A panel runs from the end of its marker to the start of the next, the last one to the
        // end of the text. Text before the first marker belongs to no panel, and a repeated number
        // replaces the earlier panel.
        qsizetype end = i + 1 < matches.size() ? matches[i + 1].capturedStart() : text.size();
        int panel = m.captured(1).toInt();
        panels_.insert(panel, text.mid(start, end - start).trimmed());
        titles_.insert(panel, m.captured(2));
    }
    return !panels_.isEmpty();
}

HelpWindow::HelpWindow(HelpLibrary library, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(std::move(library)) {
    setWindowTitle("QOB V7.5a help");
    browser_ = new QTextBrowser(this);
    // Stops the browser from loading "panel:12" as a document; the click is still signalled, and
    // the handler below reads scheme "panel" and path "12".
    browser_->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.scheme() == "panel")
            ShowPanel(url.path().toInt());
        else if (url.scheme() == "index")
            ShowIndex();
    });
    resize(560, 480);
}

void HelpWindow::Open(const QString& html, const QString& title) {
    browser_->setHtml(html + "<hr><p><a href=\"index:\">Help index</a></p>");
    setWindowTitle("QOB V7.5a help - " + title);
    show();
    raise();
    activateWindow();
}

bool HelpWindow::ShowPanel(int panel) {
    // Checked before anything changes, so a link to an absent panel leaves the current one on
    // display.
    if (!library_.Has(panel)) return false;
    current_ = panel;
    Open(library_.Html(panel), library_.Title(panel));
    return true;
}

void HelpWindow::ShowIndex() {
    QString html = "<h2>Help index</h2><ul>";
    for (int panel : library_.Panels())
        html += QString("<li><a href=\"panel:%1\">%2</a></li>")
                    .arg(panel)
                    .arg(library_.Title(panel).toHtmlEscaped());
    html += "</ul>";
    current_ = -1;
    browser_->setHtml(html);
    setWindowTitle("QOB V7.5a help - Help index");
    show();
    raise();
    activateWindow();
}

} // namespace qob
