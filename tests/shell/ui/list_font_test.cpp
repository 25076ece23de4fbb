// The result list's font at creation: a stored font is used, a missing one is chosen and stored;
// the "Show icons" box switches the list's file icons.
#include "gui/control_lookup.h"
#include "gui/fonts.h"
#include "gui/result_list_view.h"
#include "shell/ui/main_frame.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace qob;

// Builds a real MainFrame on an engine whose font callbacks are lambdas, so that creation alone
// shows which font the list takes and whether it is written back. The callbacks have to be set
// before the frame is made, because the reading and writing happen in its constructor. They
// capture locals declared ahead of the frame, which therefore outlive it. The list is then looked
// up by its id, 1001.
class ListFontTest : public QObject {
    Q_OBJECT
private slots:
    void missingFontIsChosenAndStored() {
        MainWindowEngine engine;
        std::vector<FontAttrs> written;
        // A default FontAttrs plays the empty store; the frame must notice that it holds no font.
        engine.readListFont = [] { return FontAttrs{}; };
        engine.writeListFont = [&](const FontAttrs& f) { written.push_back(f); };
        MainFrame frame(engine);
        QCOMPARE(written.size(), size_t(1));
        QVERIFY(written[0].HasFont());
        QCOMPARE(written[0].RecordLength, uint16_t(56));
        QCOMPARE(written[0].CodePage, uint16_t(850));
        QVERIFY(written[0].MaxBaselineExt > 0 && written[0].AveCharWidth > 0);
        QCOMPARE(FindControl(frame.Client(), 1001)->font().family(),
                 QString::fromStdString(written[0].FaceName));
    }

    void storedFontIsUsed() {
        // Taking the attributes from a real font gives a record in the form the frame itself would
        // have written.
        FontAttrs stored = AttrsFromFont(FontFromNameSize("12.Courier"));
        MainWindowEngine engine;
        int writes = 0;
        engine.readListFont = [&] { return stored; };
        engine.writeListFont = [&](const FontAttrs&) { ++writes; };
        MainFrame frame(engine);
        QCOMPARE(writes, 0);
        QFont font = FindControl(frame.Client(), 1001)->font();
        QCOMPARE(font.family(), QString::fromStdString(stored.FaceName));
        // Converting back must not lose the name, or the next start would look for another font.
        QCOMPARE(AttrsFromFont(font).FaceName, stored.FaceName);
        // Every row is as high as the font plus one pixel.
        auto* view = FindControl<QTableView>(frame.Client(), 1001);
        QCOMPARE(view->verticalHeader()->defaultSectionSize(), QFontMetrics(font).height() + 1);
    }

    void showIconsBoxSwitchesTheListsIcons() {
        MainWindowEngine engine;
        engine.restoreSearchFields = [](MainWindowEngine&, int32_t& icons, int32_t&) { icons = 1; };
        MainFrame frame(engine);
        auto* view = FindControl<ResultListView>(frame.Client(), 1001);
        QVERIFY(view->ShowIcons()); // as restored
        // click() is used because setChecked() would not emit clicked().
        FindControl<QCheckBox>(frame.Client(), 1050)->click();
        QVERIFY(!view->ShowIcons());
        FindControl<QCheckBox>(frame.Client(), 1050)->click();
        QVERIFY(view->ShowIcons());
    }
};

QTEST_MAIN(ListFontTest)
#include "list_font_test.moc"
