#pragma once

#include "ui/widgets/tap_widget.h"

namespace custom_page {

// One of the four mode buttons: its label on a rounded frame; the highlighted one has a
// white border, a light gradient and a semi-bold label.
class ModeButton : public TapWidget {
    Q_OBJECT

public:
    explicit ModeButton(QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    bool isHighlighted() const { return _highlighted; }
    // Silent.
    void setHighlighted(bool highlighted);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _text;
    bool _highlighted = false;
};

} // namespace custom_page
