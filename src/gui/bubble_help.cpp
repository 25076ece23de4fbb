// Bubble help: the registered windows, their pointer timers and the shaped bubble.
#include "gui/bubble_help.h"

#include "gui/control_lookup.h"
#include "gui/fonts.h"
#include "gui/string_table.h"

#include <QApplication>
#include <QBasicTimer>
#include <QBitmap>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>
#include <memory>
#include <vector>

namespace qob {
namespace {

// The bubble's size at 96 dots per inch, and the text's distance from its edges.
constexpr int kBubbleWidth = 190;
constexpr int kBubbleHeight = 56;
// At 96 dots per inch this leaves the text 190 - 6 - 12 = 172 by 56 - 12 - 6 = 38 pixels.
constexpr int kTextLeft = 6, kTextBottom = 6, kTextRight = 12, kTextTop = 12;

// Empty until SetPointerPosition fills it; PointerPosition then falls back to the real cursor.
std::function<QPoint()>& PointerSource() {
    static std::function<QPoint()> source;
    return source;
}

QPoint PointerPosition() {
    return PointerSource() ? PointerSource()() : QCursor::pos();
}

// The two bubble pictures: the shape (where the bubble is) and the picture drawn into it. The
// corner at the lower left is pointed: it sits on the pointer.
struct BubbleBitmaps {
    QBitmap shape;   // bitmap 50
    QPixmap picture; // bitmap 51
    QSize size;
};

// The half pixel inset keeps a line one pixel wide inside the picture. The radius is a quarter of
// the height, 14 for 56, and the square of that side united with the body fills out the rounded
// lower left corner.
QPainterPath BubbleOutline(const QSize& size) {
    const QRectF body(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    const qreal radius = size.height() / 4.0;
    QPainterPath path;
    path.addRoundedRect(body, radius, radius);
    QPainterPath corner;
    corner.addRect(QRectF(body.left(), body.bottom() - radius, radius, radius));
    return path.united(corner);
}

// Scales with the primary screen: at 120 dots per inch the factor is 1.25, so 190 by 56 becomes
// 238 by 70 (237.5 is rounded up).
BubbleBitmaps MakeBubbleBitmaps() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
    BubbleBitmaps b;
    b.size = QSize(qRound(kBubbleWidth * scale), qRound(kBubbleHeight * scale));
    const QPainterPath outline = BubbleOutline(b.size);
    b.shape = QBitmap(b.size);
    // In a mask color0 is outside the window and color1 inside, so the outline drawn below becomes
    // the window's shape.
    b.shape.fill(Qt::color0);
    {
        QPainter p(&b.shape);
        p.setPen(Qt::color1);
        p.setBrush(Qt::color1);
        p.drawPath(outline);
    }
    b.picture = QPixmap(b.size);
    b.picture.fill(Qt::transparent);
    {
        QPainter p(&b.picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(96, 80, 0), 1.0));
        p.setBrush(QColor(255, 255, 204));
        p.drawPath(outline);
    }
    return b;
}

// The bubble itself: a popup that never takes the focus or the mouse.
class BubbleWindow : public QWidget {
public:
    // Keeps a reference to the bitmaps, so their owner must outlive this window.
    explicit BubbleWindow(const BubbleBitmaps& bitmaps)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
          bitmaps_(bitmaps), font_(FontFromNameSize("10.Helv")) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The bubble must not count as a window that keeps the application from quitting when the
        // last one closes.
        setAttribute(Qt::WA_QuitOnClose, false);
        setFixedSize(bitmaps_.size);
        setMask(bitmaps_.shape);
    }

    // Puts the lower left corner on the pointer: pointer (100, 300) and height 56 give a top left
    // of (100, 244). Near a screen edge the bubble is pushed back inside and the corner leaves the
    // pointer.
    void ShowAt(const QPoint& pointer, const QString& text) {
        text_ = text;
        QPoint topLeft(pointer.x(), pointer.y() - height());
        if (QScreen* screen = QGuiApplication::screenAt(pointer)) {
            const QRect area = screen->availableGeometry();
            // right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 a bubble
            // 190 wide starts at 1730 at most. std::clamp needs the area to be no smaller than the
            // bubble.
            topLeft.setX(std::clamp(topLeft.x(), area.left(), area.right() - width() + 1));
            topLeft.setY(std::clamp(topLeft.y(), area.top(), area.bottom() - height() + 1));
        }
        move(topLeft);
        show();
        raise();
        // show() does nothing for a bubble already visible, so a new text needs its own repaint.
        update();
    }
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(0, 0, bitmaps_.picture);
        p.setFont(font_);
        p.setPen(Qt::black);
        const QRect textRect(kTextLeft, kTextTop, width() - kTextLeft - kTextRight,
                             height() - kTextTop - kTextBottom);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
    }

private:
    const BubbleBitmaps& bitmaps_;
    QFont font_;
    QString text_;
};

// One registered window. shown and bubbleFor are set together by Show and cleared together by
// Hide; bubbleFor turns null by itself when the control is deleted, and the next Tick then hides
// the bubble.
struct Registration {
    QPointer<QWidget> window;
    const QWidget* raw = nullptr; // to find the record of a window being destroyed
    QMetaObject::Connection gone;
    int timerId = 2;
    bool hadMouseTracking = false;
    QBasicTimer timer;
    bool shown = false;
    QPointer<QWidget> bubbleFor;
};

// The shared state: created with the first registration, gone with the last.
class BubbleHelp : public QObject {
public:
    BubbleHelp()
        : bitmaps_(MakeBubbleBitmaps()), bubble_(std::make_unique<BubbleWindow>(bitmaps_)) {
        // Filtering at the application also catches events of child controls created after their
        // window was registered.
        qApp->installEventFilter(this);
    }
    // The state lives in a function's static, so with windows still registered at exit this may
    // run after the application object is destroyed.
    ~BubbleHelp() override {
        if (qApp) {
            qApp->removeEventFilter(this);
        } else {
            // The application is gone already: its windows cannot be touched any more.
            (void)bubble_.release();
        }
    }

    void Add(QWidget* window, int timerId) {
        if (Find(window)) return;
        auto r = std::make_unique<Registration>();
        r->window = window;
        r->raw = window;
        r->timerId = timerId;
        // Read before tracking is switched on below, so that Remove can put the window's own
        // setting back.
        r->hadMouseTracking = window->hasMouseTracking();
        // Moves over the window's own background tell that the pointer is about.
        window->setMouseTracking(true);
        // The lambda captures the window and not this, because the state may have been dropped and
        // made anew by then; WindowGone looks it up again.
        r->gone = QObject::connect(window, &QObject::destroyed, [window] { WindowGone(window); });
        registrations_.push_back(std::move(r));
    }

    // Unregisters a window (one being destroyed is not touched any more). True when the last
    // registration went.
    bool Remove(const QWidget* window, bool destroyed) {
        auto it = std::find_if(registrations_.begin(), registrations_.end(),
                               [window](const auto& r) { return r->raw == window; });
        // An unknown window must not end the state while others are registered, so the answer
        // depends on the list alone.
        if (it == registrations_.end()) return registrations_.empty();
        Registration& r = **it;
        // Before the erase, which destroys r: the shared bubble would otherwise stay on screen
        // without a record to hide it.
        Hide(r);
        QObject::disconnect(r.gone);
        if (!destroyed && r.window) r.window->setMouseTracking(r.hadMouseTracking);
        registrations_.erase(it);
        return registrations_.empty();
    }

    static void WindowGone(const QWidget* window);

    Registration* Find(const QWidget* window) const {
        for (const auto& r : registrations_)
            if (r->window == window) return r.get();
        return nullptr;
    }

    // One step of the repeating timer. Without a bubble it tries to show one; with a bubble it
    // checks that the pointer is still over the control. If there is no control or no text the
    // timer runs on and the next tick tries again.
    void Tick(Registration& r) {
        if (r.shown) {
            // A shown bubble stays while the pointer is over its control.
            const QWidget* control = r.bubbleFor;
            if (!control || !control->isVisible() ||
                !QRect(control->mapToGlobal(QPoint(0, 0)), control->size())
                     .contains(PointerPosition()))
                Hide(r);
            return;
        }
        Show(r, ControlUnderPointer(r));
    }

    BubbleWindow& Bubble() { return *bubble_; }
    QWidget* ShownControl() const {
        for (const auto& r : registrations_)
            if (r->shown) return r->bubbleFor;
        return nullptr;
    }

protected:
    // Runs for the events of the whole application, so other types leave at once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            break;
        default:
            return false;
        }
        // Native window objects get mouse events too, and they are no widgets to cast to.
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        for (const auto& r : registrations_) {
            if (!r->window) continue;
            // The first match ends the search: if one registered window lies inside another, the
            // one registered earlier takes the event.
            if (widget == r->window || r->window->isAncestorOf(widget)) {
                Handle(*r, widget, event);
                break;
            }
            // Deactivation arrives at the top-level window, of which the registered window may be
            // just a part. There is no break, since several registrations can share that top
            // level.
            if (event->type() == QEvent::WindowDeactivate && widget == r->window->window())
                Hide(*r);
        }
        return false; // the windows see every event as before
    }

    void timerEvent(QTimerEvent* event) override {
        for (const auto& r : registrations_)
            if (r->timer.timerId() == event->timerId()) {
                Tick(*r);
                return;
            }
    }

private:
    void Handle(Registration& r, QWidget* widget, QEvent* event) {
        QWidget* window = r.window;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter: {
            if (event->type() == QEvent::MouseMove && widget != window) return;
            // Without a bubble bubbleFor is null, so coming onto a control differs from it and
            // stops the timer, and the start below begins a full delay. Over bare background both
            // are null and a running timer goes on.
            if (ControlUnderPointer(r) != r.bubbleFor) Hide(r);
            const bool inside = QRect(window->mapToGlobal(QPoint(0, 0)), window->size())
                                    .contains(PointerPosition());
            // Testing isActive keeps a stream of moves from putting the tick off again and again.
            if (inside && window->isActiveWindow() && !r.timer.isActive())
                r.timer.start(kBubbleDelayMs, this);
            return;
        }
        case QEvent::Leave:
            if (widget == window) Hide(r);
            return;
        case QEvent::Hide:
            if (widget == window || widget == r.bubbleFor) Hide(r);
            return;
        default:
            // A click or a key: the user acts, the bubble goes.
            Hide(r);
            return;
        }
    }

    // The control under the pointer: the registered window's child there, or the control it
    // is part of (the entry field of a combination box is the box).
    QWidget* ControlUnderPointer(const Registration& r) const {
        QWidget* window = r.window;
        if (!window) return nullptr;
        QWidget* w = window->childAt(window->mapFromGlobal(PointerPosition()));
        // Climbs out of widgets without an id: an entry field with id 0 inside a box with id 105
        // gives the box. If the climb reaches the registered window there is no control.
        while (w && w != window && ControlId(w) == 0)
            w = w->parentWidget();
        return w == window ? nullptr : w;
    }

    void Show(Registration& r, QWidget* control) {
        if (r.shown || !control) return;
        // The control's id is also the number of its help text; a control without such a string
        // gets no bubble.
        const std::optional<std::string_view> text = LoadProgramString(ControlId(control));
        if (!text) return;
        // All registrations share one bubble window. The others are hidden before ShowAt, because
        // hiding them afterwards would take the new bubble away.
        for (const auto& other : registrations_)
            if (other.get() != &r) Hide(*other);
        r.bubbleFor = control;
        r.shown = true;
        bubble_->ShowAt(PointerPosition(),
                        QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size())));
    }

    // May be called with nothing shown. The test of shown keeps one registration from hiding a
    // bubble that belongs to another. The timer stops too, so the next bubble waits for a fresh
    // move or Enter.
    void Hide(Registration& r) {
        r.timer.stop();
        if (r.shown) bubble_->hide();
        r.shown = false;
        r.bubbleFor = nullptr;
    }

    // Must stay declared before bubble_, which refers to it and is destroyed first.
    BubbleBitmaps bitmaps_;
    std::unique_ptr<BubbleWindow> bubble_;
    std::vector<std::unique_ptr<Registration>> registrations_;
};

std::unique_ptr<BubbleHelp>& State() {
    static std::unique_ptr<BubbleHelp> state;
    return state;
}

void BubbleHelp::WindowGone(const QWidget* window) {
    // The reset destroys the object Remove ran on, so it waits until Remove has returned.
    if (State() && State()->Remove(window, true)) State().reset();
}

} // namespace

// Starting a window that is already registered changes nothing; the first timerId stays.
void StartBubbleHelp(QWidget* window, int timerId) {
    if (!window) return;
    if (!State()) State() = std::make_unique<BubbleHelp>();
    State()->Add(window, timerId);
}

void StopBubbleHelp(QWidget* window) {
    if (!State()) return;
    if (State()->Remove(window, false)) State().reset();
}

bool BubbleHelpRegistered(const QWidget* window) {
    return State() && State()->Find(window);
}

// The pointer is good until the state goes with the last registration, so callers should not keep
// it.
QWidget* BubblePopup() {
    return State() && State()->ShownControl() ? &State()->Bubble() : nullptr;
}

QWidget* BubbleControl() {
    return State() ? State()->ShownControl() : nullptr;
}

QString BubbleText() {
    // A non-null control implies that the state exists, so State() needs no test of its own.
    return BubbleControl() ? State()->Bubble().Text() : QString();
}

// Does a timer step at once: a first call can show the bubble, a second one checks whether it may
// stay.
void TickBubbleHelp(QWidget* window) {
    if (!State()) return;
    if (Registration* r = State()->Find(window)) State()->Tick(*r);
}

// Returns the former source so that a caller can restore it; an empty function goes back to the
// real cursor.
std::function<QPoint()> SetPointerPosition(std::function<QPoint()> source) {
    return std::exchange(PointerSource(), std::move(source));
}

} // namespace qob
