// The Mode page widget driven with real mouse and key events against a loopback module,
// checking the frames on the wire.
#define QTEST_QPA_MOUSE_HANDLING

#include "controllers/pass_through_controller.h"
#include "fake_module.h"
#include "manual_clock.h"
#include "memory_store.h"
#include "paint_log.h"
#include "services/key_value_store.h"
#include "services/localization.h"
#include "services/memory_key_value_store.h"
#include "services/protocol.h"
#include "services/simple_store.h"
#include "slider_gestures.h"
#include "mouse_gestures.h"
#include "test_link.h"
#include "throwaway_home.h"
#include "ui/pages/mode_page/auto_scroll_text.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_carousel.h"
#include "ui/pages/mode_page/mode_colors.h"
#include "ui/pages/mode_page/mode_geometry.h"
#include "ui/pages/mode_page/mode_icon_button.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/pages/mode_page/mode_selector.h"
#include "ui/pages/mode_page/preset_grid.h"
#include "ui/pages/mode_page/preset_tile.h"
#include "ui/shell/app_shell.h"
#include "ui/theme/theme.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/digits_field.h"
#include "ui/widgets/icon_font.h"
#include "ui/widgets/long_press_filter.h"
#include "ui/widgets/value_slider.h"

#include <QLabel>
#include <QPainter>
#include <QStaticText>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QCoro/QCoroTask>
#include <memory>

using namespace mode_page;

namespace {

using test_link::hexList;

constexpr int kFrameTimeoutMs = 5000;
constexpr int kSettleTimeoutMs = 5000;
constexpr int kRgbModeCode = 0x03;
constexpr int kSpeedCode = 0x02;
constexpr QSize kPageSize{380, 680};

QList<QByteArray> effectFrames(int code, int speed, int brightness)
{
    return {Protocol::rgbMode(code), Protocol::speed(speed), Protocol::brightness(brightness)};
}

struct Rig : test_link::PageRig<ModePage> {
    // On the controller's clock, or on clock when given.
    bool start(QSize size = kPageSize, Clock *clock = nullptr)
    {
        if (!clock)
            return PageRig::start(size);
        return PageRig::start(size, true, [clock](PassThroughController &c) { return std::make_unique<ModePage>(c, *clock); });
    }

    ModePageState &state() const { return page->state(); }

    bool settled() const { return !page->carouselMotion().isScrolling() && !state().pendingModeId(); }

    DialogFrame *dialog(const char *name) const { return page->window()->findChild<DialogFrame *>(QString::fromLatin1(name)); }
};

QPoint tileCentre(PresetGrid *grid, int slot)
{
    PresetTile *tile = grid->tile(slot);
    grid->ensureWidgetVisible(tile);
    return tile->geometry().center();
}

} // namespace

class TestModePage : public QObject {
    Q_OBJECT

    ThrowAwayHome _home;
    test_support::MemoryStore _store;

private slots:
    void initTestCase()
    {
        QVERIFY(_home.isValid());
        QVERIFY(IconFont::ensureLoaded());
    }
    void init()
    {
        QFile::remove(SimpleStore::filePath());
        _store.init();
    }
    void cleanup() { _store.cleanup(); }

    void firstShowSendsNothingAndShowsDefaults()
    {
        Rig rig;
        QVERIFY(rig.start());
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        QCOMPARE(rig.state().modeId(), 128);
        QCOMPARE(rig.part<ValueSlider>("brightnessSlider")->valueLabelText(), QStringLiteral("100%"));
        QCOMPARE(rig.part<ValueSlider>("speedSlider")->valueLabelText(), QStringLiteral("80%"));
        QCOMPARE(rig.part<DigitsField>("durationField")->text(), QStringLiteral("1"));
        QCOMPARE(rig.part<ModeIconButton>("playButton")->glyph(), IconFont::kPlayArrow);
        QCOMPARE(rig.part<ModeIconButton>("orderButton")->glyph(), IconFont::kRepeat);
        auto *grid = rig.part<PresetGrid>("presetGrid");
        QCOMPARE(grid->tile(8)->lines(), (QStringList{"Red Breath", "Mode 139", "S:80 B:100", "T:1s", "W:1"}));
        QVERIFY(!grid->tile(12)->preset());
        // Tint: the accent of Red (0xFFFFCDD2) on the sliders and the knob; dots at 35 %.
        QCOMPARE(rig.part<ValueSlider>("durationSlider")->accentColor(), QRgb(0xFFFFCDD2));
        QCOMPARE(rig.part<ModeSelector>("modeSelector")->activeColor(), QRgb(0xFFFFCDD2));
        QCOMPARE(qAlpha(rig.part<ModeSelector>("modeSelector")->dotColor()), qRound(255 * 0.35));
        // Only the cards in view are painted.
        auto *carousel = rig.part<ModeCarousel>("modeCarousel");
        QVERIFY(!carousel->paintedCards().isEmpty());
        QVERIFY2(carousel->paintedCards().size() <= 3, qPrintable(QString::number(carousel->paintedCards().size())));
    }

    // A mouse swipe sends one effect, the one the carousel comes to rest on: where the pointer
    // left it after a rest, or further on when it was flicked (speed measured on the page's clock).
    void carouselSwipeSendsOnlyWhereItRests_data()
    {
        QTest::addColumn<int>("moves");
        QTest::addColumn<double>("pages");
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("restMs");
        QTest::addColumn<int>("restingPage");
        QTest::newRow("slow, resting before the release") << 30 << 3.0 << 15 << 150 << 3;
        // 1 page in 60 ms: 16.7 pages/s, carried for 0.25 s.
        QTest::newRow("flicked") << 3 << 1.0 << 20 << 0 << 5;
    }
    void carouselSwipeSendsOnlyWhereItRests()
    {
        QFETCH(int, moves);
        QFETCH(double, pages);
        QFETCH(int, stepMs);
        QFETCH(int, restMs);
        QFETCH(int, restingPage);
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(kPageSize, &clock));
        rig.drain();
        auto *carousel = rig.part<ModeCarousel>("modeCarousel");
        const int y = carousel->height() / 2;
        const double travel = carousel->pageWidth() * pages;
        QTest::mousePress(carousel, Qt::LeftButton, {}, QPoint(360, y));
        for (int i = 1; i <= moves; ++i) {
            clock.advanceMs(stepMs);
            QTest::mouseMove(carousel, QPoint(360 - int(i * travel / moves), y));
        }
        clock.advanceMs(restMs);
        QTest::mouseRelease(carousel, Qt::LeftButton, {}, QPoint(360 - int(travel), y));
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(), kSettleTimeoutMs);
        QCOMPARE(rig.page->carouselMotion().page(), restingPage);
        QCOMPARE(rig.state().modeId(), 128 + restingPage);
        QCOMPARE(rig.drain(), effectFrames(128 + restingPage, 80, 100));
        // The carousel's position shrinks the neighbours.
        QCOMPARE(carousel->cardRect(restingPage).width() * 0.88, carousel->cardRect(restingPage + 1).width());
    }

    void cardClicks()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        auto *carousel = rig.part<ModeCarousel>("modeCarousel");
        // The selected card: sent at once, every time.
        QTest::mouseClick(carousel, Qt::LeftButton, {}, carousel->cardCentre(0).toPoint());
        QCOMPARE(rig.drain(), effectFrames(128, 80, 100));
        QTest::mouseClick(carousel, Qt::LeftButton, {}, carousel->cardCentre(0).toPoint());
        QCOMPARE(rig.drain(), effectFrames(128, 80, 100));
        // The neighbour peeking in at the right: the carousel moves there and sends it.
        const QPoint neighbour(carousel->width() - 2, carousel->height() / 2);
        QCOMPARE(carousel->cardAt(neighbour), 1);
        QTest::mouseClick(carousel, Qt::LeftButton, {}, neighbour);
        QTRY_VERIFY_WITH_TIMEOUT(rig.state().modeId() == 129 && rig.settled(), kSettleTimeoutMs);
        QCOMPARE(rig.drain(), effectFrames(129, 80, 100));
    }

    // The debounce runs on a hand-driven clock here: the scrub's jumps come within one
    // instant of it, so only the first goes out at once and the last follows 180 ms later.
    void selectorTapAndScrub()
    {
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(kPageSize, &clock));
        rig.drain();
        auto *selector = rig.part<ModeSelector>("modeSelector");
        const int y = selector->height() / 2;
        QTest::mouseClick(selector, Qt::LeftButton, {}, QPoint(int(selector->xOf(11)), y));
        QTRY_VERIFY_WITH_TIMEOUT(rig.state().modeId() == 139 && rig.settled(), kSettleTimeoutMs);
        QCOMPARE(selector->selectedIndex(), 11);
        QCOMPARE(rig.drain(), effectFrames(139, 80, 100));
        clock.advanceMs(180);

        mouse_gestures::drag(selector, QPoint(int(selector->xOf(20)), y), QPoint(int(selector->xOf(150)), y), 40);
        QCOMPARE(rig.state().lastScrubIndex(), std::optional<int>(150));
        QCOMPARE(rig.page->carouselMotion().page(), 150);
        const QList<QByteArray> during = rig.drain();
        QCOMPARE(during.size(), 3);
        const int code = model::catalogue()[150].code;
        // The first position the drag reached: an effect of the strip's early part.
        const int firstPosition = model::positionOfCode(quint8(during.first()[3]));
        QVERIFY2(quint8(during.first()[2]) == kRgbModeCode && firstPosition >= 20 && firstPosition < 60, qPrintable(hexList(during)));
        QCOMPARE(rig.state().pendingModeId(), std::optional<int>(code));
        clock.advanceMs(179);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        clock.advanceMs(1);
        QCOMPARE(rig.drain(), effectFrames(code, 80, 100));
        QCOMPARE(selector->selectedIndex(), 150);
        QCOMPARE(selector->activeColor(), activeColorForMode(code));
    }

    // A press held still on the strip counts as a tap once it has lasted 100 ms of the
    // page's clock, however long the machine takes to deliver the next event.
    void heldPressIsRecognisedOnThePageClock()
    {
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(kPageSize, &clock));
        auto *selector = rig.part<ModeSelector>("modeSelector");
        QSignalSpy selected(selector, &ModeSelector::selected);
        const QPoint at(int(selector->xOf(30)), selector->height() / 2);
        QTest::mousePress(selector, Qt::LeftButton, {}, at);
        clock.advanceMs(ModeSelector::kPressRecogniseMs - 1);
        QCoreApplication::processEvents();
        QCOMPARE(selected.size(), 0);
        clock.advanceMs(1);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.at(0).at(0).toInt(), 30);
        QTest::mouseRelease(selector, Qt::LeftButton, {}, at);
        QCOMPARE(selected.size(), 1);
    }

    void slidersSendAndTint()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        auto *slider = rig.part<ValueSlider>("brightnessSlider");
        const int y = slider->height() / 2;
        mouse_gestures::drag(slider, QPoint(int(slider->thumbX(100)), y), QPoint(int(slider->thumbX(40)), y));
        QCOMPARE(rig.state().brightness(), 40);
        QCOMPARE(slider->valueLabelText(), QStringLiteral("40%"));
        const QList<QByteArray> frames = rig.drain();
        QVERIFY2(!frames.isEmpty() && frames.last() == Protocol::brightness(40), qPrintable(hexList(frames)));
        for (const QByteArray &frame : frames)
            QCOMPARE(quint8(frame[2]), quint8(0x01));
        auto *speed = rig.part<ValueSlider>("speedSlider");
        QTest::mouseClick(speed, Qt::LeftButton, {}, QPoint(int(speed->thumbX(25)), speed->height() / 2));
        QCOMPARE(rig.drain(), QList<QByteArray>{Protocol::speed(25)});
    }

    void runTimeFieldAndSlider()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *field = rig.part<DigitsField>("durationField");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, "0");
        QCOMPARE(rig.state().durationSec(), 1);
        QCOMPARE(field->text(), QStringLiteral("0"));
        field->selectAll();
        QTest::keyClicks(field, "9999");
        QCOMPARE(field->text(), QStringLiteral("999"));
        QCOMPARE(rig.state().durationSec(), 180);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("180"));
        QCOMPARE(_store->getInt(model::Playlist::kDurationKey), std::optional<qint64>(180));
        auto *slider = rig.part<ValueSlider>("durationSlider");
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(slider->thumbX(60)), slider->height() / 2));
        QCOMPARE(rig.state().durationSec(), 60);
        QCOMPARE(field->text(), QStringLiteral("60"));
    }

    // A playlist step shows its effect at once, animations on: the carousel is already at
    // rest on it, its frame and the strip's knob are there, and the glow has moved, so a
    // step costs one repaint of each instead of a slide, a glide and two fades.
    void playlistStepIsShownAtOnce()
    {
        ManualClock clock;
        Rig rig;
        QVERIFY(rig.start(kPageSize, &clock));
        auto *grid = rig.part<PresetGrid>("presetGrid");
        auto *carousel = rig.part<ModeCarousel>("modeCarousel");
        auto *selector = rig.part<ModeSelector>("modeSelector");
        QVERIFY(rig.state().filledSlotCount() >= 2);
        rig.state().togglePlay();
        QVERIFY(rig.state().running());
        const int first = rig.state().playlistIndex();
        clock.advanceMs(rig.state().savedPresets()[size_t(first)]->durationSec * 1000);
        const int second = rig.state().playlistIndex();
        QVERIFY(second != first);
        const int position = model::positionOfCode(rig.state().savedPresets()[size_t(second)]->modeId);
        CarouselMotion &motion = rig.page->carouselMotion();
        QVERIFY(!motion.isScrolling());
        QCOMPARE(motion.position(), double(position));
        QCOMPARE(carousel->selectedIndex(), position);
        QCOMPARE(selector->knobLeft(), geometry::selector::knobLeft(position, selector->step(), selector->width()));
        QCOMPARE(grid->tile(second)->highlight(), 1.0);
        QCOMPARE(grid->tile(first)->highlight(), 0.0);
    }

    void presetTilesPlaylistAndHighlight()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *grid = rig.part<PresetGrid>("presetGrid");
        rig.state().tapSelector(15);
        QTRY_VERIFY_WITH_TIMEOUT(rig.state().modeId() == 143 && rig.settled(), kSettleTimeoutMs);
        // An empty tile stores the current effect; nothing is sent.
        rig.drain();
        QTest::mouseClick(grid->content(), Qt::LeftButton, {}, tileCentre(grid, 13));
        QVERIFY(grid->tile(13)->preset());
        QCOMPARE(grid->tile(13)->preset()->modeId, 143);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // A filled tile plays it.
        QTest::mouseClick(grid->content(), Qt::LeftButton, {}, tileCentre(grid, 0));
        QTRY_VERIFY_WITH_TIMEOUT(rig.settled(), kSettleTimeoutMs);
        QCOMPARE(rig.state().modeId(), 128);
        const QList<QByteArray> frames = rig.drain();
        QVERIFY2(frames.mid(0, 3) == effectFrames(128, 80, 100), qPrintable(hexList(frames)));
        // Play: the glyph turns to stop and the playing tile is highlighted.
        rig.page->setAnimated(false);
        QTest::mouseClick(rig.part<ModeIconButton>("playButton"), Qt::LeftButton);
        QVERIFY(rig.state().running());
        QCOMPARE(rig.part<ModeIconButton>("playButton")->glyph(), IconFont::kStop);
        QCOMPARE(grid->playingSlot(), rig.state().playlistIndex());
        QCOMPARE(grid->tile(rig.state().playlistIndex())->highlight(), 1.0);
        QTest::mouseClick(rig.part<ModeIconButton>("orderButton"), Qt::LeftButton);
        QCOMPARE(rig.part<ModeIconButton>("orderButton")->glyph(), IconFont::kShuffle);
        QVERIFY(rig.state().running());
        // A drag on the carousel stops it.
        auto *carousel = rig.part<ModeCarousel>("modeCarousel");
        mouse_gestures::drag(carousel, QPoint(300, 100), QPoint(200, 100));
        QVERIFY(!rig.state().running());
        QCOMPARE(rig.part<ModeIconButton>("playButton")->glyph(), IconFont::kPlayArrow);
        QCOMPARE(grid->playingSlot(), -1);
    }

    void longPressEditsWeight()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *grid = rig.part<PresetGrid>("presetGrid");
        const QPoint at = tileCentre(grid, 2);
        QTest::mousePress(grid->content(), Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dialog("presetOptionsDialog"), 3000);
        QTest::mouseRelease(grid->content(), Qt::LeftButton, {}, at);
        DialogFrame *dialog = rig.dialog("presetOptionsDialog");
        auto *slider = dialog->findChild<ValueSlider *>("presetWeightSlider");
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(slider->thumbX(7)), slider->height() / 2));
        QCOMPARE(dialog->findChild<QLabel *>("presetWeightValue")->text(), QStringLiteral("7"));
        QTest::mouseClick(dialog->buttons().at(2), Qt::LeftButton);  // save
        QTRY_COMPARE(rig.state().savedPresets()[2]->weight, 7);
        QCOMPARE(grid->tile(2)->lines().last(), QStringLiteral("W:7"));
        QVERIFY(_store->getString(model::PresetStore::kKey)->contains(QStringLiteral(R"("weight":7)")));
        // The release that ended the long press was no tap: nothing was stored or played.
        QVERIFY(!rig.state().running());
        QTRY_VERIFY(!rig.dialog("presetOptionsDialog"));
        // Delete.
        QTest::mousePress(grid->content(), Qt::LeftButton, {}, at);
        QTRY_VERIFY_WITH_TIMEOUT(rig.dialog("presetOptionsDialog"), 3000);
        QTest::mouseRelease(grid->content(), Qt::LeftButton, {}, at);
        QTest::mouseClick(rig.dialog("presetOptionsDialog")->buttons().at(0), Qt::LeftButton);
        QTRY_VERIFY(!rig.state().savedPresets()[2]);
    }

    // Held on an empty tile until the long press is recognised: nothing opens, and the
    // release is no tap, so nothing is stored or sent.
    void longPressOnAnEmptyTileDoesNothing()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *grid = rig.part<PresetGrid>("presetGrid");
        QVERIFY(!grid->tile(20)->preset());
        rig.drain();
        const std::optional<QString> storedBefore = _store->getString(model::PresetStore::kKey);
        auto *longPress = grid->content()->findChild<LongPressFilter *>();
        QVERIFY(longPress);
        QSignalSpy recognised(longPress, &LongPressFilter::longPressed);
        const QPoint at = tileCentre(grid, 20);
        QTest::mousePress(grid->content(), Qt::LeftButton, {}, at);
        QVERIFY(recognised.wait(kFrameTimeoutMs));
        QTest::mouseRelease(grid->content(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QVERIFY(!rig.dialog("presetOptionsDialog"));
        QVERIFY(!rig.state().savedPresets()[20]);
        QVERIFY(!grid->tile(20)->preset());
        QCOMPARE(_store->getString(model::PresetStore::kKey), storedBefore);
        QCOMPARE(rig.drain(), QList<QByteArray>{});
        // A plain click on it still stores the current effect.
        QTest::mouseClick(grid->content(), Qt::LeftButton, {}, at);
        QVERIFY(rig.state().savedPresets()[20]);
    }

    // A slider sends when its value changes: dragging its thumb on past the end of the track
    // sends the end value once (none when it is there already), and a click on the thumb
    // where it stands sends nothing.
    void slidersSendOnlyChanges_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<bool>("toMaximum");
        QTest::newRow("speed to the right") << "speedSlider" << true;
        QTest::newRow("speed to the left") << "speedSlider" << false;
        QTest::newRow("brightness to the left") << "brightnessSlider" << false;
        QTest::newRow("brightness, already at the right") << "brightnessSlider" << true;
    }
    void slidersSendOnlyChanges()
    {
        QFETCH(QString, slider);
        QFETCH(bool, toMaximum);
        Rig rig;
        QVERIFY(rig.start());
        rig.drain();
        auto *control = rig.page->findChild<ValueSlider *>(slider);
        QVERIFY(control);
        const bool speed = slider == QLatin1String("speedSlider");
        const int endValue = int(toMaximum ? control->maximum() : control->minimum());
        const QByteArray endFrame = speed ? Protocol::speed(endValue) : Protocol::brightness(endValue);
        const bool atEnd = control->value() == endValue;

        slider_gestures::dragThumbBeyondEnd(control, toMaximum);
        QCOMPARE(control->value(), double(endValue));
        const QList<QByteArray> dragged = rig.drain();
        QVERIFY2(dragged.count(endFrame) == (atEnd ? 0 : 1), qPrintable(hexList(dragged)));
        QVERIFY2(atEnd || dragged.last() == endFrame, qPrintable(hexList(dragged)));
        for (qsizetype i = 0; i < dragged.size(); ++i) {
            QCOMPARE(int(quint8(dragged[i][2])), speed ? kSpeedCode : 0x01);
            QVERIFY2(i == 0 || dragged[i] != dragged[i - 1], qPrintable(hexList(dragged)));
        }

        // Once more from the end, outwards: the value stays, nothing goes out.
        slider_gestures::dragThumbBeyondEnd(control, toMaximum, 12);
        QCOMPARE(rig.drain(), QList<QByteArray>{});

        // Clicks on the thumb, on and a little off its centre.
        for (const int offset : {0, -4, 4})
            slider_gestures::clickThumb(control, offset);
        QCOMPARE(control->value(), double(endValue));
        QCOMPARE(rig.drain(), QList<QByteArray>{});
    }

    // A hand-edited preset with numbers far out of range shows them limited to their ranges.
    void outOfRangeStoredPresetShowsLimitedValues()
    {
        _store->setString(model::PresetStore::kKey,
                          QStringLiteral(R"([{"modeId":139,"speed":1e308,"brightness":-1e308,"durationSec":1e308,)"
                                         R"("colorA":4294901760,"colorB":4278190335,"weight":1e308}])"));
        Rig rig;
        QVERIFY(rig.start());
        auto *grid = rig.part<PresetGrid>("presetGrid");
        QCOMPARE(grid->tile(0)->lines(), (QStringList{"Red Breath", "Mode 139", "S:100 B:0", "T:3m", "W:10"}));
    }

    // A tile's short details and its spoken description in the user's language; the widest
    // value of each (speed 100, brightness 100, 2m59s, weight 10) still fits on the tile.
    void presetTileDetailsInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("zh") << "zh" << QStringList{QString::fromUtf8("速:100 亮:100"), QString::fromUtf8("时:2分59秒"), QString::fromUtf8("权:10")}
                            << QString::fromUtf8("速度 100, 亮度 100, 运行时间 2分59秒, 权重 10");
        QTest::newRow("en") << "en" << QStringList{"S:100 B:100", "T:2m59s", "W:10"}
                            << "Speed 100, Brightness 100, Run Time 2m59s, Weight 10";
        QTest::newRow("es") << "es" << QStringList{"V:100 B:100", "D:2min59s", "P:10"}
                            << QString::fromUtf8("Velocidad 100, Brillo 100, Duración 2min59s, Peso 10");
        QTest::newRow("ja") << "ja" << QStringList{QString::fromUtf8("速:100 明:100"), QString::fromUtf8("時:2分59秒"), QString::fromUtf8("重:10")}
                            << QString::fromUtf8("速度 100, 明るさ 100, 実行時間 2分59秒, 重み 10");
    }
    void presetTileDetailsInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, details);
        QFETCH(QString, spoken);
        _store->setString(model::PresetStore::kKey,
                          QStringLiteral(R"([{"modeId":139,"speed":100,"brightness":100,"durationSec":179,)"
                                         R"("colorA":4294901760,"colorB":4278190335,"weight":10}])"));
        Rig rig;
        QVERIFY(rig.start());
        AppLocalizations::setScope(rig.page.get(), language);
        PresetTile *tile = rig.part<PresetGrid>("presetGrid")->tile(0);
        QTRY_COMPARE(tile->lines().mid(2), details);
        QVERIFY2(tile->accessibleDescription().endsWith(spoken), qPrintable(tile->accessibleDescription()));
        const QFontMetricsF metrics(theme::font(theme::kCaptionPx));
        for (const QString &line : details)
            QVERIFY2(metrics.horizontalAdvance(line) <= tile->width() - 12, qPrintable(line));
    }

    // The confirmation speaks the user's language; in Chinese it keeps its fixed texts.
    void clearAllConfirmation_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cancel");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message"); // names the 12 slots in use, not all 50
        QTest::newRow("zh") << "zh" << QString::fromUtf8("清空所有预设") << QString::fromUtf8("取消") << QString::fromUtf8("清空")
                            << QString::fromUtf8("此操作不可撤销。确认清空全部 12 个预设？");
        QTest::newRow("en") << "en" << "Clear all presets" << "Cancel" << "Clear all"
                            << "This cannot be undone. Clear all 12 preset slots?";
        QTest::newRow("es") << "es" << "Borrar todos los presets" << "Cancelar" << "Borrar todo"
                            << QString::fromUtf8("No se puede deshacer. ¿Borrar las 12 posiciones de presets?");
        QTest::newRow("ja") << "ja" << QString::fromUtf8("すべてのプリセットを消去") << QString::fromUtf8("キャンセル")
                            << QString::fromUtf8("すべて消去") << QString::fromUtf8("元に戻せません。12 個のプリセット枠をすべて消去しますか？");
    }
    void clearAllConfirmation()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, cancel);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        Rig rig;
        QVERIFY(rig.start());
        AppLocalizations::setScope(rig.page.get(), language);
        QTest::mouseClick(rig.part<ModeIconButton>("clearAllButton"), Qt::LeftButton);
        QTRY_VERIFY(rig.dialog("clearAllDialog"));
        DialogFrame *dialog = rig.dialog("clearAllDialog");
        QVERIFY(dialog->findChildren<QLabel *>().size() >= 2);
        QStringList labels;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(title), qPrintable(labels.join("|")));
        QVERIFY2(labels.contains(message), qPrintable(labels.join("|")));
        QCOMPARE(dialog->buttons().at(0)->text(), cancel);
        QCOMPARE(dialog->buttons().at(1)->text(), confirm);
        // Cancel keeps everything; confirm clears and stores 50 nulls.
        QTest::mouseClick(dialog->buttons().at(0), Qt::LeftButton);
        QTRY_VERIFY(!rig.dialog("clearAllDialog"));
        QCOMPARE(rig.state().filledSlotCount(), 12);
        QTest::mouseClick(rig.part<ModeIconButton>("clearAllButton"), Qt::LeftButton);
        QTRY_VERIFY(rig.dialog("clearAllDialog"));
        QTest::mouseClick(rig.dialog("clearAllDialog")->buttons().at(1), Qt::LeftButton);
        QTRY_COMPARE(rig.state().filledSlotCount(), 0);
        QCOMPARE(*_store->getString(model::PresetStore::kKey), QStringLiteral("[") + QStringList(50, "null").join(",") + "]");
        // Nothing is left to clear: the button is no longer offered (a disabled widget takes no tap or Tab).
        QVERIFY(!rig.part<ModeIconButton>("clearAllButton")->isEnabled());
    }

    void gridColumnsFollowWidthAndOrientation_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait 380x680") << QSize(380, 680);
        QTest::newRow("landscape 760x500") << QSize(760, 500);
        QTest::newRow("landscape 1100x600") << QSize(1100, 600);
    }
    void gridColumnsFollowWidthAndOrientation()
    {
        QFETCH(QSize, size);
        Rig rig;
        QVERIFY(rig.start(size));
        auto *grid = rig.part<PresetGrid>("presetGrid");
        const int width = grid->viewport()->width();
        const int columns = geometry::grid::columns(width, size.width() > size.height());
        QCOMPARE(grid->columns(), columns);
        const QRect tile = grid->tile(0)->geometry();
        QVERIFY2(qAbs(double(tile.width()) / tile.height() - geometry::grid::aspect(columns)) < 0.02,
                 qPrintable(QStringLiteral("%1x%2").arg(tile.width()).arg(tile.height())));
        QCOMPARE(grid->tile(1)->geometry().left() - tile.right() - 1, geometry::grid::kSpacing);
    }

    // A tile keeps its drawn face between repaints; every change must still show: after
    // each one it looks exactly like a tile made afresh in that state.
    void presetTileShowsEachChange()
    {
        const model::ModePreset first{1, 40, 200, 30, 0xFFFF0000, 0xFF0000FF, 2};
        const model::ModePreset second{5, 90, 120, 75, 0xFF00FF00, 0xFFFFFF00, 7};
        auto fresh = [](const std::optional<model::ModePreset> &preset, double highlight, int width) {
            PresetTile tile(0);
            tile.resize(width, 120);
            tile.setPreset(preset);
            tile.setHighlight(highlight);
            return tile.grab().toImage();
        };
        // Shown, as in the grid: a hidden widget is laid out afresh for every picture taken.
        PresetTile tile(0);
        tile.resize(110, 120);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        const QImage empty = tile.grab().toImage();
        QCOMPARE(empty, fresh(std::nullopt, 0, 110));
        tile.setPreset(first);
        QCOMPARE(tile.grab().toImage(), fresh(first, 0, 110));
        tile.setPreset(second);
        QCOMPARE(tile.grab().toImage(), fresh(second, 0, 110));
        tile.setHighlight(0.5);
        QCOMPARE(tile.grab().toImage(), fresh(second, 0.5, 110));
        tile.resize(130, 120);
        QCOMPARE(tile.grab().toImage(), fresh(second, 0.5, 130));
        tile.resize(110, 120);
        tile.setHighlight(0);
        tile.setPreset(std::nullopt);
        QCOMPARE(tile.grab().toImage(), empty);
    }

    void overflowingLabelSweeps()
    {
        AutoScrollText label;
        label.setText(QStringLiteral("A rather long effect name that cannot fit"));
        label.resize(60, 20);
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_VERIFY(label.isSweeping());
        QCOMPARE(label.sweepDurationMs(), geometry::sweep::durationMs(label.overflow()));
        QTRY_VERIFY(label.offset() > 0);
        // Hidden, it waits rather than moving unseen; shown again, it goes on.
        // A shown twin sweeps on meanwhile: by the time it has moved, so would the hidden one.
        AutoScrollText twin;
        twin.setText(label.text());
        twin.resize(label.size());
        twin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&twin));
        label.hide();
        QVERIFY(label.isSweepPaused());
        const double hiddenAt = label.offset();
        QTRY_VERIFY(twin.offset() > 0);
        const double twinAt = twin.offset();
        QTRY_VERIFY(twin.offset() != twinAt);
        QCOMPARE(label.offset(), hiddenAt);
        label.show();
        QVERIFY(!label.isSweepPaused());
        QTRY_VERIFY(label.offset() != hiddenAt);
        // Wide enough: it stops and shows the text centred.
        label.resize(int(label.overflow()) + 70, 20);
        QVERIFY(!label.isSweeping());
        QCOMPARE(label.offset(), 0.0);
    }

    // At 20 px/s the label repaints at most once per pixel it moves, and only its own
    // rectangle: not at the screen's frame rate, and not its parent around it.
    void overflowingLabelRepaintsOncePerPixel()
    {
        QWidget window;
        window.resize(200, 60);
        auto *label = new AutoScrollText(&window);
        label->setText(QStringLiteral("A rather long effect name that cannot fit"));
        label->setGeometry(30, 20, 60, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(label->isSweeping());
        QTRY_VERIFY(label->offset() >= 1);
        PaintLog labelPaints, windowPaints;
        label->installEventFilter(&labelPaints);
        window.installEventFilter(&windowPaints);
        const double from = label->offset();
        constexpr double kPixels = 10;
        // Within one sweep one way: the offset only grows.
        QVERIFY(label->overflow() > from + kPixels);
        QTRY_VERIFY_WITH_TIMEOUT(label->offset() >= from + kPixels, kSettleTimeoutMs);
        const double moved = label->offset() - from;
        QVERIFY2(labelPaints.rects.size() <= moved + 1,
                 qPrintable(QStringLiteral("%1 repaints for %2 px").arg(labelPaints.rects.size()).arg(moved)));
        for (const QRect &rect : std::as_const(labelPaints.rects))
            QVERIFY(label->rect().contains(rect));
        for (const QRect &rect : std::as_const(windowPaints.rects))
            QVERIFY2(label->geometry().contains(rect), "the window repainted outside the label");
    }

    // A title cut by the tile's edge says so: an ellipsis stands at the cut end, whole, where
    // a sliced letter would be; a title that fits has none.
    void cutTitleShowsAnEllipsis()
    {
        QWidget window;
        window.resize(200, 60);
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        window.setAutoFillBackground(true);
        auto *label = new AutoScrollText(&window);
        const QFont font = theme::font(theme::kBodyPx, QFont::DemiBold);
        label->setTextFont(font);
        label->setTextColor(Qt::white);
        label->setText(QStringLiteral("RGB Color Change"));
        // A tile's title at the narrowest window.
        label->setGeometry(20, 20, 64, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(label->overflow() > 0);
        QVERIFY(label->isCutAtEnd());
        const QImage shot = window.grab(label->geometry()).toImage();
        QVERIFY(label->isCutAtEnd());

        // The ellipsis as it would stand alone at the right end.
        QStaticText dots(QStringLiteral("\u2026"));
        dots.prepare(QTransform(), font);
        QImage expected(shot.size(), shot.format());
        expected.setDevicePixelRatio(shot.devicePixelRatio());
        expected.fill(Qt::black);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawStaticText(QPointF(label->width() - dots.size().width(), (label->height() - dots.size().height()) / 2), dots);
        }
        const double dpr = shot.devicePixelRatio();
        const int from = int(std::ceil((label->width() - dots.size().width()) * dpr)) + 1;
        int lit = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = from; x < shot.width(); ++x) {
                const int seen = qGray(shot.pixel(x, y));
                QVERIFY2(qAbs(seen - qGray(expected.pixel(x, y))) <= 40,
                         qPrintable(QStringLiteral("at %1,%2: %3 where the ellipsis has %4").arg(x).arg(y).arg(seen).arg(qGray(expected.pixel(x, y)))));
                lit += seen > 128;
            }
        QVERIFY(lit > 0);

        // Wide enough: the whole title, no ellipsis.
        label->setGeometry(20, 20, int(label->overflow()) + 70, 20);
        QVERIFY(!label->isCutAtEnd() && !label->isCutAtStart());
    }

    // Leaving the page through the shell stops the playlist; coming back sends the effect.
    void shellPageSwitchStopsPlaylist()
    {
        FakeModule module;
        QVERIFY(module.listen());
        auto controller = test_link::linkedController(module);
        QVERIFY(controller);
        AppShell shell(*controller, LocaleMode::En, [](LocaleMode) {});
        shell.resize(380, 800);
        shell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell));
        shell.selectPage(1);
        auto *page = shell.findChild<ModePage *>();
        QVERIFY(page);
        QTRY_VERIFY(!module.framesWithCode(kRgbModeCode).isEmpty());
        page->state().togglePlay();
        QVERIFY(page->state().running());
        const qsizetype speedFrames = module.framesWithCode(kSpeedCode).size();
        shell.selectPage(2);
        QVERIFY(!page->state().running());
        // The Custom page's send of its program ends with speed; let it finish before the
        // shell goes, so no send is left waiting on a pause.
        QTRY_VERIFY_WITH_TIMEOUT(module.framesWithCode(kSpeedCode).size() > speedFrames, 10000);
    }

    // "Run Time" reads at the size of "Brightness" and "Speed".
    void rowLabelsShareOneSize()
    {
        Rig rig;
        QVERIFY(rig.start());
        const int brightness = rig.part<QLabel>("brightnessText")->font().pixelSize();
        QVERIFY(brightness > 0);
        QCOMPARE(rig.part<QLabel>("speedText")->font().pixelSize(), brightness);
        QCOMPARE(rig.part<QLabel>("runTimeText")->font().pixelSize(), brightness);
    }

    // The playing tile's glow has room inside the grid on every side, so nothing cuts it
    // flat, and the tiles still line up with the controls above.
    void glowHasRoomAtTheGridsEdges()
    {
        Rig rig;
        QVERIFY(rig.start());
        auto *grid = rig.part<PresetGrid>("presetGrid");
        QVERIFY(grid);
        const QRect content = grid->content()->rect();
        for (int slot = 0; slot < model::kPresetSlotCount; ++slot) {
            const QRect tile = grid->tile(slot)->geometry();
            QVERIFY2(content.adjusted(PresetGrid::kGlowRoom, PresetGrid::kGlowRoom, -PresetGrid::kGlowRoom,
                                      -PresetGrid::kGlowRoom)
                         .contains(tile),
                     qPrintable(QString::number(slot)));
        }
        const int tilesLeft = grid->tile(0)->mapTo(rig.page.get(), QPoint()).x();
        QCOMPARE(tilesLeft, rig.part<QLabel>("brightnessText")->mapTo(rig.page.get(), QPoint()).x());
    }
};

QTEST_MAIN(TestModePage)
#include "test_mode_page.moc"
