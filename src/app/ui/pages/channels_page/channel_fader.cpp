/*
 * Draws one channel row and turns mouse, keyboard and typed input into level changes. Each input
 * goes to ChannelFaderHState, whose Outcome comes back through _apply, which repaints the track,
 * calls onValueChanged and rewrites the value box as needed. Values handed in by the page take the
 * quieter path through setValue, which calls no callback. The flags _pressed, _knobHeld and
 * _dragged carry a mouse press from its start to its release or to a long press, which clears them
 * and opens the colour dialog.
 */
#include "ui/pages/channels_page/channel_fader.h"

#include "ui/pages/channels_page/channel_color_dialog.h"
#include "ui/pages/channels_page/fader_geometry.h"
#include "ui/pages/channels_page/knob_painter.h"
#include "ui/theme/theme.h"
#include "ui/widgets/digits_field.h"
#include "ui/widgets/long_press_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace channels {

namespace {

namespace g = fader_geometry;

struct Look {
    // Three digits are enough for the highest level, 255; a typed 999 still fits the box and is
    // limited when it is committed.
    static constexpr int kMaxDigits = 3;
    static constexpr QRgb kLabel = 0xFFD1D5DB;
    static constexpr QRgb kGroove = theme::kOverlayFaint;
    static constexpr QRgb kGrooveOutline = theme::kOverlayLine;
    static constexpr double kFillStartAlpha = 0.25;
    static constexpr QRgb kBoxTop = theme::kWhite;
    static constexpr QRgb kBoxBottom = 0xFFF3F6FA;
    static constexpr QRgb kBoxBorder = 0xFFCBD5E1;
    static constexpr QRgb kBoxShadow = 0x40000000;
    static constexpr QRgb kBoxText = 0xFF111827;
    static constexpr double kBoxRadius = 5;
};

// Room above and below the knob for its wings, whole pixels so the cached knob lands on
// the pixel grid.
double knobPad() { return std::ceil(KnobPainterRectTrapezoid::kFlare * g::kKnobHeight); }
// The leftmost row x the knob covers (its left edge at level 0).
constexpr double kKnobReach = std::min<double>(g::kLabelWidth, g::kTrackLeft + g::kGrooveStart - g::kKnobWidth / 2);

} // namespace

ChannelFaderH::ChannelFaderH(const QString &label, int value, QRgb color, QWidget *parent)
    : QWidget(parent), _label(label), _color(color), _state(value)
{
    // Qt does not erase the row before painting, so paintEvent must cover every pixel of the area
    // it is given; it fills that area with the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedHeight(g::kRowHeight);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(label);

    _valueBox = new DigitsField(Look::kMaxDigits, this);
    _valueBox->setObjectName(QStringLiteral("valueBox"));
    _valueBox->setAccessibleName(label);
    _valueBox->setFrame(false);
    _valueBox->setAutoFillBackground(false);
    _valueBox->setTextMargins(0, 0, 0, 0);
    QPalette field = _valueBox->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    field.setColor(QPalette::Text, QColor::fromRgba(Look::kBoxText));
    _valueBox->setPalette(field);
    // The same under the application's style sheet, which would give fields their own ground.
    _valueBox->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1;")
                                 .arg(QColor::fromRgba(Look::kBoxText).name()));
    _valueBox->setFont(theme::font(theme::kSmallPx));
    _valueBox->rewrite(QString::number(_state.value()));
    // Typing only edits the box: "200" would otherwise send 2 and 20 on its way.
    connect(_valueBox, &QLineEdit::editingFinished, this, [this] {
        if (!_writingText)
            _applyText(_valueBox->text());
    });
    // The filter sees the box's keys before the box does, which lets the arrow, page and Escape
    // keys act on the level.
    _valueBox->installEventFilter(this);

    _longPress = new LongPressFilter(this);
    // Matches the condition under which mousePressEvent sets _knobHeld: the part of the knob that
    // reaches into the label column does not count, since presses there are left to the list.
    _longPress->setRegion([this](QPoint at) {
        return at.x() >= g::kTrackLeft && knobRect().contains(at);
    });
    // From the keyboard: the long-press key in the value box.
    _longPress->setKeyboardRoute(true);
    connect(_longPress, &LongPressFilter::longPressed, this, [this] {
        // The release that ends a long press is swallowed: it ends no drag, and the held
        // press sets no level.
        _pressed = false;
        _dragged = false;
        _knobHeld = false;
        _openColorDialog();
    });
}

QSize ChannelFaderH::sizeHint() const
{
    return {int(g::kTrackLeft + g::kGrooveStart + g::kGrooveEndInset + 160), g::kRowHeight};
}

// The state compares the given value with the last one given, not with the current level, so a
// redraw that repeats an old value does not undo what the user has set.
void ChannelFaderH::setValue(int given)
{
    const ChannelFaderHState::Outcome outcome = _state.setGiven(given);
    if (outcome.rewrite) {
        _rewrite(*outcome.rewrite);
        _repaintTrack();
    }
}

// Sets the colour without calling onColorChanged. The repaint also renews the knob, because
// _knobPixmap notices that its cached colour differs.
void ChannelFaderH::setColor(QRgb color)
{
    if (color == _color)
        return;
    _color = color;
    _repaintTrack();
}

double ChannelFaderH::trackWidth() const
{
    return width() - g::kTrackLeft;
}

QRectF ChannelFaderH::knobRect() const
{
    return g::knobRect(_state.value(), trackWidth()).translated(g::kTrackLeft, 0);
}

QRectF ChannelFaderH::fillRect() const
{
    return g::fillRect(_state.value(), trackWidth()).translated(g::kTrackLeft, 0);
}

// The value box is a child widget placed by hand, not by a layout, so it has to be moved each time
// the track width changes.
void ChannelFaderH::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _valueBox->setGeometry(g::valueBoxRect(trackWidth()).translated(g::kTrackLeft, 0).toRect());
}

// A press beside the knob sets the level at once. A press on it changes nothing yet: the next
// move, the release or the long press decides what it was.
void ChannelFaderH::mousePressEvent(QMouseEvent *event)
{
    const double x = event->position().x() - g::kTrackLeft;
    if (event->button() != Qt::LeftButton || x < 0) {
        // The label column: the list takes the press and scrolls.
        event->ignore();
        return;
    }
    event->accept();
    _pressed = true;
    _dragged = false;
    _pressAt = event->position();
    // On the knob the press may become a long press for the colour dialog: it waits.
    _knobHeld = knobRect().contains(event->position());
    if (!_knobHeld)
        _updateByDx(x);
}

void ChannelFaderH::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    // Small movements of a held knob are ignored, so an unsteady finger can still make a tap or a
    // long press. Once the drag distance is reached the hold ends for good, and later moves set
    // the level even if the pointer returns to its start.
    if (_knobHeld) {
        if ((event->position() - _pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        _knobHeld = false;
    }
    _dragged = true;
    _updateByDx(event->position().x() - g::kTrackLeft);
}

// After a tap on the knob the level is reported only if it differs from the current one. After a
// drag the level is reported again even when the last move already did so, giving the receiver a
// closing value.
void ChannelFaderH::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    _pressed = false;
    // A tap on the knob: the level the press pointed at.
    if (std::exchange(_knobHeld, false))
        _updateByDx(_pressAt.x() - g::kTrackLeft);
    // The final level is always reported, changed or not.
    if (std::exchange(_dragged, false) && onValueChanged)
        onValueChanged(_state.value());
}

// Returning true keeps the key from the value box; false lets the box handle it as usual.
bool ChannelFaderH::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _valueBox && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow and page keys on the number pad carry KeypadModifier; dropping it makes them work
        // like the others. With Shift, Ctrl or Alt held the keys are left to the box.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        int delta = 0;
        switch (key->key()) {
        case Qt::Key_Up: delta = 1; break;
        case Qt::Key_Down: delta = -1; break;
        case Qt::Key_PageUp: delta = kPageStep; break;
        case Qt::Key_PageDown: delta = -kPageStep; break;
        case Qt::Key_Escape:
            // Drops a typed number that was not committed; otherwise Escape goes on.
            if (modifiers == Qt::NoModifier && _valueBox->text() != QString::number(_state.value())) {
                // With the level at 40 and "20" typed, Escape puts "40" back and is consumed. With
                // "40" already shown it passes on, so whatever handles Escape further up still
                // gets it.
                _rewrite(QString::number(_state.value()));
                return true;
            }
            break;
        default: break;
        }
        if (delta != 0 && modifiers == Qt::NoModifier) {
            _apply(_state._stepBy(delta, _valueBox->text()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChannelFaderH::_updateByDx(double x)
{
    _apply(_state._updateByDx(x, trackWidth()));
}

void ChannelFaderH::_applyText(const QString &text)
{
    _apply(_state._applyText(text));
}

// The state has already taken the new level when this runs, so the repaint and the callback both
// see it. Report and rewrite are independent: committing "007" at level 7 reports nothing but
// rewrites the box to "7".
void ChannelFaderH::_apply(const ChannelFaderHState::Outcome &outcome)
{
    if (outcome.report) {
        _repaintTrack();
        if (onValueChanged)
            onValueChanged(*outcome.report);
    }
    if (outcome.rewrite)
        _rewrite(*outcome.rewrite);
}

// While the flag is set, an editingFinished from the box is not taken as a commit, so text written
// by the program does not come back as user input.
void ChannelFaderH::_rewrite(const QString &text)
{
    _writingText = true;
    _valueBox->rewrite(text);
    _writingText = false;
}

void ChannelFaderH::_repaintTrack()
{
    // Fill and knob only, from as far left as the knob's wing reaches.
    update(QRectF(kKnobReach, 0, width() - kKnobReach, g::kRowHeight).toAlignedRect());
}

// The row may be destroyed while the dialog is open, so self is checked before any member is
// touched after the wait. The chosen colour is not stored here: it goes out through onColorChanged
// and comes back through setColor.
QCoro::Task<> ChannelFaderH::_openColorDialog()
{
    QPointer<ChannelFaderH> self(this);
    const std::optional<QRgb> chosen = co_await _showChannelColorDialog(this, _label, _color);
    if (self && chosen && self->onColorChanged)
        self->onColorChanged(*chosen);
}

// The cache is valid for one colour and one pixel ratio, so moving the window to a screen with
// another scale draws the knob anew. The returned reference is to the member, which the next
// renewal overwrites.
const QPixmap &ChannelFaderH::_knobPixmap()
{
    const qreal ratio = devicePixelRatioF();
    if (!_knob.isNull() && _knobColor == _color && _knob.devicePixelRatio() == ratio)
        return _knob;
    const QSizeF logical(g::kKnobWidth, g::kKnobHeight + 2 * knobPad());
    // toSize rounds to the nearest pixel and may round down at a fractional scale; the extra pixel
    // each way keeps the knob's last row and column from being cut off.
    _knob = QPixmap((logical * ratio).toSize() + QSize(1, 1));
    _knob.setDevicePixelRatio(ratio);
    // A new pixmap has undefined contents, so it must be cleared before the knob is painted with
    // soft edges.
    _knob.fill(Qt::transparent);
    QPainter painter(&_knob);
    painter.translate(0, knobPad());
    KnobPainterRectTrapezoid(_state.value(), _color).paint(painter, QSizeF(g::kKnobWidth, g::kKnobHeight));
    _knobColor = _color;
    return _knob;
}

// The order is the stacking order: background, groove, fill, value box ground, knob, label. The
// value box's text is painted afterwards by the child widget, whose own background is transparent.
void ChannelFaderH::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor::fromRgba(theme::kBackground));
    painter.setRenderHint(QPainter::Antialiasing);

    const double W = trackWidth();
    painter.translate(g::kTrackLeft, 0);

    const QRectF groove = g::grooveRect(W);
    const double round = g::kGrooveHeight / 2;
    painter.setPen(QPen(QColor::fromRgba(Look::kGrooveOutline), 1));
    painter.setBrush(QColor::fromRgba(Look::kGroove));
    // A pen one pixel wide is centred on its path; moving the path in by half a pixel keeps the
    // outline inside the rectangle and sharp.
    painter.drawRoundedRect(groove.adjusted(0.5, 0.5, -0.5, -0.5), round, round);

    const QRectF fill = g::fillRect(_state.value(), W);
    if (fill.width() > 0) {
        QLinearGradient shade(fill.topLeft(), fill.topRight());
        QColor faint = QColor::fromRgba(_color);
        // Scales the colour's own alpha: an opaque colour starts at 0.25, a half-transparent one
        // at 0.125.
        faint.setAlphaF(float(Look::kFillStartAlpha * faint.alphaF()));
        shade.setColorAt(0, faint);
        shade.setColorAt(1, QColor::fromRgba(_color));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        // The horizontal radius is limited to half the width, so a fill 4 wide gets at most 2 and
        // stays a clean shape at low levels.
        painter.drawRoundedRect(fill, std::min(round, fill.width() / 2), round);
    }

    const QRectF box = g::valueBoxRect(W);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(Look::kBoxShadow));
    painter.drawRoundedRect(box.translated(0, 1), Look::kBoxRadius, Look::kBoxRadius);
    QLinearGradient ground(box.topLeft(), box.bottomLeft());
    ground.setColorAt(0, QColor::fromRgba(Look::kBoxTop));
    ground.setColorAt(1, QColor::fromRgba(Look::kBoxBottom));
    painter.setPen(QPen(QColor::fromRgba(Look::kBoxBorder), 1));
    painter.setBrush(ground);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), Look::kBoxRadius, Look::kBoxRadius);

    // At low levels the knob's left wing reaches over the gap into the label column's empty
    // end; it is drawn whole, and the label after it, so the label's words stay on top.
    const QRectF knob = g::knobRect(_state.value(), W);
    // The pixmap has knobPad of room above the knob, so it is drawn that much higher. Rounding the
    // left edge to a whole position avoids a blurred knob between pixels.
    painter.drawPixmap(QPointF(std::round(knob.left()), knob.top() - knobPad()), _knobPixmap());

    painter.resetTransform();
    // Needed whenever the repainted area enters the label column, since the background fill has
    // just erased that part of the label.
    if (event->rect().left() < g::kLabelWidth) {
        painter.setFont(theme::font(theme::kLabelPx, QFont::Bold));
        painter.setPen(QColor::fromRgba(Look::kLabel));
        painter.drawText(QRectF(0, 0, g::kLabelWidth, g::kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, _label);
    }
}

} // namespace channels
