/*
 * Paints a picture as large as fits, centred on black, and signals at the end of each paint event,
 * so a receiver may hear it more than once.
 */
#include "main/splash_layer.h"

#include <QPainter>

SplashLayer::SplashLayer(QWidget *parent)
    : QWidget(parent), _picture(QStringLiteral(":/assets/splash.png"))
{
    // The black fill covers every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplashLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!_picture.isNull()) {
        const QSize fitted = _picture.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), fitted);
        target.moveCenter(rect().center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, _picture);
    }
    emit painted();
}
