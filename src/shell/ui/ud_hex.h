// "UDHex": the entry field of a search or replacement text. While its string's Hex option is on
// it takes only hexadecimal digits; otherwise every character. It shows its text in
// "10.System Monospaced".
#pragma once

#include "shell/ui/entry_control.h"

#include <functional>

namespace qob {

inline constexpr char kUdHexClass[] = "UDHex";

class UdHex : public EntryControl {
    Q_OBJECT
public:
    // hexMode tells whether the field's string is in hexadecimal mode now (asked at every key);
    // without one the field takes every character.
    explicit UdHex(std::function<bool()> hexMode, QWidget* parent = nullptr);

    bool HexMode() const { return hexMode_ && hexMode_(); }

protected:
    bool InsertText(const QString& text) override;
    bool Refuses(const QKeyEvent& key) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool()> hexMode_;
};

} // namespace qob
