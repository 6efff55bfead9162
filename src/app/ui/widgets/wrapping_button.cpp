#include "ui/widgets/wrapping_button.h"

#include <QStyle>
#include <QStyleOptionButton>

WrappingButton::WrappingButton(QWidget *parent) : QPushButton(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void WrappingButton::setWrappedText(const QString &text)
{
    _text = text;
    setAccessibleName(text);
    _wrap();
}

void WrappingButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    _wrap();
}

void WrappingButton::_wrap()
{
    // The room for text is the width less what the style puts around a one-line label.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = QStringLiteral("x");
    const int frame = style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this).width();
    const int room = width() - frame;
    QString shown = _text;
    if (fontMetrics().horizontalAdvance(_text) > room) {
        // Break at the space nearest the middle, so the two lines are about as long.
        const qsizetype middle = _text.size() / 2;
        qsizetype best = -1;
        for (qsizetype i = 0; i < _text.size(); ++i)
            if (_text[i] == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
                best = i;
        if (best > 0)
            shown = _text.left(best) + QLatin1Char('\n') + _text.mid(best + 1);
        else if (_text.size() > 1) // words without spaces (Chinese, Japanese): the middle
            shown = _text.left(middle) + QLatin1Char('\n') + _text.mid(middle);
    }
    if (shown != text()) {
        setText(shown);
        updateGeometry();
    }
}
