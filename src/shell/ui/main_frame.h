// The main frame: title bar, menu bar, sizing border, icon and accelerators around the client
// window. Every close request goes through the client's exit check.
#pragma once

#include "shell/ui/client_window.h"

#include <QMainWindow>

namespace qob {

class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(MainWindowEngine& engine, QWidget* parent = nullptr);

    ClientWindow* Client() const { return client_; }

    // Position in pixels with y counted from the screen's lower edge, as it is stored.
    struct Position {
        int x = 0, y = 0, cx = 0, cy = 0;
    };
    Position CurrentPosition() const;
    // Sizes and moves the frame: with size and place when any value is set, else as it is.
    void ApplyPosition(const Position& pos);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenu();
    void BuildAccelerators();
    void Finish();

    MainWindowEngine& engine_;
    ClientWindow* client_ = nullptr;
    bool quitting_ = false;
};

} // namespace qob
