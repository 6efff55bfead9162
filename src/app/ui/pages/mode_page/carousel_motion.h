#pragma once

#include <QObject>
#include <functional>

class QVariantAnimation;

namespace mode_page {

// The effect carousel's position in pages, without widgets: drags, settling after a drag
// or fling, animated moves and jumps. Every move is one scroll: scrollStarted comes before
// any pageChanged within it and scrollEnded after the last. pageChanged fires when the
// nearest whole page changes (a moving position crosses the midpoint between two pages).
class CarouselMotion : public QObject {
    Q_OBJECT
public:
    explicit CarouselMotion(int count, QObject *parent = nullptr);
    ~CarouselMotion() override;

    int count() const { return _count; }
    double position() const { return _position; }
    int page() const { return _page; }
    bool isScrolling() const { return _scrolling; }
    bool isAnimating() const;
    // Where the running animation ends; the position when none runs.
    double animationTarget() const;
    bool isDragging() const { return _dragging; }

    // Off: animated moves jump at once (still one scroll each). Tests switch them off.
    void setAnimationsEnabled(bool enabled) { _animationsEnabled = enabled; }

    // Moves to `page` over durationMs with an ease-out cubic curve. onDone runs when the
    // move finishes or is interrupted by another move or a drag.
    void animateTo(int page, int durationMs, std::function<void()> onDone = {});
    // Ends a move in progress (its scroll ends, its onDone runs); nothing when at rest.
    void stop() { _interrupt(); }
    // Moves to `page` at once, as a scroll of its own.
    void jumpTo(int page);
    // Another number of pages (the list shown changed): ends any move or drag, then jumps to
    // `page` of the new list as one scroll.
    void resetTo(int count, int page);

    // A drag: begin (interrupts a move), follow by a delta in pages, release with a velocity
    // in pages per second; the release settles on a whole page chosen by the fling.
    void beginDrag();
    void dragBy(double deltaPages);
    void endDrag(double velocityPagesPerSecond);

    // The page a fling released at `position` with `velocity` comes to rest on.
    static int flingTarget(double position, double velocityPagesPerSecond, int count);

signals:
    void scrollStarted();
    void positionChanged(double position);
    void pageChanged(int page);
    void scrollEnded();

private:
    void _startScroll();
    void _endScroll();
    void _setPosition(double position);
    void _interrupt();
    void _runAnimation(double to, int durationMs, std::function<void()> onDone);

    int _count;
    double _position = 0;
    int _page = 0;
    bool _scrolling = false;
    bool _dragging = false;
    bool _animationsEnabled = true;
    QVariantAnimation *_animation = nullptr;
    std::function<void()> _onDone;
};

} // namespace mode_page
