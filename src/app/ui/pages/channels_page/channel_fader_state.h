#pragma once

#include <QString>
#include <optional>

namespace channels {

// The level logic of one fader, without widgets: what a pointer position or a text in the
// value box does to the level, and what the box must show afterwards.
class ChannelFaderHState {
public:
    // What the fader does after an input: report the new level (and redraw), and rewrite
    // the value box (caret at the end).
    struct Outcome {
        std::optional<int> report;
        std::optional<QString> rewrite;
    };

    explicit ChannelFaderHState(int value = 0);

    int value() const { return _value; }

    // The page handed `given`; a value equal to the one it gave before changes nothing, so
    // the fader keeps its own level. Never reports.
    Outcome setGiven(int given);
    // Pointer at x in a track area `width` wide. Nothing when the level stays.
    Outcome _updateByDx(double x, double width);
    // The value box's `text` is committed (Enter, or the focus leaves it).
    Outcome _applyText(const QString &text);
    // An arrow or page key in the value box: `delta` levels from what the box holds, limited
    // to 0..255; the box always shows the result.
    Outcome _stepBy(int delta, const QString &text);

    // The level a box text stands for: digits as a decimal number limited to 0..255;
    // empty or anything else is 0.
    static int levelOfText(const QString &text);

private:
    int _value = 0;
    int _given = 0;
};

} // namespace channels
