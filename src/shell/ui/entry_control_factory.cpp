// Making the entry controls of a layout table.
#include "shell/ui/entry_control_factory.h"

#include "shell/ui/ud_date.h"
#include "shell/ui/ud_hex.h"
#include "shell/ui/ud_numeric.h"
#include "system/national_formats.h"

#include <string_view>
#include <vector>

namespace qob {

namespace {

// What the builder gives a plain entry field of the table, given to ours.
void ApplyEntryStyle(QLineEdit* edit, const ControlLayout& entry) {
    if (entry.style & kStyleMargin)
        edit->setTextMargins(1, 0, 1, 0);
    else
        edit->setFrame(false);
    edit->setReadOnly((entry.style & kStyleReadOnly) != 0);
    // A limit of 0 or less leaves the length the control already has.
    if (entry.limit > 0) edit->setMaxLength(entry.limit);
}

} // namespace

ControlFactory EntryControlFactory(std::function<bool(int controlId)> hexMode) {
    return [hexMode](const ControlLayout& entry, QWidget* parent) -> QWidget* {
        if (!entry.className) return nullptr;
        const std::string_view name(entry.className);
        QLineEdit* edit = nullptr;
        if (name == kUdNumericClass) {
            edit = new UdNumeric(parent);
        } else if (name == kUdDateClass) {
            // Read when the field is made, not when the factory is, so one factory can give later
            // fields newer settings.
            const NationalSettings national = LastNationalSettings();
            edit = new UdDate(DateLayoutFor(national), national.dateSeparator, parent);
        } else if (name == kUdHexClass) {
            const int id = entry.id;
            std::function<bool()> mode;
            // With no hexMode the field gets an empty function, not a wrapper that would throw
            // when called.
            if (hexMode) mode = [hexMode, id] { return hexMode(id); };
            edit = new UdHex(std::move(mode), parent);
            // Set before ApplyEntryStyle, whose setMaxLength cuts a text longer than the entry's
            // limit.
            edit->setText(QString::fromLatin1(entry.text ? entry.text : ""));
        } else {
            return nullptr;
        }
        ApplyEntryStyle(edit, entry);
        // After ApplyEntryStyle, so that the fixed date length wins over the entry's limit.
        if (name == kUdDateClass) edit->setMaxLength(kDateTextLength);
        return edit;
    };
}

ControlFactory CombinedFactory(std::initializer_list<ControlFactory> factories) {
    // The initializer list's array ends with the caller's expression, so the returned lambda needs
    // its own copies.
    std::vector<ControlFactory> all(factories);
    return [all](const ControlLayout& entry, QWidget* parent) -> QWidget* {
        // Order matters: a later factory is asked only when the earlier ones returned nullptr;
        // empty ones are skipped.
        for (const ControlFactory& factory : all)
            if (factory)
                if (QWidget* made = factory(entry, parent)) return made;
        return nullptr;
    };
}

} // namespace qob
