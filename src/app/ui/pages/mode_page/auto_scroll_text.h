#pragma once

#include <QFont>
#include <QStaticText>
#include <QWidget>

class Clock;

namespace mode_page {

// One line of text: centred when it fits; otherwise it slides back and forth at 20 px/s
// (0.6 s to 8 s each way, no pause at the ends) inside its width, and the user cannot
// scroll it. Each relayout restarts the sweep from the start of the text. An end where the
// text is cut shows an ellipsis.
// The sweep moves by whole pixels and repaints only when it has moved: at 20 px/s that is
// ten small repaints a second rather than one per screen frame. Every sweeping label
// steps on one shared timer, so several cost the event loop one wake-up a step.
class AutoScrollText : public QWidget {
    Q_OBJECT
public:
    explicit AutoScrollText(QWidget *parent = nullptr);
    ~AutoScrollText() override;

    void setText(const QString &text);
    const QString &text() const { return _text; }
    void setTextFont(const QFont &font);
    void setTextColor(QColor color);
    // A thin halo under the glyphs, for a ground the colour alone does not read on.
    void setTextHalo(bool halo);

    // The overflow (text width minus available width), 0 when the text fits.
    double overflow() const { return _overflow; }
    // Running, or paused while the widget is hidden.
    bool isSweeping() const;
    bool isSweepPaused() const;
    int sweepDurationMs() const { return _durationMs; }
    double offset() const { return _offset; }
    // Text hidden before the visible part, or after it (an ellipsis shows there).
    bool isCutAtStart() const;
    bool isCutAtEnd() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void _layout();
    void _setup();
    void _stop();
    friend class SweepTicker;
    void _tick();
    qint64 _elapsedUs() const;

    QString _text;
    QStaticText _static;
    QStaticText _ellipsis;
    QFont _font;
    QColor _color = Qt::white;
    bool _halo = false;
    double _textWidth = 0;
    double _overflow = 0;
    int _durationMs = 0;
    double _offset = 0;
    Clock &_clock;
    bool _sweeping = false;
    bool _paused = false;
    // When the sweep began, moved on by the time it spent paused.
    qint64 _startUs = 0;
    qint64 _pausedAtUs = 0;
    bool _setupQueued = false;
};

} // namespace mode_page
