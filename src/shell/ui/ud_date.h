// "UDDate": a date field in the national date order. It holds the ten-character template (blanks
// with the separator between day, month and year) and is typed over: each digit replaces the
// one under the cursor, the cursor jumps over the separators, and digits that cannot begin or
// continue a day or month are refused. Backspace only moves the cursor left; Delete, Insert and
// the right and middle mouse buttons are refused. A click or gaining the focus puts the cursor at
// the start.
#pragma once

#include "shell/ui/entry_control.h"
#include "system/national_dates.h"

namespace qob {

inline constexpr char kUdDateClass[] = "UDDate";

class UdDate : public EntryControl {
    Q_OBJECT
public:
    // The field shows the layout's empty template.
    UdDate(DateLayout layout, char separator, QWidget* parent = nullptr);

    const DateLayout& Layout() const { return layout_; }

protected:
    bool InsertText(const QString& text) override;
    bool Refuses(const QKeyEvent& key) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The cursor moves (left or right), over a separator at the positions that have one beside
    // them in the day-first and month-first layouts.
    void MoveCursor(QKeyEvent* event);
    bool TypeDigit(char digit);

    DateLayout layout_;
    char separator_;
};

} // namespace qob
