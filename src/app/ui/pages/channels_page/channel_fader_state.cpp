/*
 * Works out the level and the box text for each kind of input and hands back what the fader must
 * do, without touching a widget. _value is the level in force, while _given remembers the raw
 * value last handed in by the page.
 */
#include "ui/pages/channels_page/channel_fader_state.h"

#include "ui/pages/channels_page/fader_geometry.h"

#include <algorithm>

namespace channels {

namespace {

int clampLevel(int level)
{
    return std::clamp(level, 0, fader_geometry::kMaxLevel);
}

} // namespace

// _given keeps the value before limiting, so the page repeating an out-of-range value still counts
// as no change.
ChannelFaderHState::ChannelFaderHState(int value) : _value(clampLevel(value)), _given(value) {}

ChannelFaderHState::Outcome ChannelFaderHState::setGiven(int given)
{
    if (given == _given)
        return {};
    _given = given;
    _value = clampLevel(given);
    return {std::nullopt, QString::number(_value)};
}

ChannelFaderHState::Outcome ChannelFaderHState::_updateByDx(double x, double width)
{
    const int level = fader_geometry::levelAt(x, width);
    if (level == _value)
        return {};
    _value = level;
    return {level, QString::number(level)};
}

ChannelFaderHState::Outcome ChannelFaderHState::_applyText(const QString &text)
{
    const int level = levelOfText(text);
    Outcome outcome;
    if (level != _value) {
        _value = level;
        outcome.report = level;
    }
    const QString shown = QString::number(level);
    if (text != shown)
        outcome.rewrite = shown;
    return outcome;
}

// With level 5 and "200" typed, a step of 1 gives 201. At 250, a step of 10 gives 255.
ChannelFaderHState::Outcome ChannelFaderHState::_stepBy(int delta, const QString &text)
{
    // A typed, not yet committed number is where the step starts from.
    const int from = text == QString::number(_value) ? _value : levelOfText(text);
    const int level = clampLevel(from + delta);
    Outcome outcome;
    if (level != _value) {
        _value = level;
        outcome.report = level;
    }
    if (text != QString::number(level))
        outcome.rewrite = QString::number(level);
    return outcome;
}

int ChannelFaderHState::levelOfText(const QString &text)
{
    if (text.isEmpty())
        return 0;
    int level = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
        // Saturates: a long run of digits is still a large number, not garbage.
        level = std::min(level * 10 + (c.unicode() - u'0'), fader_geometry::kMaxLevel + 1);
    }
    return clampLevel(level);
}

} // namespace channels
