#include "ui/shell/app_shell.h"

#include "controllers/fixture_rig.h"
#include "controllers/pass_through_controller.h"
#include "live_input/live_input.h"
#include "osc/osc_server.h"
#include "services/locale_prefs.h"
#include "services/protocol.h"
#include "services/localization.h"
#include "ui/pages/channels_page/channels_page.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/pages/custom_page/custom_page.h"
#include "ui/pages/custom_page/custom_page_state.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page.h"
#include "ui/pages/mode_page/mode_page_state.h"
#include "ui/pages/app_page.h"
#include "ui/shell/address_dialog.h"
#include "ui/shell/after_first_paint.h"
#include "ui/shell/app_shell_style.h"
#include "ui/shell/bottom_navigation.h"
#include "ui/shell/fixtures_section.h"
#include "ui/shell/link_away_line.h"
#include "ui/shell/link_monitor/link_monitor.h"
#include "ui/shell/live_input_banner.h"
#include "ui/shell/live_input_section.h"
#include "ui/shell/live_page_follower.h"
#include "ui/shell/osc_page_controls.h"
#include "ui/shell/osc_page_feedback.h"
#include "ui/shell/osc_section.h"
#include "ui/shell/page_scroller.h"
#include "ui/shell/page_touch_watcher.h"
#include "ui/shell/settings_sheet.h"
#include "ui/shell/status_strip.h"
#include "ui/shell/target_list_dialog.h"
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
#include <memory>
#include <optional>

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

// The pages in navigation order: the label of each, its icon, and how it is made.
struct PageEntry {
    const char *titleKey;
    char16_t icon;
    QWidget *(*make)(PassThroughController &controller);
};

template <typename Page>
QWidget *makePage(PassThroughController &controller)
{
    return new Page(controller);
}

const std::array<PageEntry, AppShell::kPageCount> kPages{{
    {"tab.color", IconFont::kPalette, &makePage<ColorTabsPage>},
    {"tab.mode", IconFont::kAcUnit, &makePage<ModePage>},
    {"tab.custom", IconFont::kEdit, &makePage<CustomPage>},
    {"tab.channels", IconFont::kTune, &makePage<ChannelsPage>},
}};

AppPage *appPage(QWidget *page) { return dynamic_cast<AppPage *>(page); }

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
    _page(_index);
    _stack->setCurrentIndex(_index);
    _body = new PageScroller(_stack, this);
    // The other pages come after the first page's first frame.
    new AfterFirstPaint(*_pages[size_t(_index)], [this] { _makeNextPage(); });

    // A page not made yet is neither shown nor has anything to send.
    _pageCalls.setShown = [this](int index, bool shown) {
        if (AppPage *page = appPage(_pages[size_t(index)]))
            page->setShown(shown);
    };
    _pageCalls.send = [this](int index) -> QCoro::Task<> {
        if (AppPage *page = appPage(_page(index)))
            co_await page->sendShownState();
    };

    QList<BottomNavigation::Item> items;
    for (const PageEntry &page : kPages)
        items.append({page.icon, QString::fromLatin1(page.titleKey)});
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
    if (_osc && _oscControls)
        _osc->dispatch().removeTarget(osc::Dispatch::kRoot);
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

ColorTabsPage *AppShell::colorPage() { return static_cast<ColorTabsPage *>(_page(kColorPage)); }
ModePage *AppShell::modePage() { return static_cast<ModePage *>(_page(kModePage)); }
CustomPage *AppShell::customPage() { return static_cast<CustomPage *>(_page(kCustomPage)); }
ChannelsPage *AppShell::channelsPage() { return static_cast<ChannelsPage *>(_page(kChannelsPage)); }

QWidget *AppShell::_page(int index)
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    QWidget *&page = _pages[size_t(index)];
    if (page)
        return page;
    page = kPages[size_t(index)].make(_controller);
    QWidget *placeholder = _stack->widget(index);
    const bool shown = _stack->currentIndex() == index;
    _stack->insertWidget(index, page);
    _stack->removeWidget(placeholder);
    delete placeholder;
    if (shown)
        _stack->setCurrentIndex(index);
    else if (AppPage *made = appPage(page))
        made->setShown(false);
    return page;
}

void AppShell::_makeNextPage()
{
    for (int index = 0; index < kPageCount; ++index)
        if (!_pages[size_t(index)]) {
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

void AppShell::selectPage(int index)
{
    if (_switchTo(index))
        _sendPage(index);
}

void AppShell::showPageFor(int index)
{
    _switchTo(index);
}

bool AppShell::_switchTo(int index)
{
    if (index == _index || index < 0 || index >= kPageCount)
        return false;
    callIgnoringFailure([this, from = _index] { _pageCalls.setShown(from, false); });
    _index = index;
    _page(index);
    _stack->setCurrentIndex(index);
    _navigation->setCurrentIndex(index);
    callIgnoringFailure([this, index] { _pageCalls.setShown(index, true); });
    emit currentIndexChanged(index);
    return true;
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
    startIgnoringFailure([this, index] { return _pageCalls.send(index); });
}

void AppShell::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_listening) {
        _listening = true;
        connect(&_controller, &PassThroughController::changed, this, &AppShell::_onUpdate);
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
        if (!_powerOn) {
            _powerOn = true;
            emit powerChanged(true);
        }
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
    setPower(!_powerOn);
}

void AppShell::setPower(bool on)
{
    const bool changed = on != _powerOn;
    _powerOn = on;
    // The icon follows with the controller's notification.
    _controller.cmdPower(_powerOn);
    if (changed)
        emit powerChanged(on);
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
    _settingsSheet->setRig(_rig);
    _settingsSheet->setController(&_controller);
    if (_rig)
        _settingsSheet->addSection(new FixturesSection(*_rig, _settingsSheet));
    if (_liveInput) {
        auto *live = new LiveInputSection(*_liveInput, _settingsSheet);
        if (_rig)
            live->setRig(_rig);
        _settingsSheet->addSection(live);
    }
    if (_osc)
        _settingsSheet->addSection(new OscSection(*_osc, _settingsSheet));
    connect(_settingsSheet, &SettingsSheet::monitorRequested, this, &AppShell::openLinkMonitor);
    connect(_settingsSheet, &SettingsSheet::storedStateReplaced, this, &AppShell::_reloadStoredState);
    _settingsSheet->open();
}

// Every page shows what a backup put into the stores; the language follows at once.
void AppShell::_reloadStoredState()
{
    // A page not made yet reads the stores when it is.
    for (QWidget *page : _pages)
        if (AppPage *made = appPage(page))
            made->reloadStored();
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
    if (_rig)
        _linkMonitor->setRig(_rig);
    _linkMonitor->setLiveInput(_liveInput);
    _linkMonitor->setOsc(_osc);
    _linkMonitor->open();
}

void AppShell::setRig(FixtureRig *rig)
{
    if (_rig || !rig)
        return;
    _rig = rig;
    _strip->setRig(rig);
    connect(_strip, &StatusStrip::targetChipTapped, this, &AppShell::openTargetList);
}

TargetListDialog *AppShell::targetList() const
{
    return _targetList && _targetList->isOpen() ? _targetList.data() : nullptr;
}

void AppShell::openTargetList()
{
    if (!_rig || (_targetList && _targetList->isOpen()))
        return;
    _targetList = new TargetListDialog(*_rig, TargetListDialog::Purpose::ChooseTarget, this);
    auto address = std::make_shared<std::optional<QString>>();
    connect(_targetList, &TargetListDialog::addressRequested, this,
            [address](const QString &fixture) { *address = fixture; });
    // Once the list has closed and given the focus back: the fixture of the row in view, or
    // the question which one.
    connect(_targetList, &DialogFrame::finished, this, [this, address] {
        if (!*address)
            return;
        if ((*address)->isEmpty())
            _askFixtureForAddress();
        else
            _showAddressDialogFor(**address);
    });
    _targetList->open();
}

void AppShell::_showAddressDialogFor(const QString &fixture)
{
    FixtureLink *link = _rig ? _rig->link(fixture) : nullptr;
    if (!link)
        return;
    auto *dialog = new AddressDialog(link->address(), this);
    dialog->setObjectName(QStringLiteral("addressDialogFor:") + fixture);
    connect(dialog, &AddressDialog::addressEntered, this, [this, fixture](int address) {
        // Through that fixture's own gate, whatever the target: an address is one module's.
        if (FixtureLink *chosen = _rig ? _rig->link(fixture) : nullptr)
            chosen->send(Protocol::encodePoints((address >> kAddressHighShift) & kAddressByteMask,
                                                address & kAddressByteMask),
                         LinkCommand::of(QStringLiteral("encodePoints")));
    });
    dialog->open();
}

void AppShell::_showSetAddressDialog()
{
    if (_rig && _strip->showsSeveral()) {
        _askFixtureForAddress();
        return;
    }
    auto *dialog = new AddressDialog(_controller.address(), this);
    connect(dialog, &AddressDialog::addressEntered, this, [this](int address) {
        _controller.cmdEncodePoints((address >> kAddressHighShift) & kAddressByteMask, address & kAddressByteMask);
    });
    dialog->open();
}

void AppShell::_askFixtureForAddress()
{
    if (!_rig || (_targetList && _targetList->isOpen()))
        return;
    // A group or All: which fixture's address first.
    _targetList = new TargetListDialog(*_rig, TargetListDialog::Purpose::ChooseFixture, this);
    auto chosen = std::make_shared<QString>();
    connect(_targetList, &TargetListDialog::fixtureChosen, this, [chosen](const QString &name) { *chosen = name; });
    // Opened once the list has closed and given the focus back.
    connect(_targetList, &DialogFrame::finished, this, [this, chosen] {
        if (!chosen->isEmpty())
            _showAddressDialogFor(*chosen);
    });
    _targetList->open();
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
    new PageTouchWatcher(*input, *_body, kPageCount, this);
}

void AppShell::setOsc(osc::OscServer *server)
{
    if (_osc || !server)
        return;
    _osc = server;
    _oscFeedback = new OscPageFeedback(*this, _controller, *server, this);
    _oscControls = std::make_unique<OscPageControls>(*this, _liveInput, _controller.clock(),
                                                     [this] { _oscFeedback->sync(); });
    server->dispatch().addTarget(osc::Dispatch::kRoot, _oscControls.get());
}
