#pragma once

#include <QString>
#include "ui/widgets/tap_widget.h"

namespace color_tabs {

// A colour-temperature preset: a circle in the colour of its warm share above its label.
// It holds no reference to the page: a tap finds the live page state with _findState()
// and applies round(fraction × 100) there.
class CctPresetButton : public TapWidget {
    Q_OBJECT

public:
    CctPresetButton(const QString &label, double fraction, QWidget *parent = nullptr);

    double fraction() const { return _fraction; }
    QString label() const { return _label; }
    // Silent; the page gives the label again when the language changes.
    void setLabel(const QString &label);
    // The percent a tap applies: the fraction as a whole percent, halves away from zero.
    int percent() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _label;
    double _fraction;
};

// Builds one preset button of the colour-temperature tab.
CctPresetButton *_cctPreset(const QString &label, double fraction, QWidget *parent = nullptr);

} // namespace color_tabs
