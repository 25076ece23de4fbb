// The criteria dialogs as the main window opens them: a search whose size and date criteria and
// second string are set through the dialogs, typed as a user types them, run by the real search
// threads, lists what qobsearch lists for the same criteria on its command line; the working
// options switch the window's bubble help.
#include "gui/bubble_help.h"
#include "gui/control_lookup.h"
#include "gui/qt_message_service.h"
#include "platform/drive_table.h"
#include "platform/scoped_seam.h"
#include "search/ui/criteria_commands.h"
#include "shell/profile.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/window_search.h"
#include "system/national_formats.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

using namespace qob;
namespace fs = std::filesystem;

namespace {

// Once the next modal dialog shows, fill runs on it (from its own event loop).
void OnNextModal(std::function<void(QWidget*)> fill) {
    auto* timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fill] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        fill(modal);
    });
    timer->start();
}

// Clicks into a field (as a user does, which puts a date field's cursor at its start) and types.
void TypeInto(QWidget* dialog, int id, const char* keys) {
    auto* field = FindControl<QLineEdit>(dialog, id);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, keys);
}

void Click(QWidget* parent, int id) {
    FindControl<QAbstractButton>(parent, id)->click();
}

// Without the lines of the run's own start and end times, and of the files' last access, which
// the first run's reading may have moved.
std::vector<std::string> WithoutRuntime(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
        if (line.rfind("Runtime", 0) != 0 && line.rfind("  Last Access:", 0) != 0)
            kept.push_back(line);
    return kept;
}

// The main window with the real search threads behind it, as the program builds them, and the
// criteria dialogs registered.
struct Rig {
    std::unique_ptr<Profile> profile = Profile::InMemory();
    MainWindowEngine engine;
    ResultList results{engine.run.Stops, WindowMessages()};
    WindowSearch search{Wire()};
    MainFrame& frame = search.Frame();

    Rig() {
        RegisterCriteriaCommands(engine.commands, *frame.Client(),
                                 CriteriaCommandServices(Settings(*profile)));
    }
    ~Rig() { frame.Client()->StopAndWaitForSearch(); }

    MainWindowEngine& Wire() {
        engine.results = &results;
        // One content search at a time: the files are listed in the walk's order.
        engine.working.ThreadsLimit = 1;
        engine.presentDrives = [] { return std::string("C"); };
        return engine;
    }
};

} // namespace

class CriteriaSearchEndToEndTest : public QObject {
    Q_OBJECT

    std::string root;
    ScopeExit national;

    void Write(const std::string& name, const std::string& text, int year, int month, int day) {
        const fs::path path = fs::path(root) / name;
        std::ofstream(path) << text;
        std::tm noon{};
        noon.tm_year = year - 1900;
        noon.tm_mon = month - 1;
        noon.tm_mday = day;
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        const timespec times[2] = {{std::mktime(&noon), 0}, {std::mktime(&noon), 0}};
        QVERIFY(utimensat(AT_FDCWD, path.c_str(), times, 0) == 0);
    }

    std::vector<std::string> Qobsearch() {
        std::string command =
            "LC_ALL=C '" + std::string(QOB_BINARY_DIR) + "/bin/qobsearch' --drive 'C=" + root +
            "' --threads 1 --pattern '*.txt' --size '>' 100 --date fromto 2020-01-01 "
            "2020-12-31 --string alpha --string beta 2>/dev/null";
        std::vector<std::string> lines;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return lines;
        std::string out;
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            lines.push_back(out.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    }

private slots:
    void initTestCase() {
        national = InstallSeam(SetNationalSettingsOverride,
                               std::optional<NationalSettings>(NationalSettings{1, '.', ':', 1}));
        ReadNationalSettings();
        char dir[] = "/tmp/qob-criteria-e2e-XXXXXX";
        QVERIFY(mkdtemp(dir));
        root = dir;
        const std::string padding(300, 'x');
        Write("small.txt", "alpha\n", 2020, 3, 1);                   // too small
        Write("beta.txt", padding + "\nbeta\n", 2020, 3, 1);         // string 2
        Write("old.txt", padding + "\nalpha\n", 2019, 12, 31);       // too old
        Write("neither.txt", padding + "\ngamma\n", 2020, 6, 15);    // no string
        Write("both.txt", padding + "\nalpha beta\n", 2020, 12, 31); // the last day counts
        Write("late.txt", padding + "\nbeta\n", 2021, 1, 1);         // too late
        platform::ClearDrives();
        QVERIFY(platform::MapDrive('C', root));
    }

    void cleanupTestCase() {
        platform::UseDefaultDrives();
        fs::remove_all(root);
        national.Run();
        ReadNationalSettings();
    }

    void dialogsAndCommandLineFindTheSame() {
        if (!fs::exists(std::string(QOB_BINARY_DIR) + "/bin/qobsearch"))
            QSKIP("qobsearch is not built");
        Rig rig;
        ClientWindow* client = rig.frame.Client();
        rig.frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&rig.frame));

        OnNextModal([](QWidget* dialog) {
            Click(dialog, 3023); // Search size
            Click(dialog, 3008); // Greater
            TypeInto(dialog, 3020, "100");
            Click(dialog, 3005); // Search date
            Click(dialog, 3002); // From/to
            TypeInto(dialog, 3021, "01012020");
            TypeInto(dialog, 3003, "31122020");
            Click(dialog, 3022);
        });
        client->MenuItem(514)->trigger();
        QVERIFY(client->MenuItem(514)->isChecked());
        QCOMPARE(rig.engine.extOptions.DateFromText, std::string("01.01.2020"));

        OnNextModal([](QWidget* dialog) {
            TypeInto(dialog, 17033, "beta"); // string 2, joined with OR
            Click(dialog, 17044);            // Use selected values
            Click(dialog, 17041);
        });
        Click(client, 1046); // the ">" beside the search text
        QVERIFY(client->MenuItem(516)->isChecked());

        FindControl<QLineEdit>(client, 1004)->setText("*.txt");
        QTest::keyClicks(FindControl<QLineEdit>(client, 1003), "alpha");
        FindControl<QListWidget>(client, 1002)->item(0)->setSelected(true);
        Click(client, 1006);
        QVERIFY(QTest::qWaitFor([&] { return !client->SearchActive(); }, 20000));

        const std::vector<std::string> window = WithoutRuntime(rig.results.Lines());
        std::vector<std::string> found;
        for (const std::string& line : window)
            if (line.size() > 1 && line[1] == ':') found.push_back(line);
        std::sort(found.begin(), found.end()); // the walk lists them in directory order
        QCOMPARE(found, (std::vector<std::string>{"C:\\beta.txt", "C:\\both.txt"}));
        QCOMPARE(window, WithoutRuntime(Qobsearch()));
    }

    void workingOptionsSwitchTheWindowsBubbleHelp() {
        Rig rig;
        ClientWindow* client = rig.frame.Client();
        rig.frame.show();
        QVERIFY(BubbleHelpRegistered(client));
        for (bool on : {false, true}) {
            OnNextModal([](QWidget* dialog) {
                Click(dialog, 19019); // Enable bubble help
                Click(dialog, 19001);
            });
            client->MenuItem(521)->trigger();
            QCOMPARE(BubbleHelpRegistered(client), on);
            QCOMPARE(rig.engine.working.BubbleHelp, int16_t(on));
        }
    }
};

QTEST_MAIN(CriteriaSearchEndToEndTest)
#include "criteria_search_end_to_end_test.moc"
