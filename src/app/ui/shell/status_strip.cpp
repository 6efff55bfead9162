/*
 * Shows the link state, a connect button and a row of telemetry chips, for one fixture or for a
 * rig's target of several. refresh() gathers what would be shown into a Shown snapshot, returns if
 * it equals the last one, else sets the widgets and ends in _fitChips(), which gives up icons,
 * words and then whole chips until the row fits. Rig signals reach refresh() through _rigTimer, a
 * lasting search through _spinnerTimer and a new language through changeEvent(); a resize goes
 * straight to _fitChips(). showsSeveral() picks the mode throughout.
 */
#include "ui/shell/status_strip.h"

#include "controllers/fixture_rig.h"
#include "controllers/pass_through_controller.h"
#include "services/localization.h"
#include "ui/shell/app_shell_style.h"
#include "ui/widgets/long_press_filter.h"
#include "ui/shell/link_status_text.h"
#include "ui/shell/rig_status_text.h"
#include "ui/shell/status_chip.h"
#include "ui/widgets/icon_font.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/two_line_chip.h"

#include <QEvent>
#include <QList>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace {

constexpr int kMinAddress = 1;
constexpr int kMaxAddress = 512;
constexpr int kAddressDigits = 3;
constexpr int kSpacing = 6;
constexpr int kChipSpacing = 5;
// The links of a rig report in bursts (telemetry of each, a drag on each): one look a frame.
constexpr int kRigRefreshMs = 16;
constexpr int kButtonPaddingX = 4;
// Several fixtures: the address chip stands for a choice of fixture still to be made.
const QString kSeveralAddresses = QStringLiteral("A…");
// %1 is the side padding, %2 and %3 the enabled and disabled text colours, %4 the font size; the
// constructor's arg() calls fill them in that order.
const QString kButtonStyle = QStringLiteral(
    "QPushButton { background: transparent; border: none; padding: 4px %1px; color: #%2;"
    " font-weight: bold; font-size: %4px; min-height: 0; }"
    "QPushButton:disabled { color: #%3; }");

// Drops the alpha byte and pads to six digits, since leading zeros would otherwise be lost:
// 0xFF00A0FF becomes "00a0ff", not "a0ff".
QString rgbHex(QRgb colour) { return QString::number(colour & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')); }

} // namespace

// Pads to three digits so the chip keeps a steady width: 7 gives "A007", 512 gives "A512". No
// address, 0 and 513 all give "A--".
QString addressChipText(std::optional<int> address)
{
    if (!address || *address < kMinAddress || *address > kMaxAddress)
        return QStringLiteral("A--");
    return QStringLiteral("A") + QString::number(*address).rightJustified(kAddressDigits, QLatin1Char('0'));
}

// Only a missing value gives the dashes; a reading of 0 is shown as 0℃.
QString temperatureChipText(std::optional<int> temperature)
{
    return temperature ? QString::number(*temperature) + QStringLiteral("℃") : QStringLiteral("--");
}

QString batteryChipText(int battery) { return QString::number(battery) + QLatin1Char('%'); }

StatusStrip::StatusStrip(PassThroughController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    // refresh() starts this when a search begins and stops it when the search ends. If it fires
    // first, the flag swaps the spinner for words; the flag is part of Shown, so the refresh that
    // follows is not dropped as unchanged.
    _spinnerTimer.setSingleShot(true);
    _spinnerTimer.setInterval(kSpinnerMs);
    connect(&_spinnerTimer, &QTimer::timeout, this, [this] {
        _retryingInWords = true;
        refresh();
    });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);

    _linkIcon = new QLabel(IconFont::glyph(IconFont::kWifi), this);
    _linkIcon->setFont(IconFont::font(shell_style::kStatusIconSize));
    _linkIcon->setFixedSize(shell_style::kStatusIconSize, shell_style::kStatusIconSize);
    _linkIcon->setAlignment(Qt::AlignCenter);
    layout->addWidget(_linkIcon);

    _connectButton = new QPushButton(this);
    // Reachable with Tab, but a click does not take the focus from where the user was.
    _connectButton->setFocusPolicy(Qt::TabFocus);
    _connectButton->setStyleSheet(
        kButtonStyle.arg(kButtonPaddingX).arg(rgbHex(theme::kAccentLight), rgbHex(theme::kTextMuted)).arg(theme::kLabelPx));
    // While the spinner runs the button has no text, so this width is what keeps room for it.
    _connectButton->setMinimumWidth(shell_style::kSpinnerSize + 2 * kButtonPaddingX);
    auto *buttonLayout = new QHBoxLayout(_connectButton);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    _spinner = new Spinner(shell_style::kSpinnerSize, _connectButton);
    _spinner->setColor(Qt::white);
    buttonLayout->addWidget(_spinner, 0, Qt::AlignCenter);
    connect(_connectButton, &QPushButton::clicked, this, &StatusStrip::_onConnectPressed);
    layout->addWidget(_connectButton);

    // A scroll area does not pass its content's minimum width on to its parent, so the strip can
    // become narrower than its chips; _fitChips() then decides what is left out.
    _chipRow = new QScrollArea(this);
    _chipRow->setFrameShape(QFrame::NoFrame);
    _chipRow->setFocusPolicy(Qt::NoFocus);
    _chipRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _chipRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _chipRow->setWidgetResizable(true);
    _chipRow->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget;
    chips->setAutoFillBackground(false);
    auto *chipLayout = new QHBoxLayout(chips);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(kChipSpacing);
    _targetChip = new TwoLineChip(IconFont::kArrowDropDown, chips);
    _targetChip->setObjectName(QStringLiteral("targetChip"));
    _targetChip->setTappable(true);
    _targetChip->hide();
    connect(_targetChip, &TwoLineChip::tapped, this, &StatusStrip::targetChipTapped);
    chipLayout->addWidget(_targetChip);
    _addressChip = new StatusChip(std::nullopt, chips);
    _addressChip->setTappable(true);
    connect(_addressChip, &StatusChip::tapped, this, &StatusStrip::addressChipTapped);
    _temperatureChip = new StatusChip(IconFont::kDeviceThermostat, chips);
    _batteryChip = new StatusChip(IconFont::kBatteryFull, chips);
    chipLayout->addWidget(_addressChip);
    chipLayout->addWidget(_temperatureChip);
    chipLayout->addWidget(_batteryChip);
    _highestTemperatureChip = new TwoLineChip(IconFont::kDeviceThermostat, chips);
    _highestTemperatureChip->setObjectName(QStringLiteral("highestTemperatureChip"));
    _highestTemperatureChip->hide();
    _lowestBatteryChip = new TwoLineChip(IconFont::kBatteryFull, chips);
    _lowestBatteryChip->setObjectName(QStringLiteral("lowestBatteryChip"));
    _lowestBatteryChip->hide();
    chipLayout->addWidget(_highestTemperatureChip);
    chipLayout->addWidget(_lowestBatteryChip);
    chipLayout->addStretch(1);
    // The scroll area takes ownership of the container, which was made without a parent. Its
    // layout is in place by now, as setWidget() needs.
    _chipRow->setWidget(chips);
    layout->addWidget(_chipRow, 1);

    _rigTimer.setSingleShot(true);
    _rigTimer.setInterval(kRigRefreshMs);
    connect(&_rigTimer, &QTimer::timeout, this, &StatusStrip::refresh);

    _longPress = new LongPressFilter(this);
    connect(_longPress, &LongPressFilter::longPressed, this, &StatusStrip::longPressed);

    // Comes last because it touches the widgets and the chip layout made above.
    refresh();
}

QColor StatusStrip::_linkColor() const
{
    if (showsSeveral()) {
        // Green only when every fixture of the target is there; amber while some are.
        const RigLinks links = _rigLinks();
        if (links.allConnected)
            return QColor(shell_style::kLinkConnected);
        if (links.anyConnected || links.anyConnecting)
            return QColor(shell_style::kLinkConnecting);
        return QColor(shell_style::kLinkDown);
    }
    if (_controller.isConnected())
        return QColor(shell_style::kLinkConnected);
    if (_controller.isConnectingUi())
        return QColor(shell_style::kLinkConnecting);
    return QColor(shell_style::kLinkDown);
}

// Takes the first rig given and ignores null or a later one, so the signals below are connected
// once.
void StatusStrip::setRig(FixtureRig *rig)
{
    if (_rig || !rig)
        return;
    _rig = rig;
    // A running timer is left alone rather than restarted: the first report of a burst sets the
    // deadline, and a steady stream of reports cannot keep putting the refresh off.
    const auto later = [this] {
        if (!_rigTimer.isActive())
            _rigTimer.start();
    };
    connect(rig, &FixtureRig::rigChanged, this, [this, later] {
        // Indices moved with the fixtures.
        _rigVersions.clear();
        later();
    });
    connect(rig, &FixtureRig::targetChanged, this, later);
    // A link outside the controller's first one moves only the rig's words; colour frames
    // (no statusVersion step) change nothing shown.
    connect(rig, &FixtureRig::linkChanged, this, [this, later](int index) {
        // An index outside the rig is dropped before link() is asked for it.
        if (index < 0 || index >= _rig->count())
            return;
        const quint64 version = _rig->link(index).statusVersion();
        if (_rigVersions.value(index) == version)
            return;
        _rigVersions.insert(index, version);
        later();
    });
    refresh();
}

// True when the rig has at least two fixtures and the target is something other than a single one.
// A rig of one therefore looks the same as no rig.
bool StatusStrip::showsSeveral() const
{
    return _rig && _rig->count() > 1 && _rig->target().kind != model::Target::Kind::Fixture;
}

StatusStrip::RigLinks StatusStrip::_rigLinks() const
{
    RigLinks links;
    if (!_rig)
        return links;
    // Starts true so that a single unconnected link turns it off; the two "any" flags start the
    // other way round. Without a rig all three stay false.
    links.allConnected = true;
    for (FixtureLink *link : _rig->targetLinks()) {
        const bool connected = link->isConnected();
        links.anyConnected = links.anyConnected || connected;
        links.anyConnecting = links.anyConnecting || link->isConnectingUi();
        links.allConnected = links.allConnected && connected;
    }
    return links;
}

// Returns the rig's words by position, which refresh() reads by index: nothing below two fixtures,
// the title alone for a single target, else title, connected count, highest temperature and its
// fixture, then lowest battery and its fixture. The last two are left out when no battery is
// known, so the list has 4 or 6 entries.
QStringList StatusStrip::_showRig(const AppLocalizations &texts)
{
    if (!_rig || _rig->count() < 2)
        return {};
    const QString title = targetTitle(_rig->target(), texts);
    if (!showsSeveral())
        return {title};
    const RigSummary summary = summarize(targetReadings(*_rig));
    QStringList words{title, connectedCountText(summary.connected, summary.total, texts)};
    // A missing temperature still fills both places, so that the battery words, when present, stay
    // at 4 and 5.
    if (summary.highestTemperature)
        words << temperatureChipText(summary.highestTemperature->value) << summary.highestTemperature->name;
    else
        words << temperatureChipText(std::nullopt) << QString();
    if (summary.lowestBattery)
        words << batteryChipText(summary.lowestBattery->value) << summary.lowestBattery->name;
    return words;
}

// Puts the address chip after the lowest-battery chip, or else right after the target chip. This
// keeps the layout in the same order as the list in _fitChips(), which drops chips from its end.
void StatusStrip::_placeAddressChip(bool last)
{
    auto *row = static_cast<QHBoxLayout *>(_addressChip->parentWidget()->layout());
    QWidget *before = last ? static_cast<QWidget *>(_lowestBatteryChip) : static_cast<QWidget *>(_targetChip);
    if (row->indexOf(_addressChip) == row->indexOf(before) + 1)
        return;
    // Remove first, then look up the index, because removal shifts the chips behind it. Moving
    // from place 1 to the end, the lowest-battery chip slides from 5 to 4 and the address goes in
    // at 5; the old index would give 6, beyond the stretch.
    row->removeWidget(_addressChip);
    row->insertWidget(row->indexOf(before) + 1, _addressChip);
}

void StatusStrip::refresh()
{
    const bool several = showsSeveral();
    const bool connected = several ? _rigLinks().allConnected : _controller.isConnected();
    const bool connecting = !several && _controller.isConnectingUi();
    // Started only on the step into searching. Restarting it at each refresh would let frequent
    // reports hold it back for good.
    if (connecting && !_seeking)
        _spinnerTimer.start();
    // Several fixtures count as not connecting here, so switching to such a target also ends the
    // spinner and its words.
    if (!connecting) {
        _spinnerTimer.stop();
        _retryingInWords = false;
    }
    _seeking = connecting;

    // The controller reports every frame it writes (a desk followed at 44 Hz): the strip
    // is set again only when something it shows has changed.
    const AppLocalizations &texts = _texts();
    const QStringList rigWords = _showRig(texts);
    // For several fixtures the icon's tooltip and accessible name carry the connected count
    // instead of the state of the controller's own link.
    const QString linkWords = several && rigWords.size() > 1 ? rigWords[1] : linkStatusText(_controller, texts);
    Shown shown{connected,      connecting,           _retryingInWords,         texts.languageCode(), linkWords,
                _controller.address(), _controller.temperature(), _controller.battery(), rigWords};
    // The colour can change while the words do not: with none connected, a link that starts
    // connecting turns the icon amber. It is added to the snapshot's copy only, so the size of
    // rigWords still tells whether a battery is known.
    if (several)
        shown.rigWords << (_linkColor().name());
    if (_shown == shown)
        return;
    _shown = std::move(shown);

    QPalette iconPalette = _linkIcon->palette();
    iconPalette.setColor(QPalette::WindowText, _linkColor());
    _linkIcon->setPalette(iconPalette);
    // Pressing makes sense only for a single link that is down and not already being sought.
    _connectButton->setEnabled(!several && !connected && !connecting);
    _spinner->setVisible(connecting && !_retryingInWords);
    _showButtonText();

    // Words for what the colours say, on hover and for screen readers.
    _linkIcon->setToolTip(linkWords);
    _linkIcon->setAccessibleName(linkWords);
    _connectButton->setToolTip(linkWords);
    _connectButton->setAccessibleName(
        connecting ? linkWords
                   : texts.t(connected ? QStringLiteral("status.connected") : QStringLiteral("action.connect")));
    _addressChip->setToolTip(texts.t(QStringLiteral("tooltip.address")));
    _addressChip->setAccessibleName(texts.t(QStringLiteral("tooltip.address")));
    _temperatureChip->setToolTip(texts.t(QStringLiteral("tooltip.temperature")));
    _temperatureChip->setAccessibleName(texts.t(QStringLiteral("tooltip.temperature")));
    _batteryChip->setToolTip(texts.t(QStringLiteral("tooltip.battery")));
    _batteryChip->setAccessibleName(texts.t(QStringLiteral("tooltip.battery")));

    _addressChip->setText(several ? kSeveralAddresses : addressChipText(_controller.address()));
    _temperatureChip->setText(temperatureChipText(_controller.temperature()));
    const std::optional<int> battery = _controller.battery();
    // Without a reading the chip keeps its old text, and _fitChips() leaves it out of the row
    // because of this flag.
    _batteryKnown = battery.has_value();
    if (battery)
        _batteryChip->setText(batteryChipText(*battery));

    // Must run before _fitChips(), which assumes the layout already has this order.
    _placeAddressChip(several);
    if (!rigWords.isEmpty()) {
        _targetChip->setTexts(rigWords[0], several ? rigWords[1] : QString());
        const QString name = texts.t(QStringLiteral("rig.target")) + QStringLiteral(": ") + rigWords[0];
        _targetChip->setAccessibleName(several ? name + QStringLiteral(", ") + rigWords[1] : name);
        _targetChip->setToolTip(_targetChip->accessibleName());
    }
    if (several) {
        _highestTemperatureChip->setTexts(rigWords[2], rigWords[3]);
        _highestTemperatureChip->setAccessibleName(texts.t(QStringLiteral("rig.highest_temperature")) + QStringLiteral(": ")
                                                   + namedReadingText(rigWords[2], rigWords[3]));
        _highestTemperatureChip->setToolTip(_highestTemperatureChip->accessibleName());
        // Replaces the controller's answer from above: with several fixtures the flag speaks for
        // the lowest-battery chip.
        _batteryKnown = rigWords.size() >= 6;
        if (_batteryKnown) {
            _lowestBatteryChip->setTexts(rigWords[4], rigWords[5]);
            _lowestBatteryChip->setAccessibleName(texts.t(QStringLiteral("rig.lowest_battery")) + QStringLiteral(": ")
                                                  + namedReadingText(rigWords[4], rigWords[5]));
            _lowestBatteryChip->setToolTip(_lowestBatteryChip->accessibleName());
        }
    }
    _fitChips();
}

// Sets the button's text and visibility from the link state and _buttonWordsShown. _fitChips()
// calls it again at each step, because both change the room left for the chips.
void StatusStrip::_showButtonText()
{
    if (showsSeveral()) {
        // The target chip says how many are connected; each fixture retries by itself.
        _connectButton->setVisible(false);
        return;
    }
    const bool connected = _controller.isConnected();
    // Connected, the button only says so (it cannot be pressed): in a narrow window it
    // gives its room to the chips, and the icon's colour says it alone.
    _connectButton->setVisible(!connected || _buttonWordsShown);
    const AppLocalizations &texts = _texts();
    if (_controller.isConnectingUi()) {
        // A search that lasts is said in words; a short one shows only the spinner.
        _connectButton->setText(_retryingInWords ? texts.t(QStringLiteral("status.retrying")) : QString());
        return;
    }
    if (connected && !_buttonWordsShown) {
        _connectButton->setText(QString());
        return;
    }
    _connectButton->setText(texts.t(connected ? QStringLiteral("status.connected") : QStringLiteral("action.connect")));
}

void StatusStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _fitChips();
}

// Chooses which chips belong to the current mode, then tries ever sparser looks until they fit. It
// starts from the fullest look each time, so a window made wider gets its icons and words back.
// Texts and _batteryKnown must be set beforehand.
void StatusStrip::_fitChips()
{
    const bool several = showsSeveral();
    const bool named = _rig && _rig->count() > 1;
    // In the order they give way, last first; the target's name stays longest.
    QList<QWidget *> chips;
    if (named)
        chips << _targetChip;
    if (several)
        chips << _highestTemperatureChip << (_batteryKnown ? _lowestBatteryChip : nullptr) << _addressChip;
    else
        chips << _addressChip << _temperatureChip << (_batteryKnown ? _batteryChip : nullptr);
    // An unknown battery left a null in the list, which needed() would dereference.
    chips.removeAll(nullptr);
    // Width of the first chips with the gaps between them: three chips of 50 px need 50 + 5 + 50 +
    // 5 + 50 = 160.
    const auto needed = [&](int shown) {
        int total = 0;
        for (int i = 0; i < shown; ++i)
            total += (total > 0 ? kChipSpacing : 0) + chips[i]->sizeHint().width();
        return total;
    };
    // What the icon and button leave over: at 300 px, with a 20 px icon and a 70 px button, 300 -
    // 20 - 6 - 76 = 198. isVisibleTo() is used because isVisible() is false for every child until
    // the strip itself is on screen.
    const auto room = [&] {
        const int button = _connectButton->isVisibleTo(this) ? _connectButton->sizeHint().width() + kSpacing : 0;
        return width() - _linkIcon->width() - kSpacing - button;
    };
    struct Step {
        bool temperatureIcon;
        bool batteryIcon;
        bool buttonWords;
        bool targetIcon;
    };
    // Each row gives up one thing more: battery icon, temperature icon, the button's "connected"
    // words, target icon. If even the last row is too wide, its settings stay in force for the
    // step below.
    constexpr Step kSteps[] = {{true, true, true, true},
                               {true, false, true, true},
                               {false, false, true, true},
                               {false, false, false, true},
                               {false, false, false, false}};
    for (const Step &step : kSteps) {
        _temperatureChip->setIconShown(step.temperatureIcon);
        _highestTemperatureChip->setIconShown(step.temperatureIcon);
        _batteryChip->setIconShown(step.batteryIcon);
        _lowestBatteryChip->setIconShown(step.batteryIcon);
        _targetChip->setIconShown(step.targetIcon);
        _buttonWordsShown = step.buttonWords;
        _showButtonText();
        // Both sides are measured anew for each step, as the icons change the chips' size hints
        // and the words change the button's.
        if (needed(int(chips.size())) <= room())
            break;
    }
    // Still too narrow: whole chips go from the end rather than one cut through.
    int shown = int(chips.size());
    // The first chip stays even if it does not fit: the target chip in a rig of several fixtures,
    // else the address chip.
    while (shown > 1 && needed(shown) > room())
        --shown;
    // Goes through the chips of both modes, so those not in the list (index -1) are hidden along
    // with the ones dropped from its end.
    for (QWidget *chip : {static_cast<QWidget *>(_targetChip), static_cast<QWidget *>(_addressChip),
                          static_cast<QWidget *>(_temperatureChip), static_cast<QWidget *>(_batteryChip),
                          static_cast<QWidget *>(_highestTemperatureChip), static_cast<QWidget *>(_lowestBatteryChip)}) {
        const qsizetype at = chips.indexOf(chip);
        chip->setVisible(at >= 0 && at < shown);
    }
}

void StatusStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Forget the cached texts before refreshing, or the old language would be used again. The
        // language code is part of Shown, so the refresh gets past the comparison.
        _language.reset();
        refresh();
    }
}

// Looks the texts up on first use and keeps them until a language change. The reference points
// into _language, so it must not be held across a reset.
const AppLocalizations &StatusStrip::_texts()
{
    if (!_language)
        _language = AppLocalizations::of(this);
    return *_language;
}

void StatusStrip::_onConnectPressed()
{
    // Dropped on purpose: the controller retries by itself and reports through changed().
    _controller.connect();
}
