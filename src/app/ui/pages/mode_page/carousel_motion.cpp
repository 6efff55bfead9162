/*
 * Keeps the carousel's position in pages and moves it by drags, flings, animations and jumps. Each
 * public move first interrupts what is under way, then opens a scroll, changes the position
 * through _setPosition and closes the scroll when it comes to rest. A drag and the settling after
 * it share one scroll: beginDrag opens it and the end of the settling animation closes it.
 */
#include "ui/pages/mode_page/carousel_motion.h"

#include "ui/pages/mode_page/mode_geometry.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace mode_page {

namespace {
// A fling carries on for this long at its release velocity before it settles.
constexpr double kFlingCarrySeconds = 0.25;
// Slower than this is a drag released in place: it settles on the nearest page.
constexpr double kMinFlingVelocity = 0.6;
constexpr int kSettleMinMs = 180;
constexpr int kSettleMsPerPage = 70;
constexpr int kSettleMaxMs = 700;
} // namespace

// At least one page, so that the clamps to 0 … _count - 1 have a valid range.
CarouselMotion::CarouselMotion(int count, QObject *parent) : QObject(parent), _count(std::max(1, count)) {}

CarouselMotion::~CarouselMotion()
{
    // The animation is a child and outlives this class's own members for a moment, so it is
    // stopped while they still exist. A pending onDone is not run.
    if (_animation)
        _animation->stop();
}

bool CarouselMotion::isAnimating() const
{
    return _animation && _animation->state() == QAbstractAnimation::Running;
}

double CarouselMotion::animationTarget() const
{
    return isAnimating() ? _animation->endValue().toDouble() : _position;
}

void CarouselMotion::animateTo(int page, int durationMs, std::function<void()> onDone)
{
    _interrupt();
    page = std::clamp(page, 0, _count - 1);
    // Opened before the run, because a move with no duration finishes inside _runAnimation and
    // must still send both signals.
    _startScroll();
    _runAnimation(page, durationMs, std::move(onDone));
}

void CarouselMotion::jumpTo(int page)
{
    _interrupt();
    _startScroll();
    _setPosition(std::clamp(page, 0, _count - 1));
    _endScroll();
}

void CarouselMotion::resetTo(int count, int page)
{
    _interrupt();
    _dragging = false;
    // Set before the jump, which clamps to the new list: page 7 of a list now 3 long becomes page
    // 2.
    _count = std::max(1, count);
    jumpTo(page);
}

void CarouselMotion::beginDrag()
{
    _interrupt();
    _dragging = true;
    _startScroll();
}

void CarouselMotion::dragBy(double deltaPages)
{
    // Another move may have ended the drag, so late deltas and the release are ignored.
    if (!_dragging)
        return;
    // A little give past either end, as a native list has.
    const double limit = 0.25;
    _setPosition(std::clamp(_position + deltaPages, -limit, _count - 1 + limit));
}

void CarouselMotion::endDrag(double velocityPagesPerSecond)
{
    if (!_dragging)
        return;
    _dragging = false;
    const int target = flingTarget(_position, velocityPagesPerSecond, _count);
    const double distance = std::abs(target - _position);
    // Two pages take 180 + 140 = 320 ms; long flings stop growing at 700 ms.
    const int duration = std::clamp(int(kSettleMinMs + distance * kSettleMsPerPage), kSettleMinMs, kSettleMaxMs);
    _runAnimation(target, duration, {});
}

int CarouselMotion::flingTarget(double position, double velocity, int count)
{
    double rest = position;
    if (std::abs(velocity) >= kMinFlingVelocity) {
        // From 1.2 at 2 pages a second the carry gives 1.7, raised to 2; at 8 pages a second it
        // gives 3.2.
        rest = position + velocity * kFlingCarrySeconds;
        // A fling always moves at least to the next page in its direction.
        rest = velocity > 0 ? std::max(rest, std::floor(position) + 1) : std::min(rest, std::ceil(position) - 1);
    }
    return geometry::carousel::nearestPage(rest, count);
}

void CarouselMotion::_startScroll()
{
    if (_scrolling)
        return;
    _scrolling = true;
    emit scrollStarted();
}

void CarouselMotion::_endScroll()
{
    if (!_scrolling)
        return;
    _scrolling = false;
    emit scrollEnded();
}

void CarouselMotion::_setPosition(double position)
{
    if (position == _position)
        return;
    _position = position;
    emit positionChanged(_position);
    const int page = geometry::carousel::nearestPage(_position, _count);
    if (page != _page) {
        // Stored before the signal, so a listener asking page() gets the new one.
        _page = page;
        emit pageChanged(_page);
    }
}

void CarouselMotion::_interrupt()
{
    const bool wasMoving = isAnimating() || _dragging;
    if (_animation)
        _animation->stop();
    _dragging = false;
    if (wasMoving || _scrolling)
        _endScroll();
    if (_onDone) {
        // Emptied before the call, so a callback that starts or stops a move neither runs twice
        // nor loses the new move's onDone.
        auto done = std::move(_onDone);
        _onDone = nullptr;
        done();
    }
}

void CarouselMotion::_runAnimation(double to, int durationMs, std::function<void()> onDone)
{
    _onDone = std::move(onDone);
    auto finish = [this] {
        _endScroll();
        if (_onDone) {
            auto done = std::move(_onDone);
            _onDone = nullptr;
            done();
        }
    };
    if (!_animationsEnabled || durationMs <= 0 || to == _position) {
        _setPosition(to);
        finish();
        return;
    }
    if (!_animation) {
        _animation = new QVariantAnimation(this);
        _animation->setEasingCurve(QEasingCurve::OutCubic);
    }
    // The animation is reused; without this, handlers from earlier runs would pile up and fire
    // again.
    _animation->disconnect(this, nullptr);
    connect(_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { _setPosition(value.toDouble()); });
    connect(_animation, &QVariantAnimation::finished, this, finish);
    _animation->setStartValue(_position);
    _animation->setEndValue(to);
    _animation->setDuration(durationMs);
    _animation->start();
}

} // namespace mode_page
