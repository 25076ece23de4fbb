// The result list model: lines added by worker threads reach the view in order and in batches;
// inserts into the report region, removals and resets keep the view in step with the list.
#include "gui/result_list_model.h"
#include "gui/result_list_view.h"
#include "system/message_service.h"

#include <QClipboard>
#include <QScrollBar>
#include <QtTest>

#include <thread>

using namespace qob;

class ResultListModelTest : public QObject {
    Q_OBJECT

    static QStringList Rows(const ResultListModel& model) {
        QStringList rows;
        for (int i = 0; i < model.rowCount(); ++i)
            rows << model.data(model.index(i), Qt::DisplayRole).toString();
        return rows;
    }

private slots:
    void workerLinesArriveInOrder() {
        StopFlags stops;
        RecordingMessageService messages;
        ResultList list(stops, messages);
        ResultListModel model(list);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        std::thread worker([&] {
            list.AddReportLine("Report 1");
            for (int i = 0; i < 500; ++i)
                list.AddResultLine("C:\\F" + std::to_string(i));
            list.AddReportLine("Report 2"); // into the report region, above the results
        });
        worker.join();
        QCOMPARE(model.rowCount(), 0); // nothing before the batch is handed over
        model.Flush();
        QCOMPARE(model.rowCount(), 502);
        QStringList rows = Rows(model);
        QCOMPARE(rows[0], QString("Report 1"));
        QCOMPARE(rows[1], QString("Report 2"));
        QCOMPARE(rows[2], QString("C:\\F0"));
        QCOMPARE(rows[501], QString("C:\\F499"));
        QCOMPARE(inserts.size(), 2); // the first report line and the appends are one insert
        QCOMPARE(model.LongestLine(), 8);

        list.DeleteLine(0);
        list.SetLine(0, "Changed");
        model.Flush();
        QCOMPARE(model.rowCount(), 501);
        QCOMPARE(Rows(model)[0], QString("Changed"));
        list.Clear();
        list.AddResultLine("C:\\AFTER");
        model.Flush();
        QCOMPARE(Rows(model), QStringList{"C:\\AFTER"});
    }

    void stoppedListAddsNothing() {
        StopFlags stops;
        RecordingMessageService messages;
        ResultList list(stops, messages);
        ResultListModel model(list);
        stops.Search = true;
        QVERIFY(!list.AddResultLine("C:\\X"));
        model.Flush();
        QCOMPARE(model.rowCount(), 0);
    }

    void aMillionLinesScroll() {
        StopFlags stops;
        RecordingMessageService messages;
        ResultList list(stops, messages);
        ResultListView view;
        ResultListModel model(list);
        view.SetResultModel(&model);
        view.resize(500, 300);
        view.show();
        std::thread worker([&] {
            for (int i = 0; i < 1000000; ++i)
                list.AddResultLine("C:\\DIR\\FILE" + std::to_string(i) + ".TXT");
        });
        // The window keeps handing over batches while the worker adds; the last batch is handed
        // over by its timer too.
        const bool handedOver =
            QTest::qWaitFor([&] { return model.rowCount() == 1000000; }, 120000);
        worker.join();
        QVERIFY(handedOver);
        QCOMPARE(model.rowCount(), 1000000);
        QCoreApplication::processEvents();
        view.scrollToBottom();
        QCoreApplication::processEvents();
        QVERIFY(view.verticalScrollBar()->value() > 0);
        QModelIndex last = view.indexAt(QPoint(5, 5));
        QVERIFY(last.isValid() && last.row() > 999000);
        QCOMPARE(model.data(model.index(999999), Qt::DisplayRole).toString(),
                 QString("C:\\DIR\\FILE999999.TXT"));
    }

    void keysMoveAlongTheLines() {
        StopFlags stops;
        RecordingMessageService messages;
        ResultList list(stops, messages);
        ResultListView view;
        ResultListModel model(list);
        view.SetResultModel(&model);
        view.resize(400, 200);
        view.show();
        for (int i = 0; i < 5000; ++i)
            list.AddResultLine("C:\\FILE" + std::to_string(i));
        model.Flush();
        // The one column is as wide as the longest line.
        QVERIFY(view.columnWidth(0) >= 13 * view.fontMetrics().horizontalAdvance('M'));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(view.SelectedRow(), 4999);
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
        QCOMPARE(list.Selected(), 4999);
        QTest::keyClick(&view, Qt::Key_Home);
        QCOMPARE(view.SelectedRow(), 0);
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.SelectedRow(), 1);
        QVERIFY(!view.tabKeyNavigation()); // Tab leaves the list for the next control
    }

    // Bytes from 0x80 up: a line that is valid UTF-8 shows as UTF-8, any other in code page 850;
    // a copy of the line is what is shown.
    void linesShowAsUtf8OrCodePage850() {
        StopFlags stops;
        RecordingMessageService messages;
        ResultList list(stops, messages);
        ResultListView view;
        ResultListModel model(list);
        view.SetResultModel(&model);
        list.AddResultLine("=>  1  1 caf\xE9 \xC4\xC4 \xFC");    // Latin-1 bytes
        list.AddResultLine("=>  2  1 caf\xC3\xA9 \xE2\x82\xAC"); // UTF-8
        model.Flush();
        const QStringList rows = Rows(model);
        QCOMPARE(rows[0], QString::fromUtf8("=>  1  1 caf\u00DA \u2500\u2500 \u00B3"));
        QCOMPARE(rows[1], QString::fromUtf8("=>  2  1 caf\u00E9 \u20AC"));
        view.show();
        view.setFocus();
        view.setCurrentIndex(model.index(0));
        QTest::keySequence(&view, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), rows[0]);
    }

    void listSelectionReachesTheView() {
        StopFlags stops;
        RecordingMessageService messages;
        ResultList list(stops, messages);
        ResultListView view;
        ResultListModel model(list);
        view.SetResultModel(&model);
        QSignalSpy enters(&view, &ResultListView::LineEnter);
        list.AddResultLine("C:\\A");
        list.AddResultLine("C:\\B");
        list.Select(1, true);
        QTRY_COMPARE(view.SelectedRow(), 1);
        QCOMPARE(enters.size(), 1);
        view.setCurrentIndex(model.index(0));
        QCOMPARE(list.Selected(), 0);
    }
};

QTEST_MAIN(ResultListModelTest)
#include "result_list_model_test.moc"
