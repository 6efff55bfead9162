/*
 * Shows a sheet that rises from the bottom of its host over a backdrop, with its rows in a scroll
 * area. The constructor builds the language and backup rows; setController() adds the connection
 * rows once, and addSection() appends further widgets. _placePanel() alone sets the panel's
 * geometry, from the content's height, the window and _riseProgress, so animation, resizing, new
 * words and new messages all go through it. A language choice leaves through _onChosen, while a
 * typed endpoint goes either to the rig or to the stored preferences and the controller.
 */
#include "ui/shell/settings_sheet.h"

#include "controllers/fixture_rig.h"
#include "controllers/pass_through_controller.h"
#include "services/endpoint_input.h"
#include "services/endpoint_prefs.h"
#include "services/localization.h"
#include "services/log_filter_prefs.h"
#include "ui/shell/app_shell_style.h"
#include "ui/shell/backup_section.h"
#include "ui/shell/link_status_text.h"
#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"
#include "ui/widgets/in_window_combo_box.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kPanelMargin = 20;
constexpr int kRowSpacing = 16;
constexpr int kIconSize = theme::kGlyphPx;
constexpr int kIconGap = 10;
// Rows under a heading start where the heading's words start, after its icon.
constexpr int kIndent = kIconSize + kIconGap;
constexpr int kTopRadius = 16;
constexpr int kTopGap = 48;

// Entry i names the mode kAllLocaleModes[i]. The assertion below compares only the lengths, so a
// reordering has to be made in both lists.
const char *const kLanguageKeys[] = {"language.auto", "language.zh_native", "language.en_native",
                                     "language.es_native", "language.ja_native"};
static_assert(std::size(kLanguageKeys) == kAllLocaleModes.size());

// Shared by every sheet in the process and read in open(), so a change takes effect the next time
// a sheet opens.
bool gAnimationsEnabled = true;

int indexOf(LocaleMode mode)
{
    for (int i = 0; i < int(kAllLocaleModes.size()); ++i)
        if (kAllLocaleModes[i] == mode)
            return i;
    // A mode that is not in the list selects the first entry.
    return 0;
}

QLabel *iconLabel(char16_t glyph, QWidget *parent)
{
    auto *label = new QLabel(IconFont::glyph(glyph), parent);
    label->setFont(IconFont::font(kIconSize));
    label->setFixedSize(kIconSize, kIconSize);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The panel: a surface with rounded top corners.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(theme::kSurface));
        // Round only the top: let the lower corners run past the bottom edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kTopRadius), kTopRadius, kTopRadius);
    }
};

} // namespace

void SettingsSheet::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

SettingsSheet::SettingsSheet(LocaleMode current, std::function<void(LocaleMode)> onChosen, QWidget *host)
    : ModalLayer(host), _onChosen(std::move(onChosen))
{
    // close() also destroys the sheet, so whoever opened it must not use a plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    _panel = new SheetPanel(this);
    // The rows scroll inside the panel when they are more than the window holds.
    auto *panelLayout = new QVBoxLayout(_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(_panel);
    _scroll->setObjectName(QStringLiteral("settingsScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area is no Tab stop itself; Tab goes straight to the controls inside it.
    _scroll->setFocusPolicy(Qt::NoFocus);
    // The viewport and the content stay unfilled so that the rounded surface painted by SheetPanel
    // shows through; a filled viewport would square off its top corners.
    _scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    _scroll->setWidget(content);
    panelLayout->addWidget(_scroll);
    auto *layout = new QVBoxLayout(content);
    // Despite its name this is the layout of the scrolled content, not the one directly on _panel.
    // Later rows and sections are added here, and _orderTabs() walks it.
    _panelLayout = layout;
    layout->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    layout->setSpacing(kRowSpacing);

    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(kIconGap);
    // _panel is only the first parent: once the row joins the content's layout, Qt moves its
    // widgets under the scrolled content.
    _headingIcon = iconLabel(IconFont::kLanguage, _panel);
    _heading = new QLabel(_panel);
    _heading->setFont(theme::font(theme::kTitlePx, QFont::Bold));
    headingRow->addWidget(_headingIcon);
    headingRow->addWidget(_heading, 1);
    layout->addLayout(headingRow);

    auto *languageRow = new QHBoxLayout;
    languageRow->setSpacing(kIconGap);
    _languageIcon = iconLabel(IconFont::kTranslate, _panel);
    _languageLabel = new QLabel(_panel);
    _selector = new InWindowComboBox(_panel);
    // Only the number of entries matters here; _retranslate() gives them their words.
    for (int i = 0; i < int(kAllLocaleModes.size()); ++i)
        _selector->addItem(QString());
    _selector->setCurrentIndex(indexOf(current));
    // activated: only a choice of the user, never the programmatic follow-ups.
    connect(_selector, &QComboBox::activated, this, &SettingsSheet::_onActivated);
    languageRow->addWidget(_languageIcon);
    languageRow->addWidget(_languageLabel);
    languageRow->addStretch(1);
    languageRow->addWidget(_selector);
    layout->addLayout(languageRow);

    _backup = new BackupSection(_panel);
    connect(_backup, &BackupSection::stateReplaced, this, &SettingsSheet::storedStateReplaced);
    layout->addWidget(_backup);

    _rise = new QVariantAnimation(this);
    _rise->setDuration(kRiseMs);
    _rise->setStartValue(0.0);
    _rise->setEndValue(1.0);
    _rise->setEasingCurve(QEasingCurve::OutCubic);
    // Each step from 0 to 1 moves the panel up, from just below the window's edge to its full
    // height.
    connect(_rise, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _riseProgress = value.toDouble();
        _placePanel();
    });

    // The sheet covers its host but is not in a layout of it, so it has to watch the host's
    // resizing itself.
    host->installEventFilter(this);
    // The keyboard's place stays in sight as Tab walks down a long sheet.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // The signal reports focus changes in the whole application, so widgets outside the
        // scrolled content are ignored.
        if (now && _scroll->widget()->isAncestorOf(now))
            _scroll->ensureWidgetVisible(now);
    });
    // Comes last because it writes to the widgets made above and then places the panel by their
    // final sizes.
    _retranslate();
    hide();
}

void SettingsSheet::open()
{
    setGeometry(parentWidget()->rect());
    // Progress is set and the panel placed before show(), so the first frame shows the starting
    // position: below the edge when animated, fully risen when not.
    _riseProgress = gAnimationsEnabled ? 0.0 : 1.0;
    _placePanel();
    show();
    raise();
    if (gAnimationsEnabled)
        _rise->start();
}

// Setting the index from code does not emit activated, so _onChosen is not called back for a mode
// that was set from outside.
void SettingsSheet::setLocaleMode(LocaleMode mode) { _selector->setCurrentIndex(indexOf(mode)); }

void SettingsSheet::paintEvent(QPaintEvent *)
{
    // The flags are read once, from a zero timer started by the first paint, so that the reading
    // happens after this paint and does not hold it up.
    if (!_flagsRequested) {
        _flagsRequested = true;
        QTimer::singleShot(0, this, &SettingsSheet::_loadFlags);
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(theme::kBackdrop));
}

void SettingsSheet::mousePressEvent(QMouseEvent *event)
{
    // Presses on the panel's own ground end here too; only the backdrop closes.
    if (!_panel->geometry().contains(event->position().toPoint()))
        close();
}

void SettingsSheet::changeEvent(QEvent *event)
{
    ModalLayer::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

bool SettingsSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Only the host's own resizing matters. The event is not consumed here; the base class gives
    // the verdict.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _placePanel();
    }
    return ModalLayer::eventFilter(watched, event);
}

void SettingsSheet::_loadFlags()
{
    _showRecv = LogFilterPrefs::showRecv();
    _showQuery = LogFilterPrefs::showQuery();
    _flagsLoaded = true;
    update();
}

void SettingsSheet::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString language = texts.t(QStringLiteral("settings.language"));
    _heading->setText(language);
    _languageLabel->setText(language);
    for (int i = 0; i < _selector->count(); ++i)
        _selector->setItemText(i, texts.t(QLatin1String(kLanguageKeys[i])));
    _selector->setAccessibleName(language);
    setAccessibleName(texts.t(QStringLiteral("tooltip.settings")));
    // The connection widgets exist only after setController(), but this method already runs in the
    // constructor.
    if (_controller) {
        _connectionHeading->setText(texts.t(QStringLiteral("settings.connection")));
        _endpointField->setPlaceholderText(texts.t(QStringLiteral("link.endpoint_hint")));
        _endpointField->setAccessibleName(texts.t(QStringLiteral("link.endpoint_label")));
        _endpointField->setToolTip(texts.t(QStringLiteral("link.endpoint_hint")));
        _connectButton->setText(texts.t(QStringLiteral("link.connect_here")));
        _monitorButton->setText(texts.t(QStringLiteral("monitor.open")));
        // The link state is a sentence too, so it has to be worded again in the new language.
        _showLinkState();
    }
    // Longer or shorter words can change the content's height and decide whether the button still
    // fits beside the field.
    _placePanel();
}

void SettingsSheet::_onActivated(int index)
{
    // The index is used directly in kAllLocaleModes, so it is checked first; without a callback a
    // choice changes nothing but the box.
    if (index < 0 || index >= int(kAllLocaleModes.size()) || !_onChosen)
        return;
    _onChosen(kAllLocaleModes[index]);
}

// Takes the first controller that is not null and ignores later calls, so the section is built
// once and its signals are connected once.
void SettingsSheet::setController(PassThroughController *controller)
{
    if (_controller || !controller)
        return;
    _controller = controller;

    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(kIconGap);
    headingRow->addWidget(iconLabel(IconFont::kWifi, _panel));
    _connectionHeading = new QLabel(_panel);
    _connectionHeading->setFont(_heading->font());
    headingRow->addWidget(_connectionHeading, 1);
    _panelLayout->addLayout(headingRow);

    // The section's rows, indented under its heading's words like the language row.
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(kIndent, 0, 0, 0);
    rows->setSpacing(kRowSpacing / 2);
    _panelLayout->addLayout(rows);

    _linkState = new QLabel(_panel);
    _linkState->setObjectName(QStringLiteral("linkState"));
    _linkState->setWordWrap(true);
    rows->addWidget(_linkState);

    auto *endpointRow = new QBoxLayout(QBoxLayout::LeftToRight);
    _endpointRow = endpointRow;
    endpointRow->setSpacing(kIconGap);
    _endpointField = new QLineEdit(_panel);
    _endpointField->setObjectName(QStringLiteral("endpointField"));
    _endpointField->setText(Endpoint{controller->host(), controller->port()}.key());
    _endpointField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    _connectButton = new QPushButton(_panel);
    _connectButton->setObjectName(QStringLiteral("connectHereButton"));
    connect(_connectButton, &QPushButton::clicked, this, &SettingsSheet::_connectToTypedEndpoint);
    connect(_endpointField, &QLineEdit::returnPressed, this, &SettingsSheet::_connectToTypedEndpoint);
    // _endpointError is created further down, but this runs only when the user types, when it
    // already exists.
    connect(_endpointField, &QLineEdit::textEdited, this, [this] { _endpointError->hide(); });
    endpointRow->addWidget(_endpointField, 1);
    endpointRow->addWidget(_connectButton, 0, Qt::AlignLeft);
    rows->addLayout(endpointRow);

    _endpointError = new QLabel(_panel);
    _endpointError->setObjectName(QStringLiteral("endpointError"));
    _endpointError->setWordWrap(true);
    QPalette red = _endpointError->palette();
    red.setColor(QPalette::WindowText, QColor::fromRgba(theme::kDanger));
    _endpointError->setPalette(red);
    _endpointError->hide();
    rows->addWidget(_endpointError);

    _monitorButton = new QPushButton(_panel);
    _monitorButton->setObjectName(QStringLiteral("openMonitorButton"));
    // The request goes out while the sheet is still open, since closing it also ends its life.
    connect(_monitorButton, &QPushButton::clicked, this, [this] {
        emit monitorRequested();
        close();
    });
    rows->addWidget(_monitorButton, 0, Qt::AlignLeft);
    // The backup rows stay last.
    _panelLayout->removeWidget(_backup);
    _panelLayout->addWidget(_backup);

    // A change rewrites the state line only; the endpoint field is left alone so that it does not
    // overwrite what the user is typing.
    connect(controller, &PassThroughController::changed, this, &SettingsSheet::_showLinkState);
    // Follows the move of the backup rows, because the Tab order is read from the layout as it
    // stands.
    _orderTabs();
    // The new widgets have no words until now; this also fills in the link state and places the
    // taller panel.
    _retranslate();
}

void SettingsSheet::addSection(QWidget *section)
{
    section->setParent(_panel);
    // Goes behind whatever the layout holds at this moment, so sections appear in the order of the
    // calls. The layout also takes over the parenthood from _panel.
    _panelLayout->addWidget(section);
    _orderTabs();
    _placePanel();
}

// Makes Tab follow the rows from top to bottom instead of the order of creation. The backup
// section, for one, is created before the endpoint field but shown below it.
void SettingsSheet::_orderTabs()
{
    // Collected in full before any order is set, because setTabOrder() changes the very focus
    // chain that addStops reads.
    QList<QWidget *> order;
    // A widget's own stops, in the order it gave them among themselves.
    const auto addStops = [&order](QWidget *widget) {
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget;
        // The focus chain is a ring through the whole window, so the walk ends when it comes back
        // to the widget; only descendants are taken, each of them once.
        for (QWidget *next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain())
            if (widget->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && !order.contains(next))
                order << next;
    };
    // A std::function because the walk calls itself for nested layouts. Stretches and spacers are
    // neither widget nor layout and fall through.
    const std::function<void(QLayout *)> walk = [&](QLayout *layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QWidget *widget = item->widget())
                addStops(widget);
            else if (QLayout *inner = item->layout())
                walk(inner);
        }
    };
    walk(_panelLayout);
    // Links neighbours in pairs: stops A, B and C give (A, B) and then (B, C). With fewer than two
    // stops there is nothing to link.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void SettingsSheet::_showLinkState()
{
    if (_controller && _linkState)
        _linkState->setText(linkStatusText(*_controller, AppLocalizations::of(this)));
}

// Runs on the button and on Enter in the field. Text that does not parse shows its reason and
// changes nothing else; a good endpoint goes to the rig's fixture if the controller's link belongs
// to one, and otherwise to the preferences.
void SettingsSheet::_connectToTypedEndpoint()
{
    if (!_controller)
        return;
    const auto parsed = parseEndpointInput(_endpointField->text());
    if (const auto *error = std::get_if<EndpointInputError>(&parsed)) {
        const char *key = "link.error_host";
        switch (*error) {
        case EndpointInputError::Empty: key = "link.error_empty"; break;
        case EndpointInputError::BadHost: key = "link.error_host"; break;
        case EndpointInputError::MissingPort: key = "link.error_port_missing"; break;
        case EndpointInputError::BadPort: key = "link.error_port"; break;
        }
        _endpointError->setText(AppLocalizations::of(this).t(QLatin1String(key)));
        _endpointError->show();
        // The message adds height to the content, so the panel has to be measured again.
        _placePanel();
        return;
    }
    const Endpoint endpoint = std::get<Endpoint>(parsed);
    _endpointError->hide();
    if (_rig) {
        for (int i = 0; i < _rig->count(); ++i) {
            // Compared by address: the fixture wanted is the one that owns the very link object
            // the controller uses, not one with an equal endpoint.
            if (&_rig->link(i) != &_controller->link())
                continue;
            // The fixture's new module, stored with the rig; its link connects there now.
            const QString refused = _rig->setEndpoint(_rig->fixture(i).name, endpoint);
            _endpointError->setText(refused);
            _endpointError->setVisible(!refused.isEmpty());
            // The field takes the normal form of the endpoint only on success; after a refusal the
            // typed text stays for the user to correct.
            if (refused.isEmpty())
                _endpointField->setText(endpoint.key());
            _placePanel();
            // Ends here even after a refusal, so an endpoint that belongs to a fixture never
            // reaches the preferences below.
            return;
        }
    }
    // Remembered like an endpoint that worked, so it leads the candidates from now on.
    EndpointPrefs::save(endpoint);
    _endpointField->setText(endpoint.key());
    _controller->reconnectNow();
    _placePanel();
}

void SettingsSheet::_placePanel()
{
    // Comes first because stacking the endpoint row makes the content taller, and the height is
    // read right after.
    _fitEndpointRow(width());
    // A strip of the window stays above a tall sheet: a tap there closes it.
    const int panelHeight = std::min(_scroll->widget()->sizeHint().height(), height() - kTopGap);
    // For a panel 300 high in that window, progress 0 puts the top at 600, out of sight, 0.5 at
    // 450 and 1 at 300. The height stays the same throughout, so the panel slides rather than
    // grows.
    const int top = height() - int(panelHeight * _riseProgress);
    _panel->setGeometry(0, top, width(), panelHeight);
}

void SettingsSheet::_fitEndpointRow(int panelWidth)
{
    // There is no endpoint row before setController(), yet the panel is placed from the
    // constructor on.
    if (!_endpointRow)
        return;
    // The longest address a user types often: a dotted quad with a five-digit port.
    constexpr int kFieldPadding = 24;
    const int fieldNeed =
        _endpointField->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000:00000")) + kFieldPadding;
    const int scrollBar = _scroll->verticalScrollBar()->isVisible() ? _scroll->verticalScrollBar()->width() : 0;
    // What is left for the row after both panel margins, the indent and a visible scroll bar: a
    // panel 360 wide without a bar leaves 320 minus kIndent.
    const int available = panelWidth - 2 * kPanelMargin - kIndent - scrollBar;
    // If the field needs 200, the gap 10 and the button 90, then 300 available pixels keep them
    // side by side and 299 put the button below.
    const bool sideBySide = available >= fieldNeed + _endpointRow->spacing() + _connectButton->sizeHint().width();
    const auto direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_endpointRow->direction() != direction)
        _endpointRow->setDirection(direction);
}
