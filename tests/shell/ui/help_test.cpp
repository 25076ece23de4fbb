// Help from the main window: the library's panels by number, the help keys, and the message
// when there is no help library.
#include "gui/help_window.h"
#include "platform/scoped_seam.h"
#include "shell/ui/main_frame.h"
#include "system/message_service.h"

#include <QtTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace qob;

// Checks help at two levels: the parser that splits a library text into numbered panels, and a
// main window that opens such a library and shows its panels. The window tests hand the engine a
// recording message service and a help locator before the frame is made, because the frame loads
// help, or reports its absence, while being constructed. Later failures are read from the recorded
// boxes.
class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void libraryPanelsByNumber() {
        HelpLibrary library;
        QVERIFY(!library.Parse("no panels here"));
        // The panels stand in the text as 999, then 1, yet are listed in ascending order. Each
        // body runs to the next marker, without the line breaks around it.
        QVERIFY(library.Parse(
            "<!-- panel 999: Keys help -->\n<p>keys</p>\n<!-- panel 1: Main -->\n<p>main</p>"));
        QCOMPARE(library.Panels(), (QList<int>{1, 999}));
        QCOMPARE(library.Title(999), QString("Keys help"));
        QCOMPARE(library.Html(999), QString("<p>keys</p>"));
        QVERIFY(!library.Has(100));
    }

    void helpKeysShowTheirPanels() {
        // A writable array, since mkdtemp puts the final name into it.
        char dir[] = "/tmp/qob-help-XXXXXX";
        QVERIFY(mkdtemp(dir));
        std::string path = std::string(dir) + "/QOB.HLP";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the frame opens it.
        std::ofstream(path) << "<!-- panel 0: Using help -->x\n<!-- panel 1: Main -->y\n<!-- panel "
                               "999: Keys -->z\n";
        // Declared before the engine and the frame, so it runs after both are destroyed and the
        // library file outlasts the window using it.
        const ScopeExit removeDir([&] { std::filesystem::remove_all(dir); });
        RecordingMessageService messages;
        MainWindowEngine engine;
        engine.messages = &messages;
        engine.locateHelp = [&] { return path; };
        MainFrame frame(engine);
        frame.show();
        frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        HelpWindow* help = frame.Client()->Help();
        QVERIFY(help && messages.Boxes().empty());
        QTest::keyClick(&frame, Qt::Key_F9);
        QCOMPARE(help->CurrentPanel(), 999);
        QVERIFY(help->isVisible());
        frame.Client()->Command(601);
        QCOMPARE(help->CurrentPanel(), 0);
        // The library has only panels 0, 1 and 999, so this request fails with one message box.
        frame.Client()->ShowHelpPanel(4711);
        std::vector<MessageBox> boxes = messages.Boxes();
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, std::string("Help error occurred"));
        QCOMPARE(boxes[0].caption, std::string("Help Error"));
        // A help error for want of memory ends the help for good.
        frame.Client()->HelpError(ClientWindow::kHelpErrorNoMemory);
        boxes = messages.Boxes();
        QCOMPARE(boxes.size(), size_t(2));
        QCOMPARE(boxes[1].text, std::string("Help terminated due to Error"));
        QCOMPARE(boxes[1].caption, std::string("Help Error"));
        QVERIFY(!frame.Client()->Help());
        QTest::keyClick(&frame, Qt::Key_F9);
        // F9 showed panel 999 before; with the help gone it does nothing and adds no third box.
        QCOMPARE(messages.Boxes().size(), size_t(2));
    }

    void noLibraryRunsWithoutHelp() {
        RecordingMessageService messages;
        MainWindowEngine engine;
        engine.messages = &messages;
        engine.locateHelp = [] { return std::string(); };
        MainFrame frame(engine);
        std::vector<MessageBox> boxes = messages.Boxes();
        // The frame was never shown, so the box comes from its construction.
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, std::string("No help is available."));
        QCOMPARE(boxes[0].caption, std::string("QOB V7.4"));
        QVERIFY(!frame.Client()->Help());
        frame.Client()->Command(601); // later help requests do nothing
        QCOMPARE(messages.Boxes().size(), size_t(1));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
