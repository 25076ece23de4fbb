// The About dialog.
#include "shell/ui/about_dialog.h"

#include "gui/program_icons.h"
#include "shell/startup.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace qob {
namespace {

using K = ControlKind;

// The y values count from the dialog's lower edge: the icon at 58 stands above the title at 44,
// and the button at 6 is lowest.
constexpr ControlLayout kControls[] = {
    {AboutDialog::kPicture, K::Icon, "#1", 0, 72, 58, 36, 36},
    {AboutDialog::kTitle, K::Static, kLongTitle.data(), kStyleText | kStyleCentre, 4, 44, 192, 8},
    {AboutDialog::kVersion, K::Static, "Version 7.5a", kStyleText | kStyleCentre, 4, 32, 192, 8},
    {AboutDialog::kOk, K::PushButton, "~Ok!", kStyleDefault | kStyleTabStop | kStyleGroup, 75, 6,
     50, 14},
};

constexpr DialogLayout kLayout{100, "About QOB V7.4", 200, 100, kControls};

constexpr int kSteps = 8;

} // namespace

AboutDialog::AboutDialog(std::int32_t& animated, QWidget* reference)
    : ProgramDialog(kLayout, reference), animated_(animated) {
    SetCloseCommand(kOk);
}

void AboutDialog::OnCommand(int id) {
    if (id == kOk) accept();
}

void AboutDialog::showEvent(QShowEvent* event) {
    ProgramDialog::showEvent(event);
    if (animated_) return;
    // Set before the first step is drawn, in the caller's record, so closing the dialog halfway
    // does not bring the animation back at the next showing.
    animated_ = 1;
    step_ = 1;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        auto* picture = Control<QLabel>(kPicture);
        const int full = std::min(picture->width(), picture->height());
        // Multiplying first keeps the fraction: with 36 pixels, step 1 gives 36 * 1 / 8 = 4 and
        // step 8 the full 36. The lower bound of 1 avoids an empty pixmap.
        const int size = std::max(full * step_ / kSteps, 1);
        picture->setPixmap(ProgramIcon(1).pixmap(size, size));
        if (++step_ > kSteps) timer->stop();
    });
    timer->start(40);
}

} // namespace qob
