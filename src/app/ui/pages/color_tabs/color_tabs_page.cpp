/*
 * Assembles the three colour tabs around one ColorTabsState and keeps every view in step with it.
 * Taps, swipes and controls change only the state; its changed() signal leads to _redraw(), which
 * pushes the selected tab, the scroll locks and all values back into the widgets. Translated words
 * are cached by _retranslate() and passed along with each redraw. _findState() lets widgets
 * without a reference to the page reach its state.
 */
#include "ui/pages/color_tabs/color_tabs_page.h"

#include "controllers/pass_through_controller.h"
#include "services/localization.h"
#include "ui/pages/color_tabs/cct_tab.h"
#include "ui/pages/color_tabs/color_tabs_state.h"
#include "ui/pages/color_tabs/color_tabs_style.h"
#include "ui/pages/color_tabs/palette_tab.h"
#include "ui/pages/color_tabs/pill_tab_bar.h"
#include "ui/pages/color_tabs/single_tab.h"
#include "ui/pages/color_tabs/tab_gestures.h"
#include "ui/pages/color_tabs/tab_pager.h"
#include "ui/pages/color_tabs/tab_scroll_area.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <functional>

using namespace color_tabs;

namespace {
constexpr int kTabBarBottomGap = 4;
// In tab order: entry i labels the tab added to the pager at index i.
const char *const kTabKeys[ColorTabsState::kTabCount] = {"colorTabs.ring", "colorTabs.temp", "colorTabs.single"};
} // namespace

ColorTabsPage::ColorTabsPage(PassThroughController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller), _state(new ColorTabsState(controller, this))
{
    // The colours are set on the palette, and the automatic fill is needed as well, because a
    // plain widget subclass does not paint its Window colour by itself.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(theme::kBackground));
    ground.setColor(QPalette::WindowText, QColor::fromRgba(theme::kText));
    setPalette(ground);
    setAutoFillBackground(true);

    _tabBar = new PillTabBar(ColorTabsState::kTabCount, this);
    _tabBar->setObjectName(QStringLiteral("colorTabBar"));
    connect(_tabBar, &PillTabBar::tabTapped, _state, &ColorTabsState::selectTab);

    _pager = new TabPager(this);
    _pager->setObjectName(QStringLiteral("colorTabPager"));
    // The first callback is asked whether a swipe may happen and refuses while a control is held,
    // so that dragging a dial or slider sideways does not change tabs. The second sends the
    // swipe's target through selectTab(), the same path as a tap on the bar.
    _gestures = new TabGestures(
        _pager, [this] { return !_state->interacting(); }, [this](int index) { _state->selectTab(index); }, this);

    _paletteTab = new PaletteTab(*_state);
    _cctTab = new CctTab(*_state);
    _singleTab = new SingleTab(*_state);
    _paletteArea = new TabScrollArea(_paletteTab);
    _cctArea = new TabScrollArea(_cctTab);
    _singleArea = new TabScrollArea(_singleTab);
    // The position in this list becomes the tab index and must match kTabKeys and the state's tab
    // constants; a swapped pair would show one tab's content under another's label.
    const QList<std::pair<QWidget *, TabScrollArea *>> tabs{
        {_paletteTab, _paletteArea}, {_cctTab, _cctArea}, {_singleTab, _singleArea}};
    for (int i = 0; i < tabs.size(); ++i) {
        tabs[i].second->setObjectName(QStringLiteral("colorTabScroll%1").arg(i));
        _pager->addTab(tabs[i].second);
        _gestures->watch(tabs[i].first, tabs[i].second);
    }

    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(style::kPageSideMargin, style::kPageTopMargin, style::kPageSideMargin,
                               kTabBarBottomGap);
    barRow->addWidget(_tabBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(barRow);
    layout->addWidget(_pager, 1);

    // Connected only once all tabs and areas exist, because _redraw() touches each of them.
    // _retranslate() ends in a redraw, which gives the new widgets their first values.
    connect(_state, &ColorTabsState::changed, this, &ColorTabsPage::_redraw);
    _retranslate();
}

ColorTabsPage::~ColorTabsPage() = default;

QCoro::Task<> ColorTabsPage::sendCurrentValuesPublic() { return _state->sendCurrentValuesPublic(); }

void ColorTabsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The language scope may have been set above this page after it was built.
    _retranslate();
    // Only the first show starts the state: exchange() returns false once and true from then on.
    // begin() takes over the controller's brightness and emits changed(), so the page is redrawn
    // with it.
    if (!std::exchange(_begun, true))
        _state->begin();
}

void ColorTabsPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void ColorTabsPage::_retranslate()
{
    const AppLocalizations l10n = AppLocalizations::of(this);
    QStringList tabLabels;
    for (const char *key : kTabKeys)
        tabLabels << l10n.t(QString::fromLatin1(key));
    _tabBar->setLabels(tabLabels);
    _brightnessText = l10n.t(QStringLiteral("common.brightness"));
    _warmText = l10n.t(QStringLiteral("cct.warm"));
    _coldText = l10n.t(QStringLiteral("cct.cold"));
    // Emptied first because this runs again at each show and language change; appending to the old
    // list would leave the outdated words at the indices the buttons read.
    _cctPresetLabels.clear();
    for (const ColorTabsState::CctPreset &preset : ColorTabsState::kCctPresets)
        _cctPresetLabels << l10n.t(QString::fromLatin1(preset.labelKey));
    // Comes after the words are fetched, since it reuses the brightness text and the preset
    // labels, and before the redraw that hands them to the tabs.
    _nameControls(l10n);
    _redraw();
}

// Names a screen reader announces for the controls that show no text of their own.
void ColorTabsPage::_nameControls(const AppLocalizations &l10n)
{
    // Controls are found by object name anywhere below the page. A name that matches nothing is
    // skipped silently, so renaming an object in a tab also means changing it here.
    const auto name = [this](const QString &objectName, const QString &text) {
        if (auto *widget = findChild<QWidget *>(objectName))
            widget->setAccessibleName(text);
    };
    name(QStringLiteral("colorTabBar"), l10n.t(QStringLiteral("a11y.color_tabs")));
    name(QStringLiteral("palettePicker"), l10n.t(QStringLiteral("a11y.color_picker")));
    name(QStringLiteral("modeToggle"), l10n.t(QStringLiteral("a11y.disk_or_ring")));
    name(QStringLiteral("cctDial"), l10n.t(QStringLiteral("a11y.color_temperature")));
    name(QStringLiteral("monoDial"), l10n.t(QStringLiteral("a11y.single_level")));
    for (const char *slider : {"paletteBrightnessSlider", "cctBrightnessSlider", "singleBrightnessSlider"})
        name(QLatin1String(slider), _brightnessText);
    for (int i = 0; i < _cctPresetLabels.size(); ++i)
        name(QStringLiteral("cctPreset%1").arg(i), _cctPresetLabels[i]);
    const QString presetText = l10n.t(QStringLiteral("a11y.preset_color"));
    const QString memoryText = l10n.t(QStringLiteral("a11y.memory_slot"));
    // The text is taken by value, so the template stays intact for the next number. Indices start
    // at 0 but the spoken numbers at 1: slot 0 is announced as 1.
    const auto numbered = [](QString text, int i) { return text.replace(QStringLiteral("{n}"), QString::number(i + 1)); };
    for (int i = 0; i < int(ColorTabsState::kPresetSwatches.size()); ++i)
        name(QStringLiteral("presetSwatch%1").arg(i), numbered(presetText, i));
    for (int i = 0; i < ColorTabsState::kMemorySlotCount; ++i)
        name(QStringLiteral("memorySlot%1").arg(i), numbered(memoryText, i));
}

void ColorTabsPage::_redraw()
{
    // Every tab is brought up to date whichever is shown, so a swipe reveals current values.
    const int index = _state->tabIndex();
    _tabBar->setCurrentIndex(index);
    _pager->setCurrentIndex(index);
    // True from the press to the release of a control; the change at either end triggers a redraw,
    // so the locks are set and lifted here without extra signals.
    const bool locked = _state->interacting();
    _paletteArea->setScrollLocked(locked);
    _cctArea->setScrollLocked(locked);
    // The single tab keeps scrolling while its dial or slider is held.
    _singleArea->setScrollLocked(false);

    _paletteTab->sync(_brightnessText);
    _cctTab->sync({_brightnessText, _warmText, _coldText, _cctPresetLabels});
    _singleTab->sync(_brightnessText);
}

namespace color_tabs {

// Returns null when no page exists, so callers must check. The state is a child of its page and is
// destroyed with it; look it up again for each use instead of keeping the pointer.
ColorTabsState *_findState()
{
    ColorTabsState *found = nullptr;
    // A std::function, because the lambda has to call itself by name. The walk does not stop at a
    // match: a later page overwrites an earlier one.
    const std::function<void(QWidget *)> visit = [&](QWidget *widget) {
        if (auto *page = qobject_cast<ColorTabsPage *>(widget))
            found = &page->state();
        // children() also lists layouts and other plain objects; the type check skips them and
        // makes the static_cast valid.
        for (QObject *child : widget->children())
            if (child->isWidgetType())
                visit(static_cast<QWidget *>(child));
    };
    for (QWidget *top : QApplication::topLevelWidgets())
        visit(top);
    return found;
}

} // namespace color_tabs
