// "TextFieldUser": a read-only text shown centred on a coloured rectangle in one of four font
// faces and six sizes. The counters and the drive label of the main window are such fields.
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace qob {

// Creation data and later changes of colours and font.
struct TextFieldData {
    int32_t length = 24;     // size of the record; not read
    int32_t foreground = -1; // colour index, see PmColour
    int32_t background = 0;
    int32_t face = 0;      // 0 "System Proportional", 1 "Courier", 2 "Helv", 3 "Tms Rmn"
    int32_t size = 0;      // 0..5: 8, 10, 12, 14, 18, 24 points
    int32_t selection = 0; // kFontBold for bold
    bool operator==(const TextFieldData&) const = default;
};
inline constexpr int32_t kFontBold = 32;

// The window class name of the control.
inline constexpr char kTextFieldClass[] = "TextFieldUser";

class TextFieldUser : public QWidget {
    Q_OBJECT
public:
    TextFieldUser(const TextFieldData& data, const QString& text, QWidget* parent = nullptr);

    // Thread-safe: from a worker the change is carried to the main thread.
    void SetText(const QString& text);
    void SetControlData(const TextFieldData& data);

    QString Text() const { return text_; }
    TextFieldData ControlData() const { return data_; }
    // The font the field draws with: the face and size asked for, or the default font when the
    // display has no such font.
    QFont DrawingFont() const { return font_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyText(const QString& text);
    void ApplyData(const TextFieldData& data);
    QFont ChooseFont() const;

    TextFieldData data_;
    QString text_;
    QFont font_;
    QPixmap lastPicture_; // what was drawn last with a non-empty text
};

} // namespace qob
