// The standard font dialog over Qt's own font dialog.
#include "gui/set_font.h"

#include "gui/file_open.h"
#include "gui/fonts.h"
#include "gui/hidden_owner.h"
#include "gui/program_dialog.h"
#include "gui/qt_message_service.h"
#include "gui/string_table.h"
#include "shell/client_data.h"
#include "system/message_service.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QShortcut>

namespace qob {
namespace {

std::int32_t lastPointSize = 0;

// The font the dialog starts with: the record's, at the last size chosen when the record is an
// outline font (whose size the record holds only in whole pixels).
QFont StartingFont(const FontAttrs& attrs) {
    QFont font = FontFromAttrs(attrs);
    std::int32_t points = FixedPointSize(font);
    if ((attrs.FontUse & kFontUseOutline) && lastPointSize > 0) points = lastPointSize;
    if (points > 0) font.setPointSizeF(points / 65536.0);
    return font;
}

void AddHelp(QFontDialog& dialog) {
    auto showHelp = [] { ShowProgramHelp(kFontDialogHelpPanel); };
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        buttons->addButton(QDialogButtonBox::Help);
        QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, showHelp);
    }
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &dialog);
    QObject::connect(key, &QShortcut::activated, &dialog, showHelp);
}

} // namespace

std::int32_t LastFontPointSize() {
    return lastPointSize;
}

int SetFont(QWidget* owner, FontAttrs& font, std::uint32_t flags, int* result) {
    HiddenOwner hidden(owner);
    if (result) *result = kDidCancel;
    const auto title = LoadProgramString(kStrFontDialogTitle);
    if (!title) {
        hidden.Restore();
        ShowError(WindowMessages(), "Can't load message in function SetFont.");
        return 1;
    }

    QFontDialog dialog(owner ? owner->window() : nullptr);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    dialog.setWindowTitle(QString::fromLocal8Bit(title->data(), qsizetype(title->size())));
    dialog.setCurrentFont(StartingFont(font));
    if (flags & kFontDlgHelpButton) AddHelp(dialog);
    if (dialog.exec() != QDialog::Accepted) return 1;

    const QFont chosen = dialog.selectedFont();
    const std::int32_t points = FixedPointSize(chosen);
    lastPointSize = points;
    // Whichever window asked, the printer setup shows this size next.
    if (std::shared_ptr<ClientData> records = AcquireClientData())
        records->printSettings.pointSize = points;
    const bool outline = QFontDatabase::isScalable(QFontInfo(chosen).family());
    font = outline ? OutlineAttrsFromFont(chosen, points) : AttrsFromFont(chosen);
    if (result) *result = kDidOk;
    return 0;
}

} // namespace qob
