// The About dialog (dialog 100): the program's title and version under its icon, which grows
// into place once, the first time the dialog is painted in a run.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;

namespace qob {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // animated: the record that tells whether the animation has run (set once it has).
    AboutDialog(std::int32_t& animated, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::int32_t& animated_;
    QLabel* picture_ = nullptr;
    int step_ = 0;
};

} // namespace qob
