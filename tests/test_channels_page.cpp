// The Channels page driven as a user would: real mouse events on the faders and the
// list, keys in the value boxes, a long press on a knob through the colour dialog, the
// bulk send of the shell's page switch; frames checked on a loopback peer.
#define QTEST_QPA_MOUSE_HANDLING

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "memory_store.h"
#include "services/key_value_store.h"
#include "services/locale_mode.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "services/simple_store.h"
#include "mouse_gestures.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/pages/channels_page/channel_fader.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/channels_page/fader_geometry.h"
#include "ui/pages/channels_page/knob_painter.h"
#include "ui/shell/app_shell.h"
#include "ui/theme/theme.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/digits_field.h"
#include "ui/widgets/drag_scroll.h"
#include "ui/widgets/long_press_filter.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_disk_picker.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"

#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QCoro/QCoroTask>
#include <memory>

using channels::ChannelFaderH;
using channels::ChannelsPageState;
namespace g = fader_geometry;

namespace {

using test_link::hexList;

constexpr int kFrameTimeoutMs = 5000;
constexpr int kDialogTimeoutMs = 5000;
constexpr int kDragSteps = 12;
constexpr QSize kPageSize{380, 680};
constexpr int kPwmCode = 0x07;

// The drains' marker: the last channel at full, which no test sets.
constexpr test_link::PwmMarker kMarker{255, 255};

QString argb(QRgb color) { return QString::asprintf("%08x", color); }

int channelOf(const QByteArray &frame) { return quint8(frame[4]); }
int levelOf(const QByteArray &frame) { return quint8(frame[3]); }

bool isRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 70 && qBlue(c) < 70; }

struct Rig : test_link::PageRig<ChannelsPage> {
    bool start(QSize size = kPageSize, bool connect = true) { return PageRig::start(size, connect); }

    ChannelFaderH *fader(int channel) const { return page->fader(channel); }
    QScrollBar *scroll() const { return page->list()->verticalScrollBar(); }

    // Everything sent so far, known complete; a level held back for its channel's pacing
    // goes out first.
    QList<QByteArray> drain() { return PageRig::drain(kMarker); }

    // A point of a fader's track area (x from the area's left edge) in fader coordinates.
    static QPoint onTrack(double x, int y = 28)
    {
        return QPoint(qRound(g::kTrackLeft + x), y);
    }

    DialogFrame *dialog() const { return page->findChild<DialogFrame *>(QStringLiteral("channelColorDialog")); }

    // A long press on the knob of `channel`; the dialog is open afterwards.
    DialogFrame *longPressKnob(int channel)
    {
        ChannelFaderH *f = fader(channel);
        page->list()->ensureWidgetVisible(f);
        const QPoint centre = f->knobRect().center().toPoint();
        QTest::mousePress(f, Qt::LeftButton, {}, centre);
        const bool open = QTest::qWaitFor([&] { return dialog() && dialog()->isVisible(); }, kDialogTimeoutMs);
        QTest::mouseRelease(f, Qt::LeftButton, {}, centre);
        return open ? dialog() : nullptr;
    }
};

} // namespace

class TestChannelsPage : public QObject {
    Q_OBJECT

    ThrowAwayHome _home;
    test_support::MemoryStore _store;

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
        // As in the application: dragging what no control takes scrolls the list.
        DragScroll::install();
    }
    void init()
    {
        _store.init();
        QFile::remove(SimpleStore::filePath());
    }
    void cleanup()
    {
        _store.cleanup();
        QFile::remove(SimpleStore::filePath());
    }

    void twentyLabelledFadersAtZero()
    {
        Rig rig;
        QVERIFY(rig.start());
        for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel) {
            ChannelFaderH *f = rig.fader(channel);
            QVERIFY(f);
            QCOMPARE(f->label(), QStringLiteral("CH%1").arg(channel));
            QCOMPARE(f->value(), 0);
            QCOMPARE(f->valueBox()->text(), QStringLiteral("0"));
            QCOMPARE(f->height(), g::kRowHeight);
            if (channel > 1)
                QCOMPARE(f->y() - rig.fader(channel - 1)->geometry().bottom() - 1, g::kRowGap);
        }
        QCOMPARE(rig.fader(3)->color(), QRgb(0xFF00FF00));
        QCOMPARE(hexList(rig.drain()), QString());
    }

    // Fill and knob on the painted row at the narrowest page and at the window's width.
    void fillAndKnobOnTheGrabbedRow_data()
    {
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<int>("level");
        for (const int width : {300, 380})
            for (const int level : {0, 51, 128, 255})
                QTest::addRow("page %d level %d", width, level) << width << level;
    }
    // At level 0 the knob's left wing reaches past the track area into the label column's
    // empty end: its three white grip lines are all drawn, not cut away.
    void knobAtLevelZeroIsWhole()
    {
        Rig rig;
        QVERIFY(rig.start(QSize(300, 680), false));
        ChannelFaderH *f = rig.fader(1);
        f->setValue(0);
        const QImage image = f->grab().toImage();
        const double knobLeft = g::kTrackLeft + g::knobRect(0, f->trackWidth()).left();
        QVERIFY(knobLeft < g::kLabelWidth);
        const auto shape = channels::KnobPainterRectTrapezoid::shape(QSizeF(g::kKnobWidth, g::kKnobHeight));
        const int row = int(g::kKnobTop + g::kKnobHeight / 2);
        for (const double grip : shape.leftGrips) {
            const int x = int(std::floor(knobLeft + grip));
            bool white = false;
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb pixel = image.pixel(x + dx, row);
                white = white || (qRed(pixel) > 120 && qGreen(pixel) > 120 && qBlue(pixel) > 120);
            }
            QVERIFY2(white, qPrintable(QStringLiteral("grip at x %1: %2").arg(x).arg(argb(image.pixel(x, row)))));
        }
    }

    void fillAndKnobOnTheGrabbedRow()
    {
        QFETCH(int, pageWidth);
        QFETCH(int, level);
        Rig rig;
        QVERIFY(rig.start(QSize(pageWidth, 680), false));
        ChannelFaderH *f = rig.fader(2);  // red
        QCOMPARE(f->trackWidth(), g::trackWidthForPage(pageWidth));
        f->setValue(level);
        const QImage image = f->grab().toImage();
        QCOMPARE(image.width(), f->width());

        // The knob's body, above the groove: its red run is centred on the fill's end.
        const int bodyRow = int(g::kKnobTop) + 1;
        int left = -1;
        int right = -1;
        for (int x = g::kLabelWidth; x < image.width(); ++x) {
            if (isRed(image.pixel(x, bodyRow))) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        QVERIFY2(left >= 0, "no knob body found");
        const double fillEnd = g::kTrackLeft + 6 + level / 255.0 * (f->trackWidth() - 74);
        const double centre = (left + right + 1) / 2.0;
        QVERIFY2(qAbs(centre - fillEnd) <= 1.0,
                 qPrintable(QStringLiteral("body %1..%2 centre %3, fill end %4").arg(left).arg(right).arg(centre).arg(fillEnd)));
        QVERIFY2(qAbs((right - left + 1) - 14) <= 2, qPrintable(QStringLiteral("body width %1").arg(right - left + 1)));

        // The fill is red left of the knob's wing, the groove is not right of it.
        const int grooveRow = int(g::kGrooveTop + g::kGrooveHeight / 2);
        if (level >= 128)
            QVERIFY2(qRed(image.pixel(int(fillEnd) - 26, grooveRow)) > 120,
                     qPrintable(argb(image.pixel(int(fillEnd) - 26, grooveRow))));
        if (level < 255)
            QVERIFY2(qRed(image.pixel(int(fillEnd) + 26, grooveRow)) < 80,
                     qPrintable(argb(image.pixel(int(fillEnd) + 26, grooveRow))));
        // The value box sits at the right edge.
        QCOMPARE(f->valueBox()->geometry(), QRect(f->width() - 38, 18, 38, 20));
        QCOMPARE(f->valueBox()->text(), QString::number(level));
    }

    // A drag on a fader with the real mouse: every changing movement reports, the pacing
    // sends the newest level, the end of the drag delivers the final level.
    void mouseDragSendsChannelFrames()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        ChannelFaderH *f = rig.fader(3);
        const double W = f->trackWidth();
        mouse_gestures::drag(f, Rig::onTrack(6), Rig::onTrack(W - 68));
        QCOMPARE(f->value(), 255);
        QCOMPARE(rig.page->state().values()[2], 255);
        QCOMPARE(f->valueBox()->text(), QStringLiteral("255"));
        const QList<QByteArray> frames = rig.drain();
        QVERIFY2(!frames.isEmpty(), "no frame");
        int previous = 0;
        for (const QByteArray &frame : frames) {
            QCOMPARE(quint8(frame[2]), quint8(kPwmCode));
            QCOMPARE(channelOf(frame), 3);
            QVERIFY2(levelOf(frame) > previous, qPrintable(hexList(frames)));
            previous = levelOf(frame);
        }
        QCOMPARE(levelOf(frames.last()), 255);

        // Back to the middle in a drag that wanders down: the level follows x only and the
        // list does not scroll.
        const int scrolled = rig.scroll()->value();
        const double middle = 6 + (W - 74) / 2;
        const QPoint from = f->knobRect().center().toPoint();
        QTest::mousePress(f, Qt::LeftButton, {}, from);
        for (int i = 1; i <= kDragSteps; ++i)
            QTest::mouseMove(f, QPoint(qRound(from.x() + (g::kTrackLeft + middle - from.x()) * i / kDragSteps),
                                       from.y() + 10 * i));
        QTest::mouseRelease(f, Qt::LeftButton, {}, QPoint(qRound(g::kTrackLeft + middle), from.y() + 10 * kDragSteps));
        QCOMPARE(f->value(), 128);
        QCOMPARE(rig.scroll()->value(), scrolled);
        const QList<QByteArray> back = rig.drain();
        QVERIFY(!back.isEmpty());
        QCOMPARE(hexList({back.last()}), hexList({Protocol::channelPwm(3, 128)}));
    }

    // A press alone sets the level; a release without a drag reports nothing more.
    void pressSetsTheLevel()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        ChannelFaderH *f = rig.fader(1);
        QTest::mouseClick(f, Qt::LeftButton, {}, Rig::onTrack(6 + (f->trackWidth() - 74) / 2));
        QCOMPARE(f->value(), 128);
        QCOMPARE(hexList(rig.drain()), hexList({Protocol::channelPwm(1, 128)}));
        // A press on the empty track right of the groove: 255.
        QTest::mouseClick(f, Qt::LeftButton, {}, Rig::onTrack(f->trackWidth() - 50));
        QCOMPARE(f->value(), 255);
        QCOMPARE(hexList(rig.drain()), hexList({Protocol::channelPwm(1, 255)}));
    }

    // What the fader reports to the page: changing movements only, and the end of a drag
    // once more; a press and release in place reports the press's level alone.
    void reportsOfADrag()
    {
        Rig rig;
        QVERIFY(rig.start());
        ChannelFaderH *f = rig.fader(5);
        QList<int> reports;
        const auto forward = f->onValueChanged;
        f->onValueChanged = [&](int level) {
            reports << level;
            forward(level);
        };
        const double span = f->trackWidth() - 74;
        const QPoint at = Rig::onTrack(6 + span / 2);
        QTest::mousePress(f, Qt::LeftButton, {}, at);
        QTest::mouseMove(f, at + QPoint(0, 5));
        QTest::mouseMove(f, at + QPoint(0, 9));
        QTest::mouseMove(f, Rig::onTrack(6 + span));
        QTest::mouseMove(f, Rig::onTrack(6 + span + 20));
        QTest::mouseRelease(f, Qt::LeftButton, {}, Rig::onTrack(6 + span + 20));
        QCOMPARE(reports, (QList<int>{128, 255, 255}));
        reports.clear();
        QTest::mouseClick(f, Qt::LeftButton, {}, Rig::onTrack(6));
        QCOMPARE(reports, (QList<int>{0}));
        reports.clear();
        QTest::mouseClick(f, Qt::LeftButton, {}, Rig::onTrack(6));
        QCOMPARE(reports, QList<int>());
        QCOMPARE(rig.page->state().values()[4], 0);
    }

    void dragOnTheLabelColumnScrollsTheList()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        QCOMPARE(rig.scroll()->value(), 0);
        QVERIFY(rig.scroll()->maximum() > 200);
        ChannelFaderH *f = rig.fader(6);
        mouse_gestures::drag(f, QPoint(20, 28), QPoint(20, 28 - 200));
        QVERIFY2(rig.scroll()->value() > 150, qPrintable(QString::number(rig.scroll()->value())));
        for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel)
            QCOMPARE(rig.fader(channel)->value(), 0);
        QCOMPARE(hexList(rig.drain()), QString());
    }

    void verticalDragOnATrackDoesNotScroll()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        ChannelFaderH *f = rig.fader(6);
        const QPoint at = Rig::onTrack(6);
        mouse_gestures::drag(f, at, at - QPoint(0, 200));
        QCOMPARE(rig.scroll()->value(), 0);
        QCOMPARE(f->value(), 0);
        // The end of the drag reports the level once, unchanged as it is.
        QCOMPARE(hexList(rig.drain()), hexList({Protocol::channelPwm(6, 0)}));
    }

    // Typing in the value box only edits it; Enter or the focus leaving applies the number
    // once, and the box is rewritten with the caret at the end.
    void typingInTheValueBox_data()
    {
        QTest::addColumn<QString>("start");   // committed before, empty for none
        QTest::addColumn<QString>("keys");    // "<BS>" clears the box
        QTest::addColumn<QString>("commit");  // "enter", or "tab" (the focus leaves)
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("box");
        QTest::newRow("200 on Enter: one frame") << QString() << "200" << "enter" << 200 << "200";
        QTest::newRow("200 when the focus leaves") << QString() << "200" << "tab" << 200 << "200";
        QTest::newRow("300 -> 255") << QString() << "300" << "enter" << 255 << "255";
        QTest::newRow("007 -> 7") << QString() << "007" << "enter" << 7 << "7";
        QTest::newRow("deleting every digit -> 0") << "42" << "<BS>" << "tab" << 0 << "0";
        QTest::newRow("letters are refused") << QString() << "9x" << "enter" << 9 << "9";
        QTest::newRow("at most three digits") << QString() << "1234" << "enter" << 123 << "123";
        QTest::newRow("Enter on the same number") << "12" << "12" << "enter" << 12 << "12";
    }
    void typingInTheValueBox()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, commit);
        QFETCH(int, level);
        QFETCH(QString, box);
        Rig rig;
        QVERIFY(rig.start());
        ChannelFaderH *f = rig.fader(9);
        DigitsField *field = f->valueBox();
        field->setFocus();
        field->selectAll();
        if (!start.isEmpty()) {
            QTest::keyClicks(field, start);
            QTest::keyClick(field, Qt::Key_Return);
        }
        rig.drain();
        const int before = f->value();
        field->selectAll();
        if (keys == QLatin1String("<BS>"))
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, keys);
        // Nothing moves while the number is being typed.
        QCOMPARE(f->value(), before);
        QCOMPARE(hexList(rig.drain()), QString());
        if (commit == QLatin1String("enter"))
            QTest::keyClick(field, Qt::Key_Return);
        else
            QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(f->value(), level);
        QCOMPARE(rig.page->state().values()[8], level);
        QCOMPARE(field->text(), box);
        QCOMPARE(field->cursorPosition(), int(box.size()));
        QVERIFY(!f->isWritingText());
        const QList<QByteArray> frames = rig.drain();
        if (level != before)
            QCOMPARE(hexList(frames), hexList({Protocol::channelPwm(9, level)}));
        else
            QCOMPARE(hexList(frames), QString());
    }

    // Arrow and page keys in the value box step the level, each step sent like a fader move.
    void arrowKeysStepTheLevel_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("typed");  // typed but not committed before the key, or empty
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("level");
        QTest::newRow("Up +1") << 100 << QString() << int(Qt::Key_Up) << 101;
        QTest::newRow("Down -1") << 100 << QString() << int(Qt::Key_Down) << 99;
        QTest::newRow("Page Up +10") << 100 << QString() << int(Qt::Key_PageUp) << 110;
        QTest::newRow("Page Down -10") << 100 << QString() << int(Qt::Key_PageDown) << 90;
        QTest::newRow("Up at 255 stays") << 255 << QString() << int(Qt::Key_Up) << 255;
        QTest::newRow("Page Up near the top stops at 255") << 250 << QString() << int(Qt::Key_PageUp) << 255;
        QTest::newRow("Page Down near 0 stops at 0") << 5 << QString() << int(Qt::Key_PageDown) << 0;
        QTest::newRow("Up from a typed number") << 100 << "40" << int(Qt::Key_Up) << 41;
    }
    void arrowKeysStepTheLevel()
    {
        QFETCH(int, start);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, level);
        Rig rig;
        QVERIFY(rig.start());
        ChannelFaderH *f = rig.fader(4);
        DigitsField *field = f->valueBox();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(start));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(f->value(), start);
        rig.drain();
        if (!typed.isEmpty()) {
            field->selectAll();
            QTest::keyClicks(field, typed);
        }
        const int scrolled = rig.scroll()->value();
        QTest::keyClick(field, Qt::Key(key));
        QCOMPARE(f->value(), level);
        QCOMPARE(rig.page->state().values()[3], level);
        QCOMPARE(field->text(), QString::number(level));
        QCOMPARE(rig.scroll()->value(), scrolled);
        QCOMPARE(hexList(rig.drain()), level == start ? QString() : hexList({Protocol::channelPwm(4, level)}));
        // Held down: every step goes out, the last one last.
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(f->value(), std::max(0, level - 2));
        const QList<QByteArray> steps = rig.drain();
        QVERIFY(!steps.isEmpty() || level == 0);
        if (level > 0)
            QCOMPARE(hexList({steps.last()}), hexList({Protocol::channelPwm(4, std::max(0, level - 2))}));
    }

    // A long press on the knob opens the colour dialog and leaves the level alone, however
    // far from the knob's centre it lands and however the hand trembles; a click on the knob
    // still sets the level it points at.
    void longPressOnTheKnobMovesNothing_data()
    {
        QTest::addColumn<int>("offset");  // from the knob's centre, along the track
        QTest::addColumn<int>("tremble"); // a move smaller than a drag while held
        QTest::newRow("right of the centre") << 8 << 0;
        QTest::newRow("left of the centre") << -9 << 0;
        QTest::newRow("right, trembling") << 6 << 2;
    }
    void longPressOnTheKnobMovesNothing()
    {
        QFETCH(int, offset);
        QFETCH(int, tremble);
        Rig rig;
        QVERIFY(rig.start());
        ChannelFaderH *f = rig.fader(3);
        const double span = f->trackWidth() - 74;
        QTest::mouseClick(f, Qt::LeftButton, {}, Rig::onTrack(6 + span * 148 / 255));
        const int level = f->value();
        QVERIFY2(level > 140 && level < 156, qPrintable(QString::number(level)));
        rig.drain();

        const QPoint at = f->knobRect().center().toPoint() + QPoint(offset, 0);
        QVERIFY(f->knobRect().contains(at));
        QTest::mousePress(f, Qt::LeftButton, {}, at);
        if (tremble)
            QTest::mouseMove(f, at + QPoint(tremble, 0));
        QVERIFY(QTest::qWaitFor([&] { return rig.dialog() && rig.dialog()->isVisible(); }, kDialogTimeoutMs));
        QTest::mouseRelease(f, Qt::LeftButton, {}, at + QPoint(tremble, 0));
        QCOMPARE(f->value(), level);
        QCOMPARE(rig.page->state().values()[2], level);
        QCOMPARE(f->valueBox()->text(), QString::number(level));
        QCOMPARE(hexList(rig.drain()), QString());
        rig.dialog()->done(DialogFrame::kDismissed);
        QTRY_VERIFY(!rig.dialog() || !rig.dialog()->isVisible());

        // A click on the knob is no long press: the level goes where it points.
        const QPoint click = f->knobRect().center().toPoint() + QPoint(offset, 0);
        QTest::mouseClick(f, Qt::LeftButton, {}, click);
        const int expected = g::levelAt(click.x() - g::kTrackLeft, f->trackWidth());
        QVERIFY(expected != level);
        QCOMPARE(f->value(), expected);
        QCOMPARE(hexList(rig.drain()), hexList({Protocol::channelPwm(3, expected)}));
    }

    // Only the row being dragged repaints.
    void onlyTheDraggedRowRepaints()
    {
        Rig rig;
        QVERIFY(rig.start());
        struct Counter : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        };
        std::array<Counter, ChannelsPage::kChannelCount> counters;
        for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel)
            rig.fader(channel)->installEventFilter(&counters[size_t(channel - 1)]);
        // Whatever showing left to paint is painted now, before the count starts.
        QCoreApplication::processEvents();
        rig.page->repaint();
        for (Counter &c : counters)
            c.paints = 0;
        ChannelFaderH *f = rig.fader(2);
        mouse_gestures::drag(f, Rig::onTrack(6), Rig::onTrack(150));
        QTRY_VERIFY(counters[1].paints > 0);
        // Paints still queued land now: a row the drag wrongly touched is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel)
            if (channel != 2)
                QVERIFY2(counters[size_t(channel - 1)].paints == 0, qPrintable(QStringLiteral("CH%1 repainted").arg(channel)));
    }

    // A followed desk changes the levels of a hidden page many times a second: the faders
    // are left alone until the page is shown, and then show the latest levels.
    void hiddenPageCatchesUpWhenShown()
    {
        Rig rig;
        QVERIFY(rig.start());
        const int before = rig.fader(4)->value();
        rig.page->hide();
        for (int step = 1; step <= 40; ++step)
            for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel)
                rig.page->state().followLive(channel, (step * 5 + channel) % 256);
        QCOMPARE(rig.fader(4)->value(), before);
        rig.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.page.get()));
        for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel)
            QCOMPARE(rig.fader(channel)->value(), (40 * 5 + channel) % 256);
    }

    void bulkSendFromThePage_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected: 20 frames, channel 1 first") << true;
        QTest::newRow("disconnected: nothing") << false;
    }
    void bulkSendFromThePage()
    {
        QFETCH(bool, connected);
        Rig rig;
        QVERIFY(rig.start(kPageSize, connected));
        rig.page->state().onValueChanged(4, 44);
        rig.page->state().onValueChanged(20, 200);
        if (connected)
            rig.drain();
        QCoro::waitFor(rig.page->sendAllChannelsPublic());
        if (!connected) {
            // Connecting afterwards brings the user's changes, none of the bulk send.
            QVERIFY(test_link::connectTo(*rig.controller, rig.module));
            const QList<QByteArray> changes{Protocol::channelPwm(4, 44), Protocol::channelPwm(20, 200)};
            const QList<QByteArray> sent = rig.drain();
            QVERIFY2(!sent.isEmpty(), "the user's changes never came");
            for (const QByteArray &frame : sent)
                QVERIFY2(changes.contains(frame), qPrintable(hexList(sent)));
            return;
        }
        QList<QByteArray> expected;
        for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel)
            expected << Protocol::channelPwm(channel, channel == 4 ? 44 : channel == 20 ? 200 : 0);
        QCOMPARE(hexList(rig.drain()), hexList(expected));
    }

    // The shell's switch to the Channels page sends every level.
    void switchingToThePageSendsEveryLevel()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = test_link::linkedController(module);
        QVERIFY(controller);
        AppShell shell(*controller, LocaleMode::En, [](LocaleMode) {});
        shell.resize(380, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.channelsPage()->state().onValueChanged(7, 70);
        shell.selectPage(AppShell::kChannelsPage);
        QTRY_COMPARE_WITH_TIMEOUT(module.framesWithCode(kPwmCode).size(), 21, kFrameTimeoutMs);
        const QList<QByteArray> pwm = module.framesWithCode(kPwmCode);
        QCOMPARE(pwm[0], Protocol::channelPwm(7, 70));
        for (int channel = 1; channel <= ChannelsPage::kChannelCount; ++channel)
            QCOMPARE(pwm[channel], Protocol::channelPwm(channel, channel == 7 ? 70 : 0));
    }

    // The stored colours replace the conventional ones after the first drawing.
    void storedColoursShowAfterLoading()
    {
        _store->setInt(QStringLiteral("channel_color_6"), 0xFF0000FF);
        SimpleStore::setString(QStringLiteral("channel_color_11"), QStringLiteral("ff00ff00"));
        Rig rig;
        QVERIFY(rig.start(kPageSize, false));
        QTRY_COMPARE(argb(rig.fader(6)->color()), argb(0xFF0000FF));
        QCOMPARE(argb(rig.fader(11)->color()), argb(0xFF00FF00));
        QCOMPARE(argb(rig.fader(7)->color()), argb(0xFFFF00FF));
    }

    // With the theme's style, "Reset to conventional colors" is a link whose first letter
    // lines up with the R badge under it.
    void resetLinkLinesUpWithTheRBadge()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.page->setStyleSheet(theme::styleSheet());
        DialogFrame *dialog = rig.longPressKnob(6);
        QVERIFY(dialog);
        auto *readouts = dialog->findChild<RgbReadout *>();
        auto *reset = dialog->findChild<QPushButton *>(QStringLiteral("resetToConventional"));
        QVERIFY(readouts && reset);
        QWidget *card = dialog->card();
        const QImage image = card->grab().toImage();
        const auto leftmost = [&](QWidget *part, QRgb colour) {
            const QRect area(part->mapTo(card, QPoint()), part->size());
            for (int x = area.left(); x <= area.right(); ++x)
                for (int y = area.top(); y <= area.bottom(); ++y) {
                    const QRgb p = image.pixel(x, y);
                    if (qAbs(qRed(p) - qRed(colour)) + qAbs(qGreen(p) - qGreen(colour)) + qAbs(qBlue(p) - qBlue(colour)) < 60)
                        return x;
                }
            return -1;
        };
        const int text = leftmost(reset, theme::kAccentLight);
        const int badge = leftmost(readouts, 0xFFE53935);
        QVERIFY(text >= 0 && badge >= 0);
        QVERIFY2(qAbs(text - badge) <= 2, qPrintable(QStringLiteral("text at %1, badge at %2").arg(text).arg(badge)));
        dialog->done(DialogFrame::kDismissed);
    }

    // Long press on the knob of channel 6 (stored blue), reset, OK: yellow is shown and stored.
    void dialogResetOnChannelSixStoresYellow()
    {
        _store->setInt(QStringLiteral("channel_color_6"), 0xFF0000FF);
        Rig rig;
        QVERIFY(rig.start());
        QTRY_COMPARE(argb(rig.fader(6)->color()), argb(0xFF0000FF));
        rig.drain();
        DialogFrame *dialog = rig.longPressKnob(6);
        QVERIFY(dialog);
        auto *picker = dialog->findChild<RgbDiskPicker *>(QStringLiteral("channelColorPicker"));
        auto *readouts = dialog->findChild<RgbReadout *>();
        auto *top = dialog->findChild<SwatchTile *>(QStringLiteral("pendingSwatchTop"));
        auto *bottom = dialog->findChild<SwatchTile *>(QStringLiteral("pendingSwatchReadouts"));
        auto *reset = dialog->findChild<QPushButton *>(QStringLiteral("resetToConventional"));
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("ok"));
        QVERIFY(picker && readouts && top && bottom && reset && ok);
        QCOMPARE(picker->diameter(), 240.0);
        QCOMPARE(reset->text(), QStringLiteral("Reset to conventional colors"));
        QCOMPARE(argb(top->color().value_or(0)), argb(0xFF0000FF));
        const hue_disk::Place marker = picker->marker();
        QCOMPARE(argb(picker->currentColor()), argb(0xFF0000FF));

        QTest::mouseClick(reset, Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        QCOMPARE(argb(top->color().value_or(0)), argb(0xFFFFFF00));
        QCOMPARE(argb(bottom->color().value_or(0)), argb(0xFFFFFF00));
        QCOMPARE((QStringList{readouts->valueText(0), readouts->valueText(1), readouts->valueText(2)}),
                 (QStringList{"255", "255", "0"}));
        // The marker stays where the user left it.
        QCOMPARE(picker->marker().hue, marker.hue);
        QCOMPARE(picker->marker().sat, marker.sat);
        // Nothing is stored before OK.
        QCOMPARE(_store->getInt(QStringLiteral("channel_color_6")).value_or(-1), qint64(0xFF0000FF));

        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!rig.dialog());
        QCOMPARE(argb(rig.fader(6)->color()), argb(0xFFFFFF00));
        QCOMPARE(argb(rig.page->state().colors()[5]), argb(0xFFFFFF00));
        QCOMPARE(_store->getInt(QStringLiteral("channel_color_6")).value_or(-1), qint64(0xFFFFFF00));
        // Colours are for the eye only: nothing went to the fixture.
        QCOMPARE(hexList(rig.drain()), QString());
    }

    // Cancel, Escape or a press outside the card: nothing changes, nothing is stored.
    void dialogClosedWithoutOkChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("escape") << "escape";
        QTest::newRow("press outside the card") << "outside";
    }
    void dialogClosedWithoutOkChangesNothing()
    {
        QFETCH(QString, how);
        Rig rig;
        QVERIFY(rig.start());
        DialogFrame *dialog = rig.longPressKnob(4);
        QVERIFY(dialog);
        auto *quick = dialog->findChild<QuickColorRow *>();
        QVERIFY(quick);
        QTest::mouseClick(quick->swatch(0), Qt::LeftButton);
        QCOMPARE(dialog->findChild<RgbReadout *>()->valueText(0), QStringLiteral("255"));
        QCOMPARE(dialog->findChild<RgbReadout *>()->valueText(2), QStringLiteral("0"));
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancel")), Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
        QTRY_VERIFY(!rig.dialog());
        QCOMPARE(argb(rig.fader(4)->color()), argb(0xFF0000FF));
        QVERIFY(!_store->contains(QStringLiteral("channel_color_4")));
        QVERIFY(!SimpleStore::getString(QStringLiteral("channel_color_4")));
    }

    // A touch on the disk makes the colour under it pending; OK stores it, as hex text in
    // the file when the platform store refuses the write.
    void pickerColourConfirmedGoesToTheFileWhenThePlatformFails()
    {
        _store->setFailOnWrite(true);
        Rig rig;
        QVERIFY(rig.start());
        DialogFrame *dialog = rig.longPressKnob(12);
        QVERIFY(dialog);
        auto *picker = dialog->findChild<RgbDiskPicker *>(QStringLiteral("channelColorPicker"));
        // Straight above the centre on the rim: red.
        const QPointF top = picker->contentRect().topLeft() + QPointF(picker->diameter() / 2, 1);
        QTest::mouseClick(picker, Qt::LeftButton, {}, top.toPoint());
        QCOMPARE(dialog->findChild<RgbReadout *>()->valueText(0), QStringLiteral("255"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
        QTRY_VERIFY(!rig.dialog());
        const QRgb chosen = rig.fader(12)->color();
        QVERIFY2(isRed(chosen), qPrintable(argb(chosen)));
        _store->setFailOnWrite(false);
        QVERIFY(!_store->contains(QStringLiteral("channel_color_12")));
        QCOMPARE(SimpleStore::getString(QStringLiteral("channel_color_12")).value_or(QString()),
                 QString::number(chosen, 16));
    }
};

QTEST_MAIN(TestChannelsPage)
#include "test_channels_page.moc"
