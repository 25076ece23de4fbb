// The About dialog.
#include "shell/ui/about_dialog.h"

#include "gui/control_lookup.h"
#include "shell/startup.h"
#include "shell/ui/icons.h"
#include "shell/ui/main_menu.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qob {
namespace {

constexpr int kPictureSize = 64;
constexpr int kSteps = 8;

} // namespace

AboutDialog::AboutDialog(std::int32_t& animated, QWidget* parent)
    : QDialog(parent), animated_(animated) {
    setWindowTitle("About QOB V7.4");
    SetControlId(this, 100);
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFixedSize(kPictureSize + 8, kPictureSize + 8);
    picture_->setPixmap(ProgramIcon(1).pixmap(kPictureSize, kPictureSize));
    auto* title = new QLabel(QString::fromLatin1(kLongTitle.data(), int(kLongTitle.size())), this);
    auto* version = new QLabel("Version 7.5a", this);
    auto* ok = new QPushButton(MenuText("~Ok!"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture_, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (animated_) return;
    animated_ = 1;
    step_ = 1;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        int size = kPictureSize * step_ / kSteps;
        picture_->setPixmap(ProgramIcon(1).pixmap(std::max(size, 1), std::max(size, 1)));
        if (++step_ > kSteps) timer->stop();
    });
    timer->start(40);
}

} // namespace qob
