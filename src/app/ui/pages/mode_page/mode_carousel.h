#pragma once

#include "services/clock.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <vector>

class QVariantAnimation;

namespace model {
struct ModeEffect;
}

namespace mode_page {

class CarouselMotion;

// The effect carousel: one card per shown effect (the whole catalogue, or a filtered list)
// on pages 86 % of the width, so the neighbours peek in. Each card carries a star, filled
// when the effect is a favourite. Only the cards in view are painted, each from a cached picture of
// its own; cards shrink with their distance from the centre. Dragging with the mouse
// moves it, the release settles on a whole page (a fling carries on), a wheel notch turns
// one page, a click on a card reports it.
class ModeCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 200;
    static constexpr int kFrameMs = 180;

    // Drag speeds are measured on clock.
    ModeCarousel(CarouselMotion &motion, Clock &clock, QWidget *parent = nullptr);

    // The catalogue positions the cards show, in page order (until set: the whole catalogue).
    void setShownPositions(const std::vector<int> &positions);
    // The effect codes whose cards show a filled star.
    void setFavoriteCodes(const std::vector<int> &codes);

    // The card whose code is the current effect; its frame changes over 180 ms, or at once.
    void setSelectedIndex(int index, bool animate = true);
    int selectedIndex() const { return _selected; }
    void setAnimated(bool animated) { _animated = animated; }

    double pageWidth() const;
    // The card under a point, or -1.
    int cardAt(QPointF point) const;
    // Centre of a card at the current position, in widget coordinates.
    QPointF cardCentre(int index) const;
    QRectF cardRect(int index) const;
    // The star of the card at rest in the middle (the page puts its star button there).
    QRectF restingStarRect() const;
    // Indexes of the cards that the last paint drew.
    const QList<int> &paintedCards() const { return _painted; }
    // Drops the cached card pictures (language or size changed).
    void invalidateCards();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void cardTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPixmap _cardPicture(int index, bool selected);
    const model::ModeEffect &_effectAt(int index) const;
    bool _isFavorite(int code) const;
    // Between frames: draws the next card picture a move is about to need, one per turn
    // of the event loop, so frames mostly find their pictures ready.
    void _schedulePrefetch();
    void _prefetch();
    bool _isCached(int index, bool selected) const { return _cards.contains(index * 2 + (selected ? 1 : 0)); }
    bool _prefetchQueued = false;
    QSizeF _cardSize() const;
    double _velocityPagesPerSecond() const;

    CarouselMotion &_motion;
    std::vector<int> _shown;
    std::vector<int> _favorites;
    int _selected = -1;
    int _previousSelected = -1;
    double _selectionProgress = 1;
    bool _animated = true;
    QVariantAnimation *_frameAnimation = nullptr;
    QHash<int, QPixmap> _cards;
    // The two card shadows (unselected, selected) at the current card size.
    QPixmap _shadows[2];
    QList<int> _painted;

    bool _pressed = false;
    bool _dragging = false;
    QPointF _pressPos;
    double _lastX = 0;
    Clock &_clock;
    qint64 _pressMs = 0;
    QList<QPair<qint64, double>> _samples;  // (ms since the press, x) of recent moves
    double _wheelDegrees = 0;
};

} // namespace mode_page
