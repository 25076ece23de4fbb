// "UDNumeric": an entry field for a whole number: digits, and a minus sign only at the start.
#pragma once

#include "shell/ui/entry_control.h"

namespace qob {

inline constexpr char kUdNumericClass[] = "UDNumeric";

class UdNumeric : public EntryControl {
    Q_OBJECT
public:
    explicit UdNumeric(QWidget* parent = nullptr);

protected:
    bool InsertText(const QString& text) override;
    bool Refuses(const QKeyEvent& key) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Allowed(QChar c, int position) const;
};

} // namespace qob
