/*
 * Shows a sheet over its host widget: a backdrop with a panel that rises from the bottom and holds
 * the language selector. open() fits the sheet to the host and runs _riseProgress from 0 to 1,
 * from which _placePanel() works out the panel's position; an event filter on the host repeats the
 * fitting when it is resized. A choice by the user goes through _onActivated() to the callback,
 * while a language change arrives as an event that renews the texts.
 */
#include "ui/settings_sheet.h"

#include "services/localization.h"
#include "services/log_filter_prefs.h"
#include "ui/app_shell_style.h"
#include "ui/widgets/icon_font.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kPanelMargin = 20;
constexpr int kRowSpacing = 16;
constexpr int kIconSize = 22;
constexpr int kHeadingPixelSize = 18;
constexpr int kTopRadius = 16;

// In the order of kAllLocaleModes, because one index picks the key, the selector row and the mode.
// The assertion below checks the count, not the order.
const char *const kLanguageKeys[] = {"language.auto", "language.zh_native", "language.en_native",
                                     "language.es_native", "language.ja_native"};
static_assert(std::size(kLanguageKeys) == kAllLocaleModes.size());

// Shared by all sheets and read in open(), so a change takes effect the next time one opens.
bool gAnimationsEnabled = true;

int indexOf(LocaleMode mode)
{
    for (int i = 0; i < int(kAllLocaleModes.size()); ++i)
        if (kAllLocaleModes[i] == mode)
            return i;
    // A mode missing from the list falls back to the first row.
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
        painter.setBrush(QColor(shell_style::kSurface));
        // Round only the top: let the lower corners run past the bottom edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kTopRadius), kTopRadius, kTopRadius);
    }
};

} // namespace

void SettingsSheet::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

SettingsSheet::SettingsSheet(LocaleMode current, std::function<void(LocaleMode)> onChosen, QWidget *host)
    : QWidget(host), _onChosen(std::move(onChosen))
{
    // close() leads to deletion, so a pointer to the sheet must not be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);

    _panel = new SheetPanel(this);
    auto *layout = new QVBoxLayout(_panel);
    layout->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    layout->setSpacing(kRowSpacing);

    auto *headingRow = new QHBoxLayout;
    _headingIcon = iconLabel(IconFont::kLanguage, _panel);
    _heading = new QLabel(_panel);
    QFont headingFont = _heading->font();
    headingFont.setPixelSize(kHeadingPixelSize);
    headingFont.setBold(true);
    _heading->setFont(headingFont);
    headingRow->addWidget(_headingIcon);
    headingRow->addWidget(_heading, 1);
    layout->addLayout(headingRow);

    auto *languageRow = new QHBoxLayout;
    _languageIcon = iconLabel(IconFont::kTranslate, _panel);
    _languageLabel = new QLabel(_panel);
    _selector = new QComboBox(_panel);
    // Rows without text for now: they must exist before setCurrentIndex() can pick one, and
    // _retranslate() names them.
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

    _rise = new QVariantAnimation(this);
    _rise->setDuration(kRiseMs);
    _rise->setStartValue(0.0);
    _rise->setEndValue(1.0);
    _rise->setEasingCurve(QEasingCurve::OutCubic);
    connect(_rise, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _riseProgress = value.toDouble();
        _placePanel();
    });

    host->installEventFilter(this);
    _retranslate();
    // Without an explicit hide() the sheet would appear along with a host that is shown later.
    hide();
}

void SettingsSheet::open()
{
    setGeometry(parentWidget()->rect());
    _riseProgress = gAnimationsEnabled ? 0.0 : 1.0;
    // Placed before show(), so that the first frame has the panel below the edge, or fully up when
    // animations are off.
    _placePanel();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    if (gAnimationsEnabled)
        _rise->start();
}

// Changing the index in code does not emit activated, so _onChosen is not called for it.
void SettingsSheet::setLocaleMode(LocaleMode mode) { _selector->setCurrentIndex(indexOf(mode)); }

void SettingsSheet::paintEvent(QPaintEvent *)
{
    // The zero timer runs once control is back in the event loop, so reading the preferences does
    // not hold up this first paint. _loadFlags() calls update(), and without the flag each paint
    // would queue another load.
    if (!_flagsRequested) {
        _flagsRequested = true;
        QTimer::singleShot(0, this, &SettingsSheet::_loadFlags);
    }
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(shell_style::kBackdrop));
}

void SettingsSheet::mousePressEvent(QMouseEvent *event)
{
    // Presses on the panel's own ground end here too; only the backdrop closes.
    if (!_panel->geometry().contains(event->position().toPoint()))
        close();
}

void SettingsSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

bool SettingsSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        _placePanel();
    }
    // The resize is only watched: the base class returns false, so the host still handles it.
    return QWidget::eventFilter(watched, event);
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
    // New texts can change the panel's preferred height.
    _placePanel();
}

void SettingsSheet::_onActivated(int index)
{
    // Calling an empty std::function would throw, and the index goes straight into an array.
    if (index < 0 || index >= int(kAllLocaleModes.size()) || !_onChosen)
        return;
    _onChosen(kAllLocaleModes[index]);
}

void SettingsSheet::_placePanel()
{
    const int panelHeight = _panel->sizeHint().height();
    // In a sheet 600 high, a panel 120 high has its top at 600 for progress 0, at 540 for 0.5 and
    // at 480 for 1.
    const int top = height() - int(panelHeight * _riseProgress);
    _panel->setGeometry(0, top, width(), panelHeight);
}
