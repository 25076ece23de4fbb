// The program's help: the library QOB.HLP (HTML panels, each opened by a line
// "<!-- panel N: title -->") and the window that shows one panel at a time, with an index of
// every panel and links between them ("panel:N").
#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace qob {

class HelpLibrary {
public:
    // Reads a library file; false when it cannot be read or holds no panel.
    bool Load(const QString& path);
    // Parses the text of a library.
    bool Parse(const QString& text);

    bool Has(int panel) const { return panels_.contains(panel); }
    QString Title(int panel) const { return titles_.value(panel); }
    QString Html(int panel) const { return panels_.value(panel); }
    QList<int> Panels() const { return panels_.keys(); }
    QString Path() const { return path_; }

private:
    QMap<int, QString> panels_;
    QMap<int, QString> titles_;
    QString path_;
};

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpForHelp = 0;
    static constexpr int kExtendedHelp = 1;
    static constexpr int kKeysHelp = 999;

    explicit HelpWindow(HelpLibrary library, QWidget* parent = nullptr);

    // Shows the panel; false (and nothing shown) when the library has no such panel.
    bool ShowPanel(int panel);
    void ShowIndex();
    int CurrentPanel() const { return current_; }
    const HelpLibrary& Library() const { return library_; }

private:
    void Open(const QString& html, const QString& title);

    HelpLibrary library_;
    QTextBrowser* browser_ = nullptr;
    int current_ = -1;
};

} // namespace qob
