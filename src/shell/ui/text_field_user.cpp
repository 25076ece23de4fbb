// The text field control: drawing and its thread-safe setters.
#include "shell/ui/text_field_user.h"

#include "gui/bitmap_fonts.h"
#include "gui/main_thread_call.h"
#include "gui/pm_colours.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>

namespace qob {

// Draws a text centred on a coloured rectangle and remembers the picture. The setters apply a
// change at once on the main thread and post it there from a worker, so the fields and painting
// stay on one thread.
TextFieldUser::TextFieldUser(const TextFieldData& data, const QString& text, QWidget* parent)
    : QWidget(parent), data_(data), text_(text) {
    setProperty("qobClass", kTextFieldClass);
    font_ = ChooseFont();
}

QFont TextFieldUser::ChooseFont() const {
    QFont font;
    // A missing bitmap font is no error: the widget's own font stands in.
    if (CreateBitmapFont(font, data_.face, data_.size,
                         static_cast<std::uint16_t>(data_.selection)) == kFontMissing)
        return QWidget::font();
    return font;
}

void TextFieldUser::SetText(const QString& text) {
    if (IsMainThread()) {
        ApplyText(text);
        return;
    }
    // The posted call may run after the field has been deleted; the guarded pointer is then null
    // and the change is dropped.
    QPointer<TextFieldUser> self(this);
    PostToMainThread([self, text] {
        if (self) self->ApplyText(text);
    });
}

void TextFieldUser::SetControlData(const TextFieldData& data) {
    if (IsMainThread()) {
        ApplyData(data);
        return;
    }
    QPointer<TextFieldUser> self(this);
    PostToMainThread([self, data] {
        if (self) self->ApplyData(data);
    });
}

void TextFieldUser::ApplyText(const QString& text) {
    text_ = text;
    update();
}

void TextFieldUser::ApplyData(const TextFieldData& data) {
    // With an empty text the new colours and font stay unseen, because painting repeats the old
    // picture until a text comes.
    data_ = data;
    font_ = ChooseFont();
    update();
}

void TextFieldUser::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(event);
}

void TextFieldUser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (text_.isEmpty()) {
        // An empty text draws nothing new: the last picture stays.
        if (!lastPicture_.isNull()) painter.drawPixmap(0, 0, lastPicture_);
        return;
    }
    // Sized in device pixels to stay sharp: a 100 x 20 field at ratio 2 gets a 200 x 40 picture.
    QPixmap picture(size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    {
        QPainter p(&picture);
        p.fillRect(QRect(QPoint(0, 0), size()), ColourOf(data_.background));
        p.setPen(ColourOf(data_.foreground));
        p.setFont(font_);
        p.drawText(QRect(QPoint(0, 0), size()), Qt::AlignCenter | Qt::TextWordWrap, text_);
    }
    lastPicture_ = picture;
    painter.drawPixmap(0, 0, picture);
}

} // namespace qob
