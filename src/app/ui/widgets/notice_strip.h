#pragma once

#include <QRgb>
#include <QWidget>

class QHBoxLayout;
class QLabel;

// A full-width strip over the pages that tells the user something about the light: an
// optional icon, wrapped words, an optional control at the end, on a raised surface.
class NoticeStrip : public QWidget {
    Q_OBJECT
public:
    explicit NoticeStrip(QWidget *parent = nullptr);

    QLabel *label() const { return _label; }

protected:
    // An icon in front of the words, in its own colour.
    void setIcon(char16_t glyph, QRgb color);
    // A control after the words (a button that acts on what the strip says).
    void addTrailing(QWidget *widget);

private:
    QHBoxLayout *_layout = nullptr;
    QLabel *_label = nullptr;
};
