#include "ui/widgets/toast.h"

#include <QEvent>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kSideMargin = 16;
constexpr int kBottomMargin = 12;
constexpr int kMinHeight = 44;
const char *const kObjectName = "tindraToast";
const QString kStyle = QStringLiteral(
    "QLabel { background: #323238; color: white; border-radius: 6px; padding: 10px 14px; }");

} // namespace

Toast *Toast::showMessage(QWidget *host, const QString &text, int bottomOffset)
{
    if (Toast *previous = current(host))
        delete previous;
    auto *toast = new Toast(host, text, bottomOffset);
    toast->show();
    toast->raise();
    return toast;
}

Toast *Toast::current(QWidget *host)
{
    return host ? host->findChild<Toast *>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly) : nullptr;
}

Toast::Toast(QWidget *host, const QString &text, int bottomOffset)
    : QLabel(text, host), _host(host), _bottomOffset(bottomOffset)
{
    setObjectName(QLatin1String(kObjectName));
    setStyleSheet(kStyle);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    host->installEventFilter(this);
    _place();
    QTimer::singleShot(kDurationMs, this, &QObject::deleteLater);
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _host && event->type() == QEvent::Resize)
        _place();
    return QLabel::eventFilter(watched, event);
}

void Toast::_place()
{
    if (!_host)
        return;
    // Its style sheet's padding and font decide how tall the wrapped words are.
    ensurePolished();
    const int width = std::max(0, _host->width() - 2 * kSideMargin);
    const int height = std::max(kMinHeight, heightForWidth(width));
    setGeometry(kSideMargin, _host->height() - _bottomOffset - kBottomMargin - height, width, height);
}
