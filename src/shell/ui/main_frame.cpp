// The main frame window: menu 1, accelerator table 1 and the close handling.
#include "shell/ui/main_frame.h"

#include "gui/program_icons.h"
#include "shell/startup.h"
#include "shell/ui/main_menu.h"
#include "shell/ui/main_window_layout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>

namespace qob {

// Builds the window around one client widget and turns menu items and shortcuts alike into
// ClientWindow::Command calls with the item's id. Closing takes two paths that share quitting_:
// the user's close asks the client first, while the client's own QuitRequested closes without
// asking again. The frame position is converted between Qt's top-based y and the stored
// bottom-based one, and goes to the engine through Finish.
MainFrame::MainFrame(MainWindowEngine& engine, QWidget* parent)
    : QMainWindow(parent), engine_(engine) {
    setWindowTitle(QString::fromLatin1(kFrameTitle.data(), int(kFrameTitle.size())));
    setWindowIcon(ProgramIcon(1));
    client_ = new ClientWindow(engine, this);
    setCentralWidget(client_);
    BuildMenu();
    BuildAccelerators();
    client_->savePosition = [this] { Finish(); };
    client_->Create();
    connect(client_, &ClientWindow::QuitRequested, this, [this] {
        // Set before close(), so that closeEvent accepts at once instead of calling CloseRequested
        // again.
        quitting_ = true;
        close();
        QApplication::quit();
    });
}

void MainFrame::BuildMenu() {
    QHash<int, QMenu*> submenus;
    QHash<int, QAction*> items;
    for (const MenuItemSpec& sub : MainMenuSubmenus()) {
        QMenu* menu = menuBar()->addMenu(MenuText(sub.text));
        menu->menuAction()->setProperty("qobId", sub.id);
        submenus.insert(sub.id, menu);
    }
    for (const MenuItemSpec& item : MainMenuItems()) {
        // Each item's submenu id must be among MainMenuSubmenus; an unknown one gives a null menu,
        // which is used unchecked.
        QMenu* menu = submenus.value(item.submenu);
        // Id 0 marks a separator, which sends no command and is not passed to SetMenuItems.
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(MenuText(item.text));
        action->setProperty("qobId", item.id);
        const int id = item.id;
        connect(action, &QAction::triggered, client_, [this, id] { client_->Command(id); });
        items.insert(id, action);
    }
    client_->SetMenuItems(items, submenus);
}

void MainFrame::BuildAccelerators() {
    for (const AcceleratorSpec& acc : MainAccelerators()) {
        auto* action = new QAction(this);
        action->setShortcut(acc.key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setProperty("qobAccelerator", acc.command);
        const int id = acc.command;
        connect(action, &QAction::triggered, client_, [this, id] { client_->Command(id); });
        // A shortcut works only once its action belongs to a widget; these actions are separate
        // from the menu's.
        addAction(action);
    }
}

// The position is the whole frame's, decorations included.
MainFrame::Position MainFrame::CurrentPosition() const {
    QRect f = frameGeometry();
    int screenHeight = screen() ? screen()->geometry().height() : 0;
    // On a screen 1080 high, a frame at y 100 with height 600 gives 1080 - 100 - 600 = 380;
    // ApplyPosition turns 380 back into 100.
    return {f.x(), screenHeight - f.y() - f.height(), f.width(), f.height()};
}

void MainFrame::ApplyPosition(const Position& pos) {
    if (pos.cx <= 0 && pos.cy <= 0 && pos.x == 0 && pos.y == 0) return;
    int screenHeight = screen() ? screen()->geometry().height() : 0;
    // resize() takes the size without decorations but the stored size includes them: 800 wide with
    // 10 of decoration resizes to 790.
    const QSize decoration = frameGeometry().size() - geometry().size();
    const int cx = std::max(pos.cx, 1), cy = std::max(pos.cy, 1);
    resize(std::max(cx - decoration.width(), 1), std::max(cy - decoration.height(), 1));
    move(pos.x, screenHeight - pos.y - cy);
}

void MainFrame::Finish() {
    if (engine_.saveWindowPos) {
        Position p = CurrentPosition();
        engine_.saveWindowPos(p.x, p.y, p.cx, p.cy);
    }
}

void MainFrame::closeEvent(QCloseEvent* event) {
    if (quitting_) {
        event->accept();
        return;
    }
    if (!client_->CloseRequested()) {
        event->ignore();
        return;
    }
    // A further close event while the application quits is then accepted without asking the client
    // twice.
    quitting_ = true;
    event->accept();
    QApplication::quit();
}

} // namespace qob
