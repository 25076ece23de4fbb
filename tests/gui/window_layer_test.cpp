// The window layer: dialog units, placement from the bottom, controls by id, main-thread calls.
#include "gui/beep.h"
#include "gui/control_lookup.h"
#include "gui/control_placement.h"
#include "gui/dialog_units.h"
#include "gui/main_thread_call.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

using namespace qob;

class WindowLayerTest : public QObject {
    Q_OBJECT
private slots:
    void pixelRuleCountsFromTheBottom() {
        DialogUnits units{8, 16};
        BottomUpRect r = DialogToPixels(units, 324, 170, 22, 19);
        QCOMPARE(r, (BottomUpRect{648, 340, 44, 38}));
        // Integer division of each product: 7 * 3 / 4 = 5, 15 * 5 / 8 = 9.
        QCOMPARE(DialogToPixels({7, 15}, 3, 5, 3, 5), (BottomUpRect{5, 9, 5, 9}));
        QCOMPARE(ToTopDown(r, 400), QRect(648, 22, 44, 38));
        QCOMPARE(ToBottomUp(QRect(648, 22, 44, 38), 400), r);
    }

    void controlsKeepTheirDistanceFromTheBottom() {
        QWidget parent;
        parent.resize(800, 400);
        auto* button = new QPushButton(&parent);
        SetDialogRect(button, {8, 16}, 324, 170, 22, 19);
        QCOMPARE(button->geometry(), QRect(648, 22, 44, 38));
        parent.resize(800, 500);
        PlaceChildren(&parent);
        QCOMPARE(button->geometry(), QRect(648, 122, 44, 38));
    }

    void sharedIdsAreToldApartByClass() {
        QWidget parent;
        auto* box = new QCheckBox(&parent);
        auto* button = new QPushButton(&parent);
        SetControlId(box, 1060);
        SetControlId(button, 1060);
        QCOMPARE(FindControl(&parent, 1060), box);
        QCOMPARE(FindControl<QPushButton>(&parent, 1060), button);
        QCOMPARE(FindControls(&parent, 1060).size(), 2);
        QVERIFY(!FindControl(&parent, 1061));
        QVERIFY(EnableControl(&parent, 1060, false));
        QVERIFY(!box->isEnabled() && !button->isEnabled());
        QVERIFY(!EnableControl(&parent, 4711, true));
    }

    void controlIdsFollowTheirControls() {
        QWidget parent;
        auto* button = new QPushButton(&parent);
        SetControlId(button, 1006);
        SetControlId(button, 1012); // a new id replaces the old one
        QCOMPARE(ControlId(button), 1012);
        QVERIFY(!FindControl(&parent, 1006));
        QCOMPARE(FindControl(&parent, 1012), button);
        // The property set directly counts as well; a control without one has id 0.
        auto* box = new QCheckBox(&parent);
        QCOMPARE(ControlId(box), 0);
        box->setProperty(kControlIdProperty, 1013);
        QCOMPARE(FindControl<QCheckBox>(&parent, 1013), box);
        // A control made after one with an id was deleted has none of its own.
        delete button;
        QVERIFY(!FindControl(&parent, 1012));
        auto* next = new QPushButton(&parent);
        QCOMPARE(ControlId(next), 0);
        QVERIFY(!FindControl(&parent, 1012));
    }

    void workerWaitsForTheMainThreadsAnswer() {
        std::atomic<bool> ranOnMain{false};
        std::optional<int> answer;
        std::thread worker([&] {
            answer = CallOnMainThread<int>([&] {
                ranOnMain = IsMainThread();
                return 42;
            });
        });
        QTRY_VERIFY(answer.has_value());
        worker.join();
        QCOMPARE(*answer, 42);
        QVERIFY(ranOnMain);
    }

    void closedCallsReleaseWaitingWorkers() {
        std::promise<void> calling;
        bool ran = false;
        bool result = true;
        std::thread worker([&] {
            calling.set_value();
            result = RunOnMainThread([&] { ran = true; });
        });
        // The main thread does not dispatch; closing must still let the worker go, whether it
        // waits already or asks only after the close.
        calling.get_future().wait();
        CloseMainThreadCalls();
        worker.join();
        QCoreApplication::processEvents();
        OpenMainThreadCalls();
        QVERIFY(!result);
        QVERIFY(!ran);
    }

    void latestValueWinsWithoutFlooding() {
        int applied = 0, last = -1;
        LatestOnMainThread<int> latest([&](const int& v) {
            ++applied;
            last = v;
        });
        std::thread worker([&] {
            for (int i = 0; i < 10000; ++i)
                latest.Post(i);
        });
        worker.join();
        QTRY_COMPARE(last, 9999);
        QVERIFY(applied < 10000);
    }

    void latestValueAtMostEveryIntervalAndSettled() {
        std::vector<int> seen;
        LatestOnMainThread<int> latest([&](const int& v) { seen.push_back(v); },
                                       std::chrono::milliseconds(20));
        std::thread([&] {
            for (int i = 0; i < 10000; ++i)
                latest.Post(i);
        }).join();
        QTRY_VERIFY(!seen.empty() && seen.back() == 9999);
        QVERIFY(seen.size() < 10000);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));

        // Settle applies the value on its way at once; the delivery under way brings nothing
        // after it but the next value.
        std::thread([&] { latest.Post(10000); }).join();
        latest.Settle();
        QCOMPARE(seen.back(), 10000);
        const size_t settled = seen.size();
        latest.Settle(); // nothing on its way: nothing applied
        QCOMPARE(seen.size(), settled);
        std::thread([&] { latest.Post(10001); }).join();
        QTRY_COMPARE(seen.back(), 10001);
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), settled + 1);

        // Workers posting at once: the value left is the last one some worker posted.
        constexpr int kWorkers = 4, kEach = 5000;
        std::vector<std::thread> workers;
        for (int w = 0; w < kWorkers; ++w)
            workers.emplace_back([&latest, w] {
                for (int i = 0; i < kEach; ++i)
                    latest.Post(100000 * (w + 1) + i);
            });
        for (std::thread& t : workers)
            t.join();
        latest.Settle();
        QVERIFY2(seen.back() % 100000 == kEach - 1, qPrintable(QString::number(seen.back())));
    }

    void beepsAreCounted() {
        ResetRecordedBeeps();
        std::thread([] { Beep(440, 100); }).join();
        Beep(50, 50);
        QCOMPARE(RecordedBeeps().count, 2);
        QCOMPARE(RecordedBeeps().lastHertz, 50u);
    }
};

QTEST_MAIN(WindowLayerTest)
#include "window_layer_test.moc"
