// Small window services shared by every dialog: the wait pointer and its restore, the colour of a
// check box that shows its state, switching a control of another open dialog by titles, the
// placement of a dialog over its reference window, and a field's text as the engine takes it. All
// may be called from worker threads.
#pragma once

#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>

class QWidget;

namespace qob {

// Shows the wait pointer; RestorePointer shows the pointer from before again.
void SetWaitPointer();
void RestorePointer();
bool WaitPointerShown();

// Check box text green (0, 146, 85) while the box is on, red (226, 5, 5) while off.
void CheckBoxColour(QWidget* dialog, int controlId);

// Among the top-level windows the last one titled dialogTitle; among its children the last one
// whose text is controlText; enables or disables it. False when either is not found.
bool EnableByTitle(const QString& dialogTitle, const QString& controlText, bool on);

// Dialog placement: 1 centre over the reference, 2 centre over the saved main window place,
// 3 align with the reference's upper left corner; the dialog stays on the screen.
enum class PlaceMode { CentreOnReference = 1, CentreOnSavedMain = 2, AlignTopLeft = 3 };

// The dialog's new top-left corner for a reference rectangle and screen size (top-down pixels).
QPoint PlacedPosition(const QSize& screen, const QRect& reference, const QSize& dialog,
                      PlaceMode mode);

// The saved main window place (top-down pixels) used by mode 2; the program sets it. Returns
// the source it replaces.
std::function<QRect()> SetSavedMainPlace(std::function<QRect()> source);

void PlaceDialog(QWidget* dialog, QWidget* reference, PlaceMode mode);

// A field's text in the local 8-bit encoding, cut to at most limit bytes.
std::string LocalText(const QString& text, std::size_t limit);

} // namespace qob
