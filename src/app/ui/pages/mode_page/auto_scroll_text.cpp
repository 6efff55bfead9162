#include "ui/pages/mode_page/auto_scroll_text.h"

#include "services/clock.h"
#include "ui/pages/mode_page/mode_geometry.h"
#include "ui/theme/contrast.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace mode_page {

// Steps every sweeping label ten times a second: two pixels a step at the sweep's 20 px/s.
// Under X each repaint is a round trip to the server, so a step of two pixels halves
// what a smooth one-pixel step costs. A faster sweep (a long overflow, capped at 8 s one
// way) moves a few pixels a step; a slower one repaints only on the steps where it
// reaches the next pixel.
class SweepTicker {
public:
    static constexpr int kStepMs = 100;

    static SweepTicker &instance()
    {
        static SweepTicker ticker;
        return ticker;
    }
    void add(AutoScrollText *label)
    {
        if (!_labels.contains(label))
            _labels.append(label);
        if (!_timer.isActive())
            _timer.start();
    }
    void remove(AutoScrollText *label)
    {
        _labels.removeOne(label);
        if (_labels.isEmpty())
            _timer.stop();
    }

private:
    SweepTicker()
    {
        _timer.setInterval(kStepMs);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const QList<AutoScrollText *> labels = _labels;
            for (AutoScrollText *label : labels)
                label->_tick();
        });
    }
    QTimer _timer;
    QList<AutoScrollText *> _labels;
};

AutoScrollText::AutoScrollText(QWidget *parent) : QWidget(parent), _clock(Clock::monotonic())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _font = font();
}

AutoScrollText::~AutoScrollText() { SweepTicker::instance().remove(this); }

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

void AutoScrollText::setTextHalo(bool halo)
{
    if (halo == _halo)
        return;
    _halo = halo;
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
    _ellipsis = QStaticText(QStringLiteral("\u2026"));
    _ellipsis.setTextFormat(Qt::PlainText);
    _ellipsis.prepare(QTransform(), _font);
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
    SweepTicker::instance().remove(this);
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
        SweepTicker::instance().remove(this);
    else
        SweepTicker::instance().add(this);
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
}

// A sweep nobody sees would still wake the loop: it waits while hidden.
void AutoScrollText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_sweeping || !_paused)
        return;
    _startUs += _clock.nowUs() - _pausedAtUs;
    _paused = false;
    SweepTicker::instance().add(this);
}

void AutoScrollText::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!_sweeping || _paused)
        return;
    _pausedAtUs = _clock.nowUs();
    _paused = true;
    SweepTicker::instance().remove(this);
}

void AutoScrollText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(_font);
    const double top = (height() - _static.size().height()) / 2;
    if (_overflow <= 0) {
        theme::drawStaticText(painter, QPointF((width() - _textWidth) / 2, top), _static, _color, _halo);
        return;
    }
    // A cut end shows an ellipsis in place of a sliced letter: the words are clipped short
    // of it, so the sweep still runs from the first letter to the last.
    const double ellipsis = _ellipsis.size().width();
    const bool cutStart = isCutAtStart();
    const bool cutEnd = isCutAtEnd();
    painter.save();
    painter.setClipRect(QRectF(cutStart ? ellipsis : 0, 0, width() - (cutStart ? ellipsis : 0) - (cutEnd ? ellipsis : 0),
                               height()));
    theme::drawStaticText(painter, QPointF(-_offset, top), _static, _color, _halo);
    painter.restore();
    const double ellipsisTop = (height() - _ellipsis.size().height()) / 2;
    if (cutStart)
        theme::drawStaticText(painter, QPointF(0, ellipsisTop), _ellipsis, _color, _halo);
    if (cutEnd)
        theme::drawStaticText(painter, QPointF(width() - ellipsis, ellipsisTop), _ellipsis, _color, _halo);
}

// The sweep moves by whole pixels: less than half of one is no cut.
bool AutoScrollText::isCutAtStart() const { return _overflow > 0 && _offset >= 0.5; }

bool AutoScrollText::isCutAtEnd() const { return _overflow > 0 && _offset <= _overflow - 0.5; }

} // namespace mode_page
