/*
 * Builds a fixed-width label beside a slider that takes all the stretch, and gives both the same
 * text.
 */
#include "ui/widgets/slider_row.h"

#include "ui/theme/theme.h"
#include "ui/widgets/value_slider.h"

#include <QHBoxLayout>
#include <QLabel>

SliderRow::SliderRow(QWidget *parent)
    : QWidget(parent), _label(new QLabel(this)), _slider(new ValueSlider(this))
{
    _label->setFixedWidth(kLabelWidth);
    QFont font = _label->font();
    font.setPixelSize(theme::kBodyPx);
    _label->setFont(font);
    _slider->setValueLabelVisible(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_label);
    row->addWidget(_slider, 1);
}

void SliderRow::setText(const QString &text)
{
    _label->setText(text);
    // Set along with the label, so the spoken name cannot differ from the visible one.
    _slider->setAccessibleName(text);
}
