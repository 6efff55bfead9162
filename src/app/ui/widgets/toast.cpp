/*
 * Shows one short-lived message over the bottom of a host widget, with an optional action button.
 * showMessage() deletes the host's previous toast, builds a new one as its child and starts a
 * single-shot timer that removes it. The toast filters the host's events to follow its size and
 * the button's events to pause the timer while the button has focus. A click and the undo key both
 * end in _runAction(), which takes the stored action out, so it runs at most once.
 */
#include "ui/widgets/toast.h"

#include "ui/theme/theme.h"

#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kSideMargin = 16;
constexpr int kBottomMargin = 12;
constexpr int kMinHeight = 44;
constexpr int kActionGap = 8;
constexpr int kTextPadding = theme::kControlPaddingX;  // the style sheet's horizontal padding
const char *const kObjectName = "tindraToast";
// A raised surface of the theme, padded as its controls are.
QString toastStyle()
{
    return QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px; padding: 10px %4px; }")
        .arg(QColor::fromRgba(theme::kSurfaceHover).name(), QColor::fromRgba(theme::kText).name())
        .arg(theme::kControlRadius)
        .arg(kTextPadding);
}
// Accent text on the toast's ground; the ring shows where the focus is.
QString actionStyle()
{
    const QColor hover = QColor::fromRgba(theme::kOverlayFaint);
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 2px solid transparent;"
                          " border-radius: %2px; padding: 4px 10px; font-weight: bold; }"
                          "QPushButton:focus { border-color: %1; }"
                          "QPushButton:hover { background: rgba(255, 255, 255, %3); }")
        .arg(QColor::fromRgba(theme::kAccentLight).name())
        .arg(theme::kControlRadius)
        .arg(hover.alpha());
}

} // namespace

// The host must not be null, since the constructor uses it at once. The previous toast is deleted
// directly, not later, so that current() finds only the new one afterwards.
Toast *Toast::showMessage(QWidget *host, const QString &text, int bottomOffset)
{
    if (Toast *previous = current(host))
        delete previous;
    auto *toast = new Toast(host, text, bottomOffset);
    toast->show();
    toast->raise();
    return toast;
}

Toast *Toast::showMessage(QWidget *host, const QString &text, const QString &actionLabel,
                          std::function<void()> action, int bottomOffset)
{
    if (Toast *previous = current(host))
        delete previous;
    auto *toast = new Toast(host, text, bottomOffset);
    // Added before show(), so the toast first appears with its button in place and its words
    // wrapped beside it.
    toast->_addAction(actionLabel, std::move(action));
    toast->show();
    toast->raise();
    return toast;
}

Toast *Toast::current(QWidget *host)
{
    // Only direct children count, so a toast belonging to a widget nested inside the host is
    // neither returned nor replaced.
    return host ? host->findChild<Toast *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly) : nullptr;
}

Toast::Toast(QWidget *host, const QString &text, int bottomOffset)
    : QLabel(text, host), _host(host), _bottomOffset(bottomOffset)
{
    setObjectName(QLatin1String(kObjectName));
    setStyleSheet(toastStyle());
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Resizes of the host arrive in eventFilter(), which places the toast again.
    host->installEventFilter(this);
    _place();
    _lifetime = new QTimer(this);
    _lifetime->setSingleShot(true);
    connect(_lifetime, &QTimer::timeout, this, &QObject::deleteLater);
    _lifetime->start(kDurationMs);
}

void Toast::_addAction(const QString &label, std::function<void()> action)
{
    _action = std::move(action);
    // The button takes presses; the words still let them through to what lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    _actionButton = new QPushButton(label, this);
    _actionButton->setObjectName(QStringLiteral("toastAction"));
    _actionButton->setStyleSheet(actionStyle());
    _actionButton->setCursor(Qt::PointingHandCursor);
    _actionButton->setFocusPolicy(Qt::StrongFocus);
    _actionButton->setAccessibleName(label);
    _actionButton->setAccessibleDescription(text());
    _actionButton->installEventFilter(this);
    connect(_actionButton, &QPushButton::clicked, this, &Toast::_runAction);
    // Tab from where the user is reaches the action next.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == window())
        QWidget::setTabOrder(focus, _actionButton);
    // The window context lets the undo key work wherever the focus is in this window. The shortcut
    // is a child of the toast and goes away with it.
    auto *undo = new QShortcut(QKeySequence::Undo, this);
    undo->setContext(Qt::WindowShortcut);
    connect(undo, &QShortcut::activated, this, &Toast::_runAction);
    // Restarts the timer the constructor started, so the 8 seconds replace the 4 and do not add to
    // them.
    _lifetime->start(kActionDurationMs);
    // The constructor placed the toast without a button; the words now have less width and may
    // need more lines.
    _place();
}

void Toast::_runAction()
{
    if (!_action)
        return;
    // Moved into a local before anything else: a second trigger finds _action empty and returns,
    // and the callable outlives the toast if the action shows a new message and so deletes this
    // one.
    const std::function<void()> action = std::exchange(_action, {});
    hide();
    deleteLater();
    action();
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && event->type() == QEvent::Resize)
        _place();
    if (watched == _actionButton) {
        // Not gone from under the user's focus; the wait starts again when it leaves.
        if (event->type() == QEvent::FocusIn)
            _lifetime->stop();
        else if (event->type() == QEvent::FocusOut)
            _lifetime->start(kActionDurationMs);
    }
    return QLabel::eventFilter(watched, event);
}

// Spans the host's width less the side margins and grows upwards from the bottom. In a host of 400
// by 600 with no offset, a one-line toast of 44 px is 368 wide and its top is at 600 - 12 - 44 =
// 544.
void Toast::_place()
{
    if (!_host)
        return;
    // Its style sheet's padding and font decide how tall the wrapped words are.
    ensurePolished();
    const int width = std::max(0, _host->width() - 2 * kSideMargin);
    int buttonWidth = 0;
    if (_actionButton) {
        _actionButton->ensurePolished();
        buttonWidth = _actionButton->sizeHint().width();
        // The words wrap short of the button.
        setContentsMargins(0, 0, buttonWidth + kActionGap - kTextPadding, 0);
    }
    // Asked only after the margins are set, because they narrow the words and can add lines to the
    // height.
    const int height = std::max(kMinHeight, heightForWidth(width));
    setGeometry(kSideMargin, _host->height() - _bottomOffset - kBottomMargin - height, width, height);
    if (_actionButton) {
        const QSize button = _actionButton->sizeHint();
        _actionButton->setGeometry(width - kTextPadding / 2 - button.width(), (height - button.height()) / 2,
                                   button.width(), button.height());
    }
}
