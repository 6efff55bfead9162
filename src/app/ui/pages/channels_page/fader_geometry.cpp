/*
 * Turns a fader's level into rectangles for painting and a pointer position back into a level.
 * Both directions measure along the same span(), so on a track with a positive span a press at the
 * knob's centre gives back the level it shows.
 */
#include "ui/pages/channels_page/fader_geometry.h"

#include <algorithm>
#include <cmath>

namespace fader_geometry {

double trackWidthForPage(double pageWidth)
{
    return pageWidth - kListLeft - kListRight - kTrackLeft;
}

double span(double width)
{
    return width - kGrooveStart - kGrooveEndInset;
}

QRectF grooveRect(double width)
{
    return {kGrooveStart, kGrooveTop, std::max(0.0, span(width)), kGrooveHeight};
}

double fillWidth(int value, double width)
{
    // A width of 584 has a span of 510, so level 128 fills 256. A track narrower than 74 fills
    // nothing instead of a negative width.
    return std::clamp(value, 0, kMaxLevel) / double(kMaxLevel) * std::max(0.0, span(width));
}

QRectF fillRect(int value, double width)
{
    return {kGrooveStart, kGrooveTop, fillWidth(value, width), kGrooveHeight};
}

QRectF valueBoxRect(double width)
{
    return {width - kBoxWidth, kBoxTop, kBoxWidth, kBoxHeight};
}

QRectF knobRect(int value, double width)
{
    return {kGrooveStart + fillWidth(value, width) - kKnobWidth / 2, kKnobTop, kKnobWidth, kKnobHeight};
}

int levelAt(double x, double width)
{
    const double length = span(width);
    // Guards the division below; written as a negation, it also catches a NaN width.
    if (!(length > 0))
        return 0;
    const double along = std::clamp(x - kGrooveStart, 0.0, length);
    // std::round takes halves away from zero.
    return std::clamp(int(std::round(along / length * kMaxLevel)), 0, kMaxLevel);
}

} // namespace fader_geometry
