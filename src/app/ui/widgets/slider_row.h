#pragma once

#include <QWidget>

class QLabel;
class ValueSlider;

// A label followed by a slider with its value label, filling the rest of the row. The
// labels of all rows have one width, so rows stacked on a page line up. The label's text
// also names the slider for screen readers.
class SliderRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 84;

    explicit SliderRow(QWidget *parent = nullptr);

    QLabel *label() const { return _label; }
    ValueSlider *slider() const { return _slider; }

    void setText(const QString &text);

private:
    QLabel *_label;
    ValueSlider *_slider;
};
