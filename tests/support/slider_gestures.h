#pragma once

#include "ui/widgets/value_slider.h"

#include <QTest>
#include <cmath>

// Real mouse gestures on a ValueSlider, along the middle of its track.
namespace slider_gestures {

inline int trackY() { return ValueSlider::kTrackAreaHeight / 2; }

inline int thumbPoint(const ValueSlider &slider) { return int(std::lround(slider.thumbX(slider.value()))); }

// Takes the thumb where it stands and drags it on to 60 px beyond one end of the widget,
// in `steps` moves: past the end of the track, the value stays at that end.
inline void dragThumbBeyondEnd(ValueSlider *slider, bool toMaximum, int steps = 24)
{
    constexpr int kBeyond = 60;
    const QPoint from(thumbPoint(*slider), trackY());
    const QPoint to(toMaximum ? slider->width() + kBeyond : -kBeyond, trackY());
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(slider, from + (to - from) * i / steps);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
}

// A click on the thumb, `offset` px beside its centre (inside the thumb).
inline void clickThumb(ValueSlider *slider, int offset)
{
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(thumbPoint(*slider) + offset, trackY()));
}

} // namespace slider_gestures
