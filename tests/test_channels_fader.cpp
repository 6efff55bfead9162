// One fader's logic without a window: level from a pointer position, level from the value
// box's text, where groove, fill, box and knob sit, the knob's shape, the dialog's label rule.
#include "ui/pages/channels_page/channel_color_dialog.h"
#include "ui/pages/channels_page/channel_fader_state.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/channels_page/fader_geometry.h"
#include "ui/pages/channels_page/knob_painter.h"

#include <QTest>

using channels::ChannelFaderHState;
using channels::KnobPainterRectTrapezoid;
namespace g = fader_geometry;

namespace {

// "-" for none.
QString shown(const std::optional<int> &level) { return level ? QString::number(*level) : QStringLiteral("-"); }
// An empty text stays an empty string here, so a box rewritten to nothing would still differ from
// "-", which means no rewrite at all.
QString shown(const std::optional<QString> &text) { return text ? *text : QStringLiteral("-"); }

} // namespace

// Each test builds its own state or calls free geometry functions, so no test depends on another's
// outcome or on the order they run in. A slot ending in _data fills the table for the slot of the
// same name, which QtTest then runs once per row.
class TestChannelsFader : public QObject {
    Q_OBJECT

private slots:
    void trackWidthAtTheNarrowestPage()
    {
        // Both expected widths are the page's width less 77: 300 - 77 = 223 and 380 - 77 = 303.
        QCOMPARE(g::trackWidthForPage(300), 223.0);
        // The span is the groove's length, the track's width less 74: 223 - 74 = 149. The levels
        // 0..255 are spread over it.
        QCOMPARE(g::span(223), 149.0);
        QCOMPARE(g::trackWidthForPage(380), 303.0);
    }

    // The level is (x - 6) / span * 255, rounded to the nearest and held within 0..255. For width
    // 303 and x = 7 that is 1 / 229 * 255 = 1.11, so 1.
    void updateByDx_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<int>("level");
        // W = 223: span 149, groove 6..155. W = 303: span 229, groove 6..235.
        QTest::newRow("W223 at the groove's start is 0") << 40 << 6.0 << 223.0 << "0" << 0;
        QTest::newRow("W223 left of the groove is 0") << 40 << -30.0 << 223.0 << "0" << 0;
        QTest::newRow("W223 at the groove's end is 255") << 40 << 155.0 << 223.0 << "255" << 255;
        // The value box covers the last 38 units, so it starts at 185 here. A pointer dragged over
        // it is simply past the groove's end at 155.
        QTest::newRow("W223 over the value box is 255") << 40 << 220.0 << 223.0 << "255" << 255;
        // (80.5 - 6) / 149 is exactly one half, so the level is 127.5 before rounding. Truncating
        // would give 127.
        QTest::newRow("W223 middle 127.5 rounds up to 128") << 0 << 80.5 << 223.0 << "128" << 128;
        QTest::newRow("W303 middle 127.5 rounds up to 128") << 0 << 120.5 << 303.0 << "128" << 128;
        QTest::newRow("W303 just below the middle is 127") << 0 << 120.4 << 303.0 << "127" << 127;
        QTest::newRow("W303 one pixel in: 1.11 -> 1") << 0 << 7.0 << 303.0 << "1" << 1;
        // 229 / 510 is the distance of half a level, since a whole level takes 229 / 255.
        QTest::newRow("W303 0.5 of a level rounds up") << 0 << 6 + 229 / 510.0 << 303.0 << "1" << 1;
        QTest::newRow("W303 unchanged level reports nothing") << 128 << 120.5 << 303.0 << "-" << 128;
        // The start level matters: x = 0 clamps to level 0, which the state already holds, so
        // there is no change to report.
        QTest::newRow("W303 at 0 pressing at 0 reports nothing") << 0 << 0.0 << 303.0 << "-" << 0;
        QTest::newRow("W303 at 255 beyond the end reports nothing") << 255 << 300.0 << 303.0 << "-" << 255;
    }
    void updateByDx()
    {
        // QFETCH looks a column up by name and type at run time, so a renamed column must be
        // changed in the _data slot as well; the compiler does not notice a mismatch.
        QFETCH(int, start);
        QFETCH(double, x);
        QFETCH(double, width);
        QFETCH(QString, reported);
        QFETCH(int, level);
        ChannelFaderHState state(start);
        const ChannelFaderHState::Outcome outcome = state._updateByDx(x, width);
        QCOMPARE(shown(outcome.report), reported);
        QCOMPARE(state.value(), level);
        // A reported level is written into the box as well.
        QCOMPARE(shown(outcome.rewrite), outcome.report ? QString::number(level) : QStringLiteral("-"));
    }

    // A drag: only movements that change the level report.
    void dragReportsOnlyChanges()
    {
        ChannelFaderHState state(0);
        QStringList reports;
        // At this width one level is about 0.9 units wide. 6.2 still rounds to 0, and 7.3 gives
        // 1.45, which is again 1. 235 is the groove's end, so 400 clamps to the same 255 and stays
        // silent.
        for (const double x : {6.0, 6.2, 7.0, 7.3, 7.0, 235.0, 400.0})
            reports << shown(state._updateByDx(x, 303).report);
        // The extra parentheses keep the commas inside the braces from being read as separate
        // macro arguments.
        QCOMPARE(reports, (QStringList{"-", "-", "1", "-", "-", "255", "-"}));
    }

    // Report and rewrite are decided separately: a report needs a changed level, a rewrite needs a
    // text that differs from the level's plain decimal form. The rows cover all four combinations.
    void applyText_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("rewrite");
        QTest::addColumn<int>("level");
        QTest::newRow("300 -> 255, box rewritten") << 30 << "300" << "255" << "255" << 255;
        QTest::newRow("empty -> 0, box shows 0") << 12 << "" << "0" << "0" << 0;
        QTest::newRow("empty at 0 -> box shows 0, nothing reported") << 0 << "" << "-" << "0" << 0;
        QTest::newRow("007 -> 7, box shows 7") << 0 << "007" << "7" << "7" << 7;
        QTest::newRow("00 at 0 -> box shows 0") << 0 << "00" << "-" << "0" << 0;
        QTest::newRow("12 -> 12, box left alone") << 1 << "12" << "12" << "-" << 12;
        QTest::newRow("same level, same text: nothing") << 200 << "200" << "-" << "-" << 200;
        // The level is already 255, so nothing is reported, yet the box must still stop showing
        // 256.
        QTest::newRow("256 -> 255") << 255 << "256" << "-" << "255" << 255;
        QTest::newRow("999 -> 255") << 0 << "999" << "255" << "255" << 255;
        // The leading 1 is not salvaged: one character that is no digit makes the whole text count
        // as 0.
        QTest::newRow("not a number counts as 0") << 9 << "1a" << "0" << "0" << 0;
        QTest::newRow("a sign is no digit: 0") << 9 << "-5" << "0" << "0" << 0;
        // Twenty digits do not fit an integer. The overflow must end at 255 and not be taken for
        // unreadable text, which would give 0.
        QTest::newRow("long digits saturate at 255") << 9 << "99999999999999999999" << "255" << "255" << 255;
    }
    void applyText()
    {
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(QString, reported);
        QFETCH(QString, rewrite);
        QFETCH(int, level);
        ChannelFaderHState state(start);
        const ChannelFaderHState::Outcome outcome = state._applyText(text);
        QCOMPARE(shown(outcome.report), reported);
        QCOMPARE(shown(outcome.rewrite), rewrite);
        QCOMPARE(state.value(), level);
    }

    // A step starts from the box's number, committed or not, and stays within 0..255.
    void stepBy_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("rewrite");
        QTest::newRow("up from the level") << 100 << "100" << 1 << "101" << "101";
        // The step counts from the typed 40, not from the level 100, so the result is 39.
        QTest::newRow("down from a typed number") << 100 << "40" << -1 << "39" << "39";
        // 99 + 1 equals the level already held, so nothing is reported, but the box still shows 99
        // and has to be rewritten.
        QTest::newRow("typed number equal after the step") << 100 << "99" << 1 << "-" << "100";
        QTest::newRow("page up stops at 255") << 250 << "250" << 10 << "255" << "255";
        QTest::newRow("at 255 nothing") << 255 << "255" << 1 << "-" << "-";
        // 0 - 1 is held at 0. That differs from the level 7, so it is reported, and the empty box
        // gets its 0.
        QTest::newRow("empty box counts as 0") << 7 << "" << -1 << "0" << "0";
    }
    void stepBy()
    {
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(int, delta);
        QFETCH(QString, reported);
        QFETCH(QString, rewrite);
        ChannelFaderHState state(start);
        const ChannelFaderHState::Outcome outcome = state._stepBy(delta, text);
        QCOMPARE(shown(outcome.report), reported);
        QCOMPARE(shown(outcome.rewrite), rewrite);
    }

    // The page's value reaches the fader only when it differs from what it handed before.
    void givenValue()
    {
        ChannelFaderHState state(10);
        QCOMPARE(state.value(), 10);
        state._updateByDx(235, 303);
        // 10 is what was given at construction, so handing it over again is ignored and the
        // dragged 255 survives. Comparing with the current level instead would throw the user's
        // drag back to 10.
        QCOMPARE(shown(state.setGiven(10).rewrite), QStringLiteral("-"));
        QCOMPARE(state.value(), 255);
        // 400 is a new given value and clamps to 255. The box is rewritten although the level was
        // 255 already, and nothing is reported, since the value came from the page itself.
        const ChannelFaderHState::Outcome outcome = state.setGiven(400);
        QCOMPARE(shown(outcome.report), QStringLiteral("-"));
        QCOMPARE(shown(outcome.rewrite), QStringLiteral("255"));
        state._applyText(QStringLiteral("3"));
        QCOMPARE(shown(state.setGiven(-4).rewrite), QStringLiteral("0"));
        QCOMPARE(state.value(), 0);
        // The constructor clamps too, so a state never starts outside the range.
        QCOMPARE(ChannelFaderHState(999).value(), 255);
    }

    // The fill is value / 255 of the span, and the knob, 44 wide, is centred on its end. Level 51
    // at width 303 gives 0.2 * 229 = 45.8, and the knob's left edge is 6 + 45.8 - 22 = 29.8. At
    // level 0 that edge is negative, so the knob sticks out of the track area on the left.
    void geometry_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("fill");
        QTest::addColumn<double>("knobLeft");
        QTest::newRow("W223 level 0") << 223.0 << 0 << 0.0 << -16.0;
        QTest::newRow("W223 level 255") << 223.0 << 255 << 149.0 << 133.0;
        QTest::newRow("W303 level 0") << 303.0 << 0 << 0.0 << -16.0;
        QTest::newRow("W303 level 51") << 303.0 << 51 << 45.8 << 29.8;
        QTest::newRow("W303 level 255") << 303.0 << 255 << 229.0 << 213.0;
        QTest::newRow("W303 level above 255 stays at the end") << 303.0 << 400 << 229.0 << 213.0;
    }
    void geometry()
    {
        QFETCH(double, width);
        QFETCH(int, value);
        QFETCH(double, fill);
        QFETCH(double, knobLeft);
        // qFuzzyCompare is relative, so against the expected 0 of the level 0 rows it passes only
        // for an exact 0. The knob's position below uses an absolute tolerance.
        QVERIFY(qFuzzyCompare(g::fillWidth(value, width), fill));
        QCOMPARE(g::fillRect(value, width).left(), 6.0);
        QCOMPARE(g::fillRect(value, width).top(), 22.0);
        QCOMPARE(g::fillRect(value, width).height(), 12.0);
        const QRectF knob = g::knobRect(value, width);
        QVERIFY2(qAbs(knob.left() - knobLeft) < 1e-9, qPrintable(QString::number(knob.left())));
        QCOMPARE(knob.size(), QSizeF(44, 20));
        QCOMPARE(knob.top(), 18.0);
        QVERIFY(qAbs(knob.center().x() - (6 + fill)) < 1e-9);
        QCOMPARE(g::grooveRect(width), QRectF(6, 22, width - 74, 12));
        // At full level the knob's right edge is at 6 + (width - 74) + 22 = width - 46, which
        // leaves 8 units before the box at width - 38.
        QCOMPARE(g::valueBoxRect(width), QRectF(width - 38, 18, 38, 20));
        // The knob never reaches the value box.
        QVERIFY(knob.right() < g::valueBoxRect(width).left());
        // A press on the fill's end gives the level back.
        QCOMPARE(g::levelAt(6 + g::fillWidth(value, width), width), std::clamp(value, 0, 255));
    }

    void knobShape()
    {
        const KnobPainterRectTrapezoid::Shape s = KnobPainterRectTrapezoid::shape(QSizeF(44, 20));
        QCOMPARE(s.bodyWidth, 14.0);  // 0.6 x 20 = 12, raised to 14
        // The wings share what the body leaves: (44 - 14) / 2 = 15 on each side.
        QCOMPARE(s.wingWidth, 15.0);
        QVERIFY(qFuzzyCompare(s.radius, 1.6));
        // The wing widens outwards: its outer edge runs from -2.4 to 22.4, beyond the knob's
        // height of 20. Whatever paints the knob needs that room above and below its rectangle.
        QCOMPARE(s.leftWing, (QPolygonF{{15, 1.6}, {0, -2.4}, {0, 22.4}, {15, 18.4}}));
        QCOMPARE(s.rightWing, (QPolygonF{{29, 1.6}, {44, -2.4}, {44, 22.4}, {29, 18.4}}));
        // The grips divide the wing into quarters, listed from the body outwards: 15 * 0.75, 0.5
        // and 0.25. The right wing mirrors them, as in 44 - 11.25 = 32.75.
        QCOMPARE(s.leftGrips, (std::array<double, 3>{11.25, 7.5, 3.75}));
        QCOMPARE(s.rightGrips, (std::array<double, 3>{32.75, 36.5, 40.25}));
        QCOMPARE(s.gripTop, -2.4);
        QCOMPARE(s.gripBottom, 22.4);
        // A tall knob: the body is 0.6 of the height, within 14 .. 0.8 of the width.
        QCOMPARE(KnobPainterRectTrapezoid::shape(QSizeF(100, 50)).bodyWidth, 30.0);
        // 0.6 * 100 = 60 would be wider than the knob itself, so the upper bound 0.8 * 30 = 24
        // applies.
        QCOMPARE(KnobPainterRectTrapezoid::shape(QSizeF(30, 100)).bodyWidth, 24.0);
    }

    // A label that does not match, or whose number cannot be read, falls back to channel 1. The
    // colour is then looked up from the number, not from the label.
    void channelNumberOfLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("number");
        QTest::addColumn<QRgb>("conventional");
        QTest::newRow("CH6 yellow") << "CH6" << 6 << QRgb(0xFFFFFF00);
        QTest::newRow("CH2 red") << "CH2" << 2 << QRgb(0xFFFF0000);
        QTest::newRow("CH07 leading zero: magenta") << "CH07" << 7 << QRgb(0xFFFF00FF);
        QTest::newRow("CH20 white") << "CH20" << 20 << QRgb(0xFFFFFFFF);
        QTest::newRow("lower case ch3 does not match: 1") << "ch3" << 1 << QRgb(0xFFFFFFFF);
        QTest::newRow("space inside does not match") << "CH 3" << 1 << QRgb(0xFFFFFFFF);
        QTest::newRow("trailing text does not match") << "CH3x" << 1 << QRgb(0xFFFFFFFF);
        QTest::newRow("no digits does not match") << "CH" << 1 << QRgb(0xFFFFFFFF);
        // The character is a decimal digit in Unicode, so a digit test that accepts every script
        // would let it through.
        QTest::newRow("other script digits do not match") << QStringLiteral("CH\u0663") << 1 << QRgb(0xFFFFFFFF);
        QTest::newRow("digits too large to read: 1") << "CH99999999999" << 1 << QRgb(0xFFFFFFFF);
        // CH0 does match, so its number is 0 and not the fallback 1. The colour lookup therefore
        // has to cope with a number below the first channel.
        QTest::newRow("CH0 has no conventional colour: white") << "CH0" << 0 << QRgb(0xFFFFFFFF);
    }
    void channelNumberOfLabel()
    {
        QFETCH(QString, label);
        QFETCH(int, number);
        QFETCH(QRgb, conventional);
        QCOMPARE(channels::channelNumberOfLabel(label), number);
        QCOMPARE(channels::ChannelsPageState::conventionalColor(number), conventional);
    }
};

// Supplies main(). The moc file included after it holds the meta-object of the class declared in
// this source, through which QtTest finds the slots.
QTEST_MAIN(TestChannelsFader)
#include "test_channels_fader.moc"
