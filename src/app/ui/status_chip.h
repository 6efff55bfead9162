#pragma once

#include <QWidget>
#include <optional>

// One telemetry chip of the status strip: an optional icon glyph and a short text on a
// rounded dark ground. Emits tapped() on a click when it is tappable.
class StatusChip : public QWidget {
    Q_OBJECT
public:
    explicit StatusChip(std::optional<char16_t> glyph, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return _text; }
    void setTappable(bool tappable);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<char16_t> _glyph;
    QString _text;
    bool _tappable = false;
    bool _pressed = false;
};
