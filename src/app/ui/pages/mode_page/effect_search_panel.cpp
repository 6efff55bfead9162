/*
 * A search field over a list of matching effects, shown on top of the page. Typing reruns the
 * search and rebuilds the list; Enter or a click on a row closes the panel and emits the effect's
 * catalogue position. The keyboard stays in the field, and an event filter on it passes the
 * navigation keys on to the list.
 */
#include "ui/pages/mode_page/effect_search_panel.h"

#include "model/mode_effect.h"
#include "services/localization.h"
#include "ui/pages/mode_page/effect_search.h"
#include "ui/pages/mode_page/mode_texts.h"
#include "ui/theme/theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace mode_page {

namespace {
constexpr int kMargin = 10;
constexpr int kSpacing = 6;
constexpr double kRadius = 12;
} // namespace

EffectSearchPanel::EffectSearchPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("effectSearchPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);

    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("effectSearchField"));
    _field->setClearButtonEnabled(true);
    // Lets the panel see key presses before the field handles them.
    _field->installEventFilter(this);
    connect(_field, &QLineEdit::textChanged, this, &EffectSearchPanel::_refresh);
    connect(_field, &QLineEdit::returnPressed, this, &EffectSearchPanel::_chooseCurrent);
    layout->addWidget(_field);

    _results = new QListWidget(this);
    _results->setObjectName(QStringLiteral("effectSearchResults"));
    _results->setFocusPolicy(Qt::NoFocus); // the field keeps the keyboard; arrows reach the list through it
    _results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(_results, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // Makes the clicked row current, so a click and Enter share one path.
        _results->setCurrentItem(item);
        _chooseCurrent();
    });
    layout->addWidget(_results, 1);

    _noMatch = new QLabel(this);
    _noMatch->setObjectName(QStringLiteral("effectSearchNoMatch"));
    _noMatch->setAlignment(Qt::AlignCenter);
    _noMatch->hide();
    layout->addWidget(_noMatch);

    _retranslate();
    // Starts hidden, so close() does nothing until the first open().
    hide();
}

void EffectSearchPanel::open(const QRect &area)
{
    setGeometry(area);
    // The page may have been placed under its language's scope after this panel was built,
    // which sends no language change; the texts are fetched again on every opening.
    _retranslate();
    _field->clear();
    // Clearing a field that is already empty sends no textChanged, so the list is refreshed
    // explicitly.
    _refresh();
    show();
    raise();
    _field->setFocus(Qt::ShortcutFocusReason);
}

void EffectSearchPanel::close()
{
    // Tests the panel's own hidden state, not whether it can be seen: closed() is sent once per
    // opening, even if a parent has been hidden meanwhile.
    if (isHidden())
        return;
    hide();
    emit closed();
}

void EffectSearchPanel::_refresh()
{
    const AppLocalizations l10n = AppLocalizations::of(this);
    const std::vector<int> found = effect_search::search(l10n, _field->text());
    _results->clear();
    for (const int position : found) {
        const model::ModeEffect &effect = model::catalogue()[size_t(position)];
        auto *item = new QListWidgetItem(texts::effectLabelFor(l10n, effect.code) + QStringLiteral("  ·  ") +
                                         QString::number(effect.code));
        // Rows are in order of rank, so each carries its catalogue position; row 0 may well be
        // position 37.
        item->setData(Qt::UserRole, position);
        _results->addItem(item);
    }
    // The best match is selected at once, so Enter takes it without an arrow key.
    if (!found.empty())
        _results->setCurrentRow(0);
    // Blank input finds nothing either, but is no failed search and shows no message.
    _noMatch->setVisible(found.empty() && !_field->text().trimmed().isEmpty());
}

void EffectSearchPanel::_chooseCurrent()
{
    const QListWidgetItem *item = _results->currentItem();
    if (!item)
        return;
    // Read before close(), whose signal may lead a listener to rebuild the list and delete the
    // item. Listeners get closed() first, then chosen().
    const int position = item->data(Qt::UserRole).toInt();
    close();
    emit chosen(position);
}

bool EffectSearchPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int count = _results->count();
        switch (key->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (count > 0) {
                // Stops at the ends without wrapping: in a list of 5, Down on row 4 stays there.
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                _results->setCurrentRow(std::clamp(_results->currentRow() + step, 0, count - 1));
            }
            // Swallowed even when the list is empty, so the arrows do nothing in the field.
            return true;
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            // The list does not take focus, so paging keys are handed to it directly and it
            // scrolls by its own page size.
            QCoreApplication::sendEvent(_results, event);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EffectSearchPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(theme::kSurface));
    // The panel draws its own rounded ground; the corners outside the curve are left unpainted.
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

void EffectSearchPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void EffectSearchPanel::_retranslate()
{
    const AppLocalizations l10n = AppLocalizations::of(this);
    _field->setPlaceholderText(l10n.t(QStringLiteral("mode.search.hint")));
    _field->setAccessibleName(l10n.t(QStringLiteral("mode.search")));
    _results->setAccessibleName(l10n.t(QStringLiteral("mode.search")));
    _noMatch->setText(l10n.t(QStringLiteral("mode.search.none")));
    // Labels and matches both depend on the language, so an open list is rebuilt, with the
    // selection back on the first row. A hidden panel can wait, since open() refreshes it.
    if (isVisible())
        _refresh();
}

} // namespace mode_page
