// Bubble help: when the pointer rests over a control of a registered window (the main window,
// the command file maker), a small shaped bubble next to the pointer shows the control's text
// from the string table. A window registers while bubble help is switched on and leaves when it
// is switched off or the window goes.
#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

namespace qob {

// How long the pointer rests before the bubble shows, and how often a shown bubble checks that
// the pointer is still over its control.
inline constexpr int kBubbleDelayMs = 800;

// Registers a window (again: nothing). timerId is the window's timer number (2 for every
// window of the program).
void StartBubbleHelp(QWidget* window, int timerId = 2);
// Unregisters it and hides its bubble; nothing for a window that is not registered.
void StopBubbleHelp(QWidget* window);
bool BubbleHelpRegistered(const QWidget* window);

// The bubble on the screen: its popup window, the control it is shown for and its text
// (nullptr and empty when none is shown).
QWidget* BubblePopup();
QWidget* BubbleControl();
QString BubbleText();

// Acts as if the window's pointer timer fired now (tests drive the bubble without waiting).
void TickBubbleHelp(QWidget* window);

// Where the pointer is, in global coordinates (the cursor's position); tests put their own
// source in. Returns the source it replaces.
std::function<QPoint()> SetPointerPosition(std::function<QPoint()> source);

} // namespace qob
