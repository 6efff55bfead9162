#include "ui/pages/mode_page/auto_scroll_text.h"

#include "ui/theme/contrast.h"

#include "ui/pages/mode_page/mode_geometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace mode_page {

AutoScrollText::AutoScrollText(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _font = font();
}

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

bool AutoScrollText::isSweeping() const
{
    return _animController && _animController->state() != QAbstractAnimation::Stopped;
}

bool AutoScrollText::isSweepPaused() const
{
    return _animController && _animController->state() == QAbstractAnimation::Paused;
}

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
    if (_animController)
        _animController->stop();
    _durationMs = 0;
}

void AutoScrollText::_setup()
{
    if (_overflow <= 0) {
        _stop();
        return;
    }
    _durationMs = geometry::sweep::durationMs(_overflow);
    if (!_animController) {
        _animController = new QVariantAnimation(this);
        _animController->setStartValue(0.0);
        _animController->setEndValue(1.0);
        _animController->setLoopCount(-1);
        connect(_animController, &QVariantAnimation::valueChanged, this, [this](const QVariant &) {
            const double offset = geometry::sweep::offsetAt(_animController->currentLoopTime(), _overflow, _durationMs);
            if (offset != _offset) {
                _offset = offset;
                update();
            }
        });
    }
    _animController->stop();
    // One loop is there and back.
    _animController->setDuration(2 * _durationMs);
    _offset = 0;
    _animController->start();
    if (!isVisible())
        _animController->pause();
}

// A sweep nobody sees would still wake the loop at the animation rate: it waits while hidden.
void AutoScrollText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_animController && _animController->state() == QAbstractAnimation::Paused)
        _animController->resume();
}

void AutoScrollText::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (_animController && _animController->state() == QAbstractAnimation::Running)
        _animController->pause();
}

void AutoScrollText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(_font);
    const double top = (height() - _static.size().height()) / 2;
    const QPointF at = _overflow <= 0 ? QPointF((width() - _textWidth) / 2, top) : QPointF(-_offset, top);
    if (_overflow > 0)
        painter.setClipRect(rect());
    theme::drawStaticText(painter, at, _static, _color, _halo);
}

} // namespace mode_page
