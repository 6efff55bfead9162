#include "ui/pages/mode_page/auto_scroll_text.h"

#include "services/clock.h"
#include "ui/pages/mode_page/mode_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace mode_page {

namespace {
// However short the text's overflow, the sweep never steps faster than a screen frame.
constexpr int kMinStepMs = 16;
} // namespace

AutoScrollText::AutoScrollText(QWidget *parent) : QWidget(parent), _clock(Clock::monotonic())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _font = font();
    _ticker = _clock.createTimer([this] { _tick(); });
}

AutoScrollText::~AutoScrollText() = default;

void AutoScrollText::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    _layout();
}

void AutoScrollText::setTextFont(const QFont &font)
{
    _font = font;
    _layout();
}

void AutoScrollText::setTextColor(QColor color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

bool AutoScrollText::isSweeping() const { return _sweeping; }

bool AutoScrollText::isSweepPaused() const { return _sweeping && _paused; }

QSize AutoScrollText::sizeHint() const
{
    const QFontMetricsF metrics(_font);
    return QSize(int(std::ceil(metrics.horizontalAdvance(_text))), int(std::ceil(metrics.height())));
}

void AutoScrollText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _layout();
}

void AutoScrollText::_layout()
{
    _static = QStaticText(_text);
    _static.setTextFormat(Qt::PlainText);
    _static.prepare(QTransform(), _font);
    _textWidth = _static.size().width();
    _overflow = std::max(0.0, _textWidth - width());
    _offset = 0;
    update();
    if (_overflow <= 0) {
        _stop();
        return;
    }
    // After the frame, as the sweep needs the laid-out width.
    if (_setupQueued)
        return;
    _setupQueued = true;
    QTimer::singleShot(0, this, [this] {
        _setupQueued = false;
        _setup();
    });
}

void AutoScrollText::_stop()
{
    _ticker->stop();
    _sweeping = false;
    _paused = false;
    _durationMs = 0;
}

void AutoScrollText::_setup()
{
    if (_overflow <= 0) {
        _stop();
        return;
    }
    _durationMs = geometry::sweep::durationMs(_overflow);
    _sweeping = true;
    _offset = 0;
    _startUs = _clock.nowUs();
    _paused = !isVisible();
    _pausedAtUs = _startUs;
    if (_paused)
        _ticker->stop();
    else
        _scheduleTick();
}

qint64 AutoScrollText::_elapsedUs() const { return (_paused ? _pausedAtUs : _clock.nowUs()) - _startUs; }

void AutoScrollText::_tick()
{
    if (!_sweeping || _paused)
        return;
    const double offset = std::round(geometry::sweep::offsetAt(_elapsedUs() / 1000, _overflow, _durationMs));
    if (offset != _offset) {
        _offset = offset;
        update();
    }
    _scheduleTick();
}

// The next step falls on the next multiple of the time one pixel takes, counted on the
// clock itself, so labels with the same speed step at the same moments.
void AutoScrollText::_scheduleTick()
{
    const int stepMs = std::max(kMinStepMs, int(_durationMs / _overflow));
    const qint64 nowMs = _clock.nowMs();
    _ticker->start(int(stepMs - nowMs % stepMs));
}

// A sweep nobody sees would still wake the loop: it waits while hidden.
void AutoScrollText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_sweeping || !_paused)
        return;
    _startUs += _clock.nowUs() - _pausedAtUs;
    _paused = false;
    _scheduleTick();
}

void AutoScrollText::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!_sweeping || _paused)
        return;
    _pausedAtUs = _clock.nowUs();
    _paused = true;
    _ticker->stop();
}

void AutoScrollText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(_font);
    painter.setPen(_color);
    const double top = (height() - _static.size().height()) / 2;
    if (_overflow <= 0) {
        painter.drawStaticText(QPointF((width() - _textWidth) / 2, top), _static);
        return;
    }
    painter.setClipRect(rect());
    painter.drawStaticText(QPointF(-_offset, top), _static);
}

} // namespace mode_page
