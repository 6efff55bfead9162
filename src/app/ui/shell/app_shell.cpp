#include "ui/shell/app_shell.h"

#include "controllers/pass_through_controller.h"
#include "live_input/live_input.h"
#include "live_input/live_input.h"
#include "services/locale_prefs.h"
#include "services/localization.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/shell/address_dialog.h"
#include "ui/shell/app_shell_style.h"
#include "ui/shell/bottom_navigation.h"
#include "ui/shell/link_away_line.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/live_input_banner.h"
#include "ui/shell/live_input_section.h"
#include "ui/shell/live_page_follower.h"
#include "ui/shell/page_scroller.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/status_strip.h"
#include "ui/shell/top_bar_button.h"
#include "ui/theme/accessibility.h"
#include "ui/widgets/focus_ring.h"
#include "ui/widgets/icon_font.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// "After the next frame": telemetry and palette drags notify in bursts (a drag 250 times
// a second); one redraw per frame is enough.
constexpr int kFrameMs = 16;
constexpr int kTopBarMarginLeft = 12;
constexpr int kTopBarMarginRight = 4;
constexpr int kAddressByteMask = 0xFF;
constexpr int kAddressHighShift = 8;

// Runs a page operation to its end; whatever it throws stops here, unseen.
QCoro::Task<> startIgnoringFailure(std::function<QCoro::Task<>()> call)
{
    if (!call)
        co_return;
    try {
        co_await call();
    } catch (...) {
    }
}

void callIgnoringFailure(const std::function<void()> &call)
{
    if (!call)
        return;
    try {
        call();
    } catch (...) {
    }
}

} // namespace

AppShell::AppShell(PassThroughController &controller, LocaleMode localeMode,
                   std::function<void(LocaleMode)> onLocaleChanged, QWidget *parent)
    : QWidget(parent), _controller(controller), _localeMode(localeMode),
      _onLocaleChanged(std::move(onLocaleChanged))
{
    setAutoFillBackground(true);
    setPalette(theme::palette());

    _frameTimer.setSingleShot(true);
    _frameTimer.setInterval(kFrameMs);
    connect(&_frameTimer, &QTimer::timeout, this, &AppShell::_afterFrame);

    auto *topBar = new QWidget(this);
    topBar->setFixedHeight(shell_style::kTopBarHeight);
    auto *topLayout = new QHBoxLayout(topBar);
    topLayout->setContentsMargins(kTopBarMarginLeft, 0, kTopBarMarginRight, 0);
    topLayout->setSpacing(0);
    _strip = new StatusStrip(_controller, topBar);
    connect(_strip, &StatusStrip::addressChipTapped, this, &AppShell::_showSetAddressDialog);
    connect(_strip, &StatusStrip::longPressed, this, &AppShell::_openConnectionSettings);
    _powerButton = new TopBarButton(IconFont::kPowerSettingsNew, topBar);
    connect(_powerButton, &TopBarButton::clicked, this, &AppShell::_onPowerPressed);
    _settingsButton = new TopBarButton(IconFont::kSettings, topBar);
    connect(_settingsButton, &TopBarButton::clicked, this, &AppShell::_openConnectionSettings);
    topLayout->addWidget(_strip, 1);
    topLayout->addWidget(_powerButton);
    topLayout->addWidget(_settingsButton);

    // The stack's index is the page's: a page not made yet holds its place with an empty
    // widget.
    _stack = new QStackedWidget;
    for (int index = 0; index < kPageCount; ++index)
        _stack->addWidget(new QWidget);
    colorPage();
    _stack->setCurrentIndex(_index);
    _body = new PageScroller(_stack, this);
    // The other pages come after the Color page's first frame.
    _colorPage->installEventFilter(this);

    // A playlist runs only on a Mode page that was made.
    _pageCalls.stopPlaylist = [this] {
        if (_modePage)
            _modePage->stopPlaylistPublic();
    };
    _pageCalls.sendColor = [this] { return colorPage()->sendCurrentValuesPublic(); };
    _pageCalls.sendMode = [this] { return modePage()->sendCurrentModePublic(); };
    _pageCalls.sendCustom = [this] { return customPage()->sendAllCustomColorsPublic(); };
    _pageCalls.sendChannels = [this] { return channelsPage()->sendAllChannelsPublic(); };

    QList<BottomNavigation::Item> items{{IconFont::kPalette, _titleForIndex(kColorPage)},
                                        {IconFont::kAcUnit, _titleForIndex(kModePage)},
                                        {IconFont::kEdit, _titleForIndex(kCustomPage)},
                                        {IconFont::kTune, _titleForIndex(kChannelsPage)}};
    _navigation = new BottomNavigation(std::move(items), this);
    _navigation->setCurrentIndex(_index);
    connect(_navigation, &BottomNavigation::itemTapped, this, &AppShell::selectPage);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    _linkAwayLine = new LinkAwayLine(_controller, this);
    layout->addWidget(_linkAwayLine);
    layout->addWidget(_body, 1);
    layout->addWidget(_navigation);

    installAccessibleRoles();
    _focusRing = new FocusRing(this);
    _addShortcuts();
    _retranslate();
    _redraw();
}

AppShell::~AppShell()
{
    if (_liveInput)
        qApp->removeEventFilter(this);
}

// Ctrl+1…4 switch pages as the navigation does; Ctrl+Q closes the window, which ends the
// application.
void AppShell::_addShortcuts()
{
    for (int index = 0; index < kPageCount; ++index) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + index)), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, index] { selectPage(index); });
    }
    auto *quit = new QShortcut(QKeySequence::Quit, this);
    if (quit->key().isEmpty())
        quit->setKey(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, [this] { window()->close(); });
}

SettingsSheet *AppShell::settingsSheet() const { return _settingsSheet; }

ColorTabsPage *AppShell::colorPage() { return _made(_colorPage, kColorPage); }
ModePage *AppShell::modePage() { return _made(_modePage, kModePage); }
CustomPage *AppShell::customPage() { return _made(_customPage, kCustomPage); }
ChannelsPage *AppShell::channelsPage() { return _made(_channelsPage, kChannelsPage); }

template <typename Page>
Page *AppShell::_made(Page *&page, int index)
{
    if (page)
        return page;
    page = new Page(_controller);
    QWidget *placeholder = _stack->widget(index);
    const bool shown = _stack->currentIndex() == index;
    _stack->insertWidget(index, page);
    _stack->removeWidget(placeholder);
    delete placeholder;
    if (shown)
        _stack->setCurrentIndex(index);
    return page;
}

QWidget *AppShell::_page(int index)
{
    switch (index) {
    case kColorPage: return colorPage();
    case kModePage: return modePage();
    case kCustomPage: return customPage();
    case kChannelsPage: return channelsPage();
    default: return nullptr;
    }
}

void AppShell::_makeNextPage()
{
    const QWidget *made[kPageCount] = {_colorPage, _modePage, _customPage, _channelsPage};
    for (int index = 0; index < kPageCount; ++index)
        if (!made[index]) {
            _page(index);
            QTimer::singleShot(0, this, &AppShell::_makeNextPage);
            return;
        }
}

void AppShell::setLocaleMode(LocaleMode mode)
{
    _localeMode = mode;
    if (_settingsSheet)
        _settingsSheet->setLocaleMode(mode);
}

QString AppShell::_titleForIndex(int index)
{
    switch (index) {
    case kColorPage: return QStringLiteral("tab.color");
    case kModePage: return QStringLiteral("tab.mode");
    case kCustomPage: return QStringLiteral("tab.custom");
    case kChannelsPage: return QStringLiteral("tab.channels");
    default: return QString();
    }
}

void AppShell::selectPage(int index)
{
    if (index == _index || index < 0 || index >= kPageCount)
        return;
    // The Mode page keeps its playlist only while it is the page shown.
    if (index != kModePage)
        callIgnoringFailure(_pageCalls.stopPlaylist);
    _controller.setActivePageIndex(index);
    _index = index;
    _page(index);
    _stack->setCurrentIndex(index);
    _navigation->setCurrentIndex(index);
    _sendPage(index);
}

bool AppShell::_pageMaySend() const
{
    // A live source's look stays until a control is touched; with the module away the
    // frames would only be kept for later, and a switch is no change the user made.
    return _controller.isConnected() && !(_liveInput && _liveInput->holdsTheLight());
}

void AppShell::_sendPage(int index)
{
    if (!_pageMaySend())
        return;
    // Started, not awaited: the page sends at its own pace while the switch is done.
    switch (index) {
    case kColorPage:
        startIgnoringFailure(_pageCalls.sendColor);
        break;
    case kModePage:
        startIgnoringFailure(_pageCalls.sendMode);
        break;
    case kCustomPage:
        // A palette frame still waiting for its 4 ms slot would overwrite the sequence.
        _controller.stopRgbBurst();
        startIgnoringFailure(_pageCalls.sendCustom);
        break;
    case kChannelsPage:
        _resendChannels();
        break;
    }
}

QCoro::Task<> AppShell::_resendChannels()
{
    co_await startIgnoringFailure(_pageCalls.sendChannels);
}

void AppShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_listening) {
        _listening = true;
        connect(&_controller, &PassThroughController::changed, this, &AppShell::_onUpdate);
        _controller.setActivePageIndex(_index);
    }
    // Notifications that came while hidden were not looked at.
    _afterFrame();
}

void AppShell::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void AppShell::_onUpdate()
{
    if (!isVisible() || _frameTimer.isActive())
        return;
    // With the power icon lit, a colour frame changes nothing the shell shows. A drag or a
    // followed desk writes one every few milliseconds: none of them wakes the shell again.
    if (_powerOn && _controller.statusVersion() == _shownStatusVersion) {
        _seenColorCommandMs = _controller.lastColorCommandMs();
        return;
    }
    _frameTimer.start();
}

void AppShell::_afterFrame()
{
    if (!isVisible())
        return;
    const qint64 lastColorCommandMs = _controller.lastColorCommandMs();
    if (lastColorCommandMs > _seenColorCommandMs) {
        // A colour reached the fixture, which lights up again whatever power said.
        _seenColorCommandMs = lastColorCommandMs;
        _powerOn = true;
    }
    _shownStatusVersion = _controller.statusVersion();
    _redraw();
}

void AppShell::_redraw()
{
    _strip->refresh();
    _powerButton->setGlyphColor(QColor(_powerOn ? shell_style::kPowerOn : shell_style::kPowerOff));
}

void AppShell::_onPowerPressed()
{
    _powerOn = !_powerOn;
    // The icon follows with the controller's notification.
    _controller.cmdPower(_powerOn);
}

void AppShell::_openConnectionSettings()
{
    if (_settingsSheet) {
        _settingsSheet->raise();
        return;
    }
    _settingsSheet = new SettingsSheet(
        _localeMode,
        [this](LocaleMode mode) {
            if (_onLocaleChanged)
                _onLocaleChanged(mode);
        },
        this);
    _settingsSheet->setController(&_controller);
    if (_liveInput)
        _settingsSheet->addSection(new LiveInputSection(*_liveInput, _settingsSheet));
    connect(_settingsSheet, &SettingsSheet::monitorRequested, this, &AppShell::openLinkMonitor);
    connect(_settingsSheet, &SettingsSheet::storedStateReplaced, this, &AppShell::_reloadStoredState);
    _settingsSheet->open();
}

// Every page shows what a backup put into the stores; the language follows at once.
void AppShell::_reloadStoredState()
{
    // A page not made yet reads the stores when it is.
    if (_modePage)
        _modePage->state().reloadStored();
    if (_customPage)
        _customPage->state().reloadStored();
    if (_channelsPage)
        _channelsPage->state().reloadStored();
    const LocaleMode mode = LocalePrefs::load().value_or(LocaleMode::Auto);
    if (mode != _localeMode && _onLocaleChanged)
        _onLocaleChanged(mode);
}

LinkMonitor *AppShell::linkMonitor() const { return _linkMonitor; }

void AppShell::openLinkMonitor()
{
    if (_linkMonitor) {
        _linkMonitor->raise();
        return;
    }
    // Created on opening and gone when closed: a closed monitor listens to nothing.
    _linkMonitor = new LinkMonitor(_controller, this);
    _linkMonitor->setLiveInput(_liveInput);
    _linkMonitor->open();
}

void AppShell::_showSetAddressDialog()
{
    auto *dialog = new AddressDialog(_controller.address(), this);
    connect(dialog, &AddressDialog::addressEntered, this, [this](int address) {
        _controller.cmdEncodePoints((address >> kAddressHighShift) & kAddressByteMask, address & kAddressByteMask);
    });
    dialog->open();
}

void AppShell::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    _settingsButton->setToolTip(texts.t(QStringLiteral("settings.language")));
    _settingsButton->setAccessibleName(texts.t(QStringLiteral("tooltip.settings")));
    _powerButton->setToolTip(texts.t(QStringLiteral("tooltip.power")));
    _powerButton->setAccessibleName(texts.t(QStringLiteral("tooltip.power")));
    _navigation->setAccessibleName(texts.t(QStringLiteral("a11y.navigation")));
}

void AppShell::setLiveInput(live_input::LiveInput *input)
{
    if (_liveInput || !input)
        return;
    _liveInput = input;
    _liveBanner = new LiveInputBanner(*input, this);
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, _liveBanner);
    new LivePageFollower(*input, *this, _controller.clock(), this);
    // A touch on a page's control takes the light back while the input follows or was lost.
    qApp->installEventFilter(this);
}

bool AppShell::_movesNoControl(const QKeyEvent &event)
{
    // A modifier held for a page shortcut, or focus moving on: nothing changes yet.
    switch (event.key()) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return event.modifiers().testFlag(Qt::ControlModifier) && event.key() >= Qt::Key_1
               && event.key() < int(Qt::Key_1) + int(kPageCount);
    }
}

bool AppShell::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint && watched == _colorPage && !_otherPagesDue) {
        _otherPagesDue = true;
        _colorPage->removeEventFilter(this);
        // After the frame that shows the page.
        QTimer::singleShot(0, this, &AppShell::_makeNextPage);
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin) && _liveInput
        && (_liveInput->state() == live_input::LiveInput::State::Following
            || _liveInput->state() == live_input::LiveInput::State::Lost)
        && !(type == QEvent::KeyPress && _movesNoControl(*static_cast<QKeyEvent *>(event)))) {
        // The pages' controls; the navigation only shows another page, and the banner and
        // dialogs are not pages.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == _body || _body->isAncestorOf(widget)))
            _liveInput->pageTouched();
    }
    return QWidget::eventFilter(watched, event);
}
