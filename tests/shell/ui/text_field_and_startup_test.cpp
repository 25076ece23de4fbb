// The text field control's drawing and the single-copy test at start-up.
#include "gui/pm_colours.h"
#include "gui/qt_message_service.h"
#include "platform/instance_lock.h"
#include "platform/scoped_seam.h"
#include "shell/startup.h"
#include "shell/ui/program_start.h"
#include "shell/ui/text_field_user.h"

#include <QtTest>

#include <cstdlib>
#include <filesystem>

using namespace qob;

namespace {

// How many pixels of the field are painted in this colour.
int CountColour(const QImage& image, QColor colour) {
    // Only exact matches count, so pixels blended along a glyph's edge are left out; one fully
    // painted pixel is enough for the checks that ask for more than zero.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

} // namespace

class TextFieldAndStartupTest : public QObject {
    Q_OBJECT
private slots:
    void counterShowsItsTextAndKeepsItOnColourChange() {
        TextFieldUser field({24, kClrBlack, kClrBackground, 1, 0, kFontBold}, "12345");
        field.resize(66, 14);
        QFont font = field.DrawingFont();
        QVERIFY(font.bold());
        QCOMPARE(font.pointSize(), 8);
        QImage black = field.grab().toImage();
        QVERIFY(CountColour(black, Qt::black) > 0);
        field.SetControlData({24, kClrDarkRed, kClrBackground, 1, 0, kFontBold});
        QCOMPARE(field.Text(), QString("12345"));
        QImage red = field.grab().toImage();
        // No black pixel may be left once the colour has changed, and kClrDarkRed must come out as
        // exactly QColor(128, 0, 0).
        QCOMPARE(CountColour(red, Qt::black), 0);
        QVERIFY(CountColour(red, QColor(128, 0, 0)) > 0);
    }

    void emptyTextKeepsTheLastPicture() {
        TextFieldUser field({24, kClrRed, kClrBlue, 1, 1, kFontBold}, "C:");
        field.resize(32, 20);
        QImage before = field.grab().toImage();
        // With an empty text the field must paint the same pixels as it did for "C:". The "D:"
        // step then proves that the comparison does notice a changed text.
        field.SetText(QString());
        QCOMPARE(field.grab().toImage(), before);
        field.SetText("D:");
        QVERIFY(field.grab().toImage() != before);
    }

    void unknownFontFallsBackToTheDefault() {
        // Here 7 and 9 stand where the other cases have 1 and 0 or 1; for such a pair the field
        // draws with the widget's own font().
        TextFieldUser field({24, kClrBlack, kClrBackground, 7, 9, 0}, "x");
        QCOMPARE(field.DrawingFont(), field.font());
    }

    void secondCopyIsRefused() {
        char dirTemplate[] = "/tmp/qob-lock-XXXXXX";
        QVERIFY(mkdtemp(dirTemplate));
        // Locals go in reverse order of declaration: the responder is reset and the locks go while
        // boxes still exists, and the folder is removed last.
        const ScopeExit removeDir([&] { std::filesystem::remove_all(dirTemplate); });
        std::vector<MessageBox> boxes;
        SetMessageResponder([&](const MessageBox& box) {
            boxes.push_back(box);
            return MessageButton::Ok;
        });
        const ScopeExit restoreBoxes([] { SetMessageResponder({}); });
        platform::InstanceLock first(dirTemplate), second(dirTemplate);
        // A fresh folder always takes the marker.
        QCOMPARE(first.TryAcquire(), platform::NO_ERROR);
        // Both locks use the same folder, so the second claim fails while the first holds it. The
        // refusal shows one box and must leave the first lock held.
        QVERIFY(!ClaimSingleCopy(second));
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes[0].text, std::string(kAlreadyRunning));
        QCOMPARE(boxes[0].caption, std::string("QOB V7.4"));
        QVERIFY(first.Held());
    }
};

QTEST_MAIN(TextFieldAndStartupTest)
#include "text_field_and_startup_test.moc"
