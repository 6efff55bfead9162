/*
 * Draws effect cards as cached pictures and turns mouse, wheel and key input into moves of a
 * shared CarouselMotion. The motion holds the position; each positionChanged asks for a repaint,
 * which places and scales the cards from that position. Pictures are built on demand while
 * painting, or one at a time between frames, and are dropped when the shown list, favourites, size
 * or language changes. A press becomes either a drag, ended with a measured velocity, or a tap
 * reported by cardTapped. The motion's count has to match the number of shown cards, since it is
 * the upper bound for indexes here.
 */
#include "ui/pages/mode_page/mode_carousel.h"

#include "model/mode_effect.h"
#include "services/localization.h"
#include "ui/pages/mode_page/card_ink.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/effect_glyph.h"
#include "ui/pages/mode_page/mode_geometry.h"
#include "ui/pages/mode_page/mode_paint.h"
#include "ui/pages/mode_page/mode_texts.h"
#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"
#include "ui/widgets/soft_shadow.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace mode_page {

namespace {

// Card frame.
constexpr double kCardRadius = 16;
constexpr double kCardSideGap = 5;      // between a card and its page's edge
constexpr double kCardVerticalGap = 10; // room for the shadow above and below
constexpr double kSelectedShadowAlpha = 0.20;
constexpr double kSelectedShadowBlur = 8;
constexpr double kUnselectedShadowAlpha = 0.06;
constexpr double kUnselectedShadowBlur = 3;
constexpr double kShadowOffset = 4;
// Card content.
constexpr double kIconAccentOpacity = 0.70;
// Input.
constexpr qint64 kVelocityWindowMs = 80;
constexpr int kWheelTurnMs = 180;
// Counts selected and unselected pictures together. Prefetching around one page wants at most four
// of them: three unselected and one selected.
constexpr int kCacheLimit = 6;
constexpr int kFrameSteps = 4;
// Cards either side of the position whose pictures are drawn ahead of need.
constexpr int kPrefetchReach = 1;

} // namespace

// Both references are kept and used in later events, so the motion and the clock must outlive the
// widget.
ModeCarousel::ModeCarousel(CarouselMotion &motion, Clock &clock, QWidget *parent)
    : QWidget(parent), _motion(motion), _clock(clock)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    // Qt no longer clears the background with this attribute set, so paintEvent has to fill the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    connect(&_motion, &CarouselMotion::positionChanged, this, qOverload<>(&QWidget::update));
}

QSize ModeCarousel::sizeHint() const { return QSize(380, kHeight); }
QSize ModeCarousel::minimumSizeHint() const { return QSize(100, kHeight); }

double ModeCarousel::pageWidth() const { return width() * geometry::carousel::kPageFraction; }

QSizeF ModeCarousel::_cardSize() const
{
    // The floor of 1 keeps a very narrow widget from giving a negative size: at width 10 the page
    // is 8.6 wide, and 8.6 - 10 would be -1.4.
    return QSizeF(std::max(1.0, pageWidth() - 2 * kCardSideGap), std::max(1.0, height() - 2 * kCardVerticalGap));
}

QPointF ModeCarousel::cardCentre(int index) const
{
    return QPointF(width() / 2.0 + (index - _motion.position()) * pageWidth(), height() / 2.0);
}

QRectF ModeCarousel::cardRect(int index) const
{
    const QSizeF size = _cardSize() * geometry::carousel::cardScale(index, _motion.position());
    const QPointF centre = cardCentre(index);
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

int ModeCarousel::cardAt(QPointF point) const
{
    // Inverts cardCentre to find the page under x, then tests the scaled card itself, so gaps
    // between cards hit nothing. At width 400 (page 344) and position 2, x = 350 gives 2.44, card
    // 2, which reaches to 367. x = 380 gives 2.52, card 3, but that one starts near 397, so the
    // result is -1.
    const int nearest = int(std::round(_motion.position() + (point.x() - width() / 2.0) / pageWidth()));
    if (nearest < 0 || nearest >= _motion.count())
        return -1;
    return cardRect(nearest).contains(point) ? nearest : -1;
}

QRectF ModeCarousel::restingStarRect() const
{
    // Uses the unscaled card centred in the widget and ignores the motion's position, so the
    // rectangle stays put while the cards move.
    const QSizeF card = _cardSize();
    const QPointF corner(width() / 2.0 - card.width() / 2, height() / 2.0 - card.height() / 2);
    return cardLayout(card).star.translated(corner);
}

const model::ModeEffect &ModeCarousel::_effectAt(int index) const
{
    // An empty list means the whole catalogue, where the card index is the catalogue position. The
    // index is not checked, so callers must keep it within the shown cards.
    const size_t position = _shown.empty() ? size_t(index) : size_t(_shown[size_t(index)]);
    return model::catalogue()[position];
}

bool ModeCarousel::_isFavorite(int code) const
{
    return std::find(_favorites.begin(), _favorites.end(), code) != _favorites.end();
}

void ModeCarousel::setShownPositions(const std::vector<int> &positions)
{
    if (positions == _shown)
        return;
    _shown = positions;
    // The old indexes refer to the previous list. Forgetting them means the selection has to be
    // set again after the list changes.
    _selected = _previousSelected = -1;
    invalidateCards();
}

void ModeCarousel::setFavoriteCodes(const std::vector<int> &codes)
{
    if (codes == _favorites)
        return;
    _favorites = codes;
    // The stars are part of the cached pictures.
    invalidateCards();
}

void ModeCarousel::invalidateCards()
{
    _cards.clear();
    // The shadows are as large as the card pictures, so they go stale with them on a resize.
    _shadows[0] = _shadows[1] = QPixmap();
    update();
}

void ModeCarousel::setSelectedIndex(int index, bool animate)
{
    if (index == _selected)
        return;
    // The card losing the selection is remembered because it fades out while the new one fades in.
    _previousSelected = _selected;
    _selected = index;
    // An instant change must also stop a fade in progress, or its next tick would overwrite the
    // finished progress of 1.
    if (!_animated || !animate) {
        if (_frameAnimation)
            _frameAnimation->stop();
        _selectionProgress = 1;
        update();
        return;
    }
    if (!_frameAnimation) {
        _frameAnimation = new QVariantAnimation(this);
        _frameAnimation->setDuration(kFrameMs);
        _frameAnimation->setEasingCurve(QEasingCurve::OutCubic);
        _frameAnimation->setStartValue(0.0);
        _frameAnimation->setEndValue(1.0);
        connect(_frameAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            // The frames cross-fade in a few steps, each a repaint of the whole carousel.
            const double progress = std::ceil(value.toDouble() * kFrameSteps) / kFrameSteps;
            if (progress == _selectionProgress)
                return;
            _selectionProgress = progress;
            update();
        });
    }
    // Starting an animation that is already running does nothing, so it is stopped first to make a
    // quick second selection fade from the beginning.
    _frameAnimation->stop();
    _selectionProgress = 0;
    _frameAnimation->start();
    update();
}

void ModeCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    invalidateCards();
}

void ModeCarousel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Titles and subtitles are drawn into the cached pictures, so a new language needs new
    // pictures.
    if (event->type() == QEvent::LanguageChange)
        invalidateCards();
}

// A card's whole picture at full size: shadow, gradient frame and content. Cached per card
// and selection, so moving the carousel only scales pictures.
QPixmap ModeCarousel::_cardPicture(int index, bool selected)
{
    // Two keys per card: card 3 is 6 unselected and 7 selected, and halving either key gives the
    // card back, which the eviction below relies on.
    const int key = index * 2 + (selected ? 1 : 0);
    const auto found = _cards.constFind(key);
    if (found != _cards.constEnd())
        return *found;
    // Keep the pictures nearest the position: a swipe meets each card once.
    while (_cards.size() >= kCacheLimit) {
        auto farthest = _cards.begin();
        for (auto it = _cards.begin(); it != _cards.end(); ++it)
            if (std::abs(it.key() / 2 - _motion.position()) > std::abs(farthest.key() / 2 - _motion.position()))
                farthest = it;
        _cards.erase(farthest);
    }

    const model::ModeEffect &effect = _effectAt(index);
    const QSizeF card = _cardSize();
    // Leaves 8 + 4 + 2 = 14 on each side for the blur and offset of the larger shadow. paintEvent
    // works out the same margin to place the picture, so the two must change together.
    const double margin = kSelectedShadowBlur + kShadowOffset + 2;
    const qreal dpr = devicePixelRatioF();
    // The pixmap is allocated in device pixels and then given the ratio, so drawing continues in
    // logical units. A 334 by 180 card becomes 362 by 208 with margins, or 724 by 416 pixels at a
    // ratio of 2.
    QPixmap picture((QSizeF(card.width() + 2 * margin, card.height() + 2 * margin) * dpr).toSize());
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF frame(margin, margin, card.width(), card.height());

    // All cards have the same full size, so one shadow for each selection state is painted once
    // and then reused.
    QPixmap &shadow = _shadows[selected ? 1 : 0];
    if (shadow.isNull()) {
        shadow = QPixmap(picture.size());
        shadow.setDevicePixelRatio(dpr);
        shadow.fill(Qt::transparent);
        QPainter shade(&shadow);
        paintSoftShadow(shade, frame.translated(0, kShadowOffset), kCardRadius,
                          selected ? kSelectedShadowBlur : kUnselectedShadowBlur, 0,
                          QColor(0, 0, 0, int(255 * (selected ? kSelectedShadowAlpha : kUnselectedShadowAlpha))));
    }
    painter.drawPixmap(0, 0, shadow);
    paintCardGround(painter, frame, kCardRadius, effect, selected);

    const AppLocalizations l10n = AppLocalizations::of(this);
    const CardLayout layout = cardLayout(card);
    const QString subtitle = texts::subtitle(l10n, effect.code);
    const CardInk ink = cardInk(effect, selected, card, l10n.t(QString::fromLatin1(effect.labelKey)), subtitle);
    const QPointF origin = frame.topLeft();
    paintCardPlates(painter, ink, origin);
    painter.setFont(theme::font(theme::kHeadingPx, QFont::DemiBold));
    painter.setPen(ink.title);
    painter.drawText(layout.title.translated(origin), Qt::AlignCenter, ink.titleText);
    painter.setFont(theme::font(theme::kCaptionPx, QFont::Medium));
    painter.setPen(ink.subtitle);
    painter.drawText(layout.subtitle.translated(origin), Qt::AlignCenter, subtitle);
    painter.setFont(IconFont::font(theme::kGlyphHugePx));
    painter.setPen(selected ? QColor(Qt::white) : paint::withOpacity(effect.accent(), kIconAccentOpacity));
    painter.drawText(layout.icon.translated(origin), Qt::AlignCenter, IconFont::glyph(glyphFor(effect.icon)));

    const bool favorite = _isFavorite(effect.code);
    painter.setFont(IconFont::font(int(layout.star.height())));
    painter.setPen(favorite ? ink.star : ink.plainStar);
    painter.drawText(layout.star.translated(origin), Qt::AlignCenter,
                     IconFont::glyph(favorite ? IconFont::kStar : IconFont::kStarBorder));
    // Painting ends before the pixmap is copied into the cache, so the copy does not share data
    // with an active painter.
    painter.end();
    _cards.insert(key, picture);
    return picture;
}

void ModeCarousel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(theme::kBackground));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    _painted.clear();
    const double page = pageWidth();
    // The page width divides below, so a widget without width stops after the background.
    if (page <= 0)
        return;
    const double position = _motion.position();
    // Cards whose page overlaps the view: at most the centred one and a neighbour each side.
    const double halfSpan = width() / 2.0 / page + 0.5;
    // Rounding outwards can include a card too many on each side: at width 400 and position 2 the
    // range is 0 to 4. The rectangle test in the loop drops cards 0 and 4, and only those left are
    // recorded as painted.
    const int first = std::max(0, int(std::floor(position - halfSpan)));
    const int last = std::min(_motion.count() - 1, int(std::ceil(position + halfSpan)));
    const double margin = kSelectedShadowBlur + kShadowOffset + 2;
    const QSizeF card = _cardSize();
    for (int i = first; i <= last; ++i) {
        const double scale = geometry::carousel::cardScale(i, position);
        const QPointF centre = cardCentre(i);
        const QSizeF full(card.width() + 2 * margin, card.height() + 2 * margin);
        const QRectF target(centre.x() - full.width() * scale / 2, centre.y() - full.height() * scale / 2,
                            full.width() * scale, full.height() * scale);
        if (target.right() < 0 || target.left() > width())
            continue;
        _painted << i;
        // The share is how much of the selected look shows. The new and the previous card always
        // add up to 1 during a fade.
        double selectedShare = 0;
        if (i == _selected)
            selectedShare = _selectionProgress;
        else if (i == _previousSelected)
            selectedShare = 1 - _selectionProgress;
        // A card the carousel only passes on its way to a far page (a playlist step, a
        // selector tap) shows for a frame or two: its frame alone, rather than a picture
        // built for it and thrown out of the cache again.
        if (_motion.isAnimating() && std::abs(i - _motion.animationTarget()) > 1 && !_isCached(i, false) && i != _selected) {
            // Takes the scaled shadow margin off again, so the bare frame lies where the frame in
            // a full picture would.
            const double inset = margin * scale;
            const QRectF frame = target.adjusted(inset, inset, -inset, -inset);
            paintCardGround(painter, frame, kCardRadius * scale, _effectAt(i), false);
            continue;
        }
        if (selectedShare < 1)
            painter.drawPixmap(target, _cardPicture(i, false), QRectF());
        // The selected picture goes over an unselected one drawn at full opacity, so the
        // background does not shine through the card halfway through a fade. The empty source
        // rectangle means the whole pixmap.
        if (selectedShare > 0) {
            painter.setOpacity(selectedShare);
            painter.drawPixmap(target, _cardPicture(i, true), QRectF());
            painter.setOpacity(1);
        }
    }
    _schedulePrefetch();
}

void ModeCarousel::_schedulePrefetch()
{
    if (_prefetchQueued)
        return;
    _prefetchQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that _prefetch can queue the next turn itself.
        _prefetchQueued = false;
        _prefetch();
    });
}

void ModeCarousel::_prefetch()
{
    if (!isVisible() || pageWidth() <= 0)
        return;
    const int centre = _motion.page();
    // The selected card both ways (its frame cross-fades), then the nearest neighbours.
    if (_selected >= 0 && std::abs(_selected - centre) <= kPrefetchReach) {
        for (bool selected : {true, false})
            if (!_isCached(_selected, selected)) {
                // Called only to fill the cache. Returning after one picture lets waiting input
                // and paints run before the next; the chain ends when a turn finds nothing left to
                // build.
                _cardPicture(_selected, selected);
                _schedulePrefetch();
                return;
            }
    }
    for (int distance = 0; distance <= kPrefetchReach; ++distance)
        for (int index : {centre + distance, centre - distance})
            if (index >= 0 && index < _motion.count() && !_isCached(index, false)) {
                _cardPicture(index, false);
                _schedulePrefetch();
                return;
            }
}

void ModeCarousel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left: _motion.animateTo(_motion.page() - 1, kWheelTurnMs); break;
    case Qt::Key_Right: _motion.animateTo(_motion.page() + 1, kWheelTurnMs); break;
    case Qt::Key_Home: _motion.animateTo(0, kWheelTurnMs); break;
    case Qt::Key_End: _motion.animateTo(_motion.count() - 1, kWheelTurnMs); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // The keyboard reports the page the motion is on through the same signal as a click.
    case Qt::Key_Space: emit cardTapped(_motion.page()); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void ModeCarousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    _pressed = true;
    _dragging = false;
    _pressPos = event->position();
    _lastX = event->position().x();
    _pressMs = _clock.nowMs();
    _samples.clear();
    // Sample times count from the press, so the first sample is at 0.
    _samples.append({0, _lastX});
}

void ModeCarousel::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed)
        return;
    const double x = event->position().x();
    if (!_dragging) {
        // Below the platform's drag distance the press may still be a tap. _lastX stays at the
        // press point until then, so the first drag step includes the distance already covered.
        if (std::abs(x - _pressPos.x()) < QApplication::startDragDistance())
            return;
        _dragging = true;
        _motion.beginDrag();
    }
    // Moving the pointer left raises the position: 34.4 px left on a page 344 wide is +0.1 page.
    _motion.dragBy(-(x - _lastX) / pageWidth());
    _lastX = x;
    const qint64 now = _clock.nowMs() - _pressMs;
    _samples.append({now, x});
    // At least two samples stay, as a speed needs two points.
    while (_samples.size() > 2 && now - _samples.first().first > kVelocityWindowMs)
        _samples.removeFirst();
}

double ModeCarousel::_velocityPagesPerSecond() const
{
    if (_samples.size() < 2)
        return 0;
    const qint64 now = _clock.nowMs() - _pressMs;
    // A pointer that rested before the release throws nothing.
    if (now - _samples.last().first > kVelocityWindowMs)
        return 0;
    const auto &first = _samples.first();
    const auto &last = _samples.last();
    // At least 1 ms is assumed, so samples with equal times do not divide by zero. With a page of
    // 300, going from x = 200 to 140 in 60 ms gives 60 / 0.06 / 300, about 3.3 pages per second.
    const double seconds = std::max<qint64>(1, last.first - first.first) / 1000.0;
    return -(last.second - first.second) / seconds / pageWidth();
}

void ModeCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_pressed)
        return;
    _pressed = false;
    event->accept();
    if (_dragging) {
        _dragging = false;
        _motion.endDrag(_velocityPagesPerSecond());
        return;
    }
    const int card = cardAt(event->position());
    if (card >= 0)
        emit cardTapped(card);
}

void ModeCarousel::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const int major = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    // Qt reports eighths of a degree, and 15 degrees make one notch. Fine-grained devices send
    // less per event, so the degrees add up: two events of 60 give 7.5 + 7.5 and turn one page.
    _wheelDegrees += major / 8.0;
    const int notches = int(_wheelDegrees / 15);
    if (notches == 0) {
        event->accept();
        return;
    }
    // Keeps the remainder for the next event: a delta of 180 is 22.5 degrees, one notch with 7.5
    // left over. A positive delta goes to a lower page.
    _wheelDegrees -= notches * 15;
    _motion.animateTo(_motion.page() - notches, kWheelTurnMs);
    event->accept();
}

} // namespace mode_page
