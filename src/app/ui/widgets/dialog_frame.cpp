/*
 * Lays a dimming layer over the anchor's window, centres a card on it and turns a button press, an
 * outside press or destruction into one integer result. Buttons call done, which hides the layer,
 * emits finished, completes the shared result that exec awaits, and schedules deletion. A dialog
 * is good for one showing: _finished is set once and blocks any later open or done. Title,
 * message, content and buttons should be in place before open, which measures the card and picks
 * the default button.
 */
#include "ui/widgets/dialog_frame.h"

#include "services/localization.h"
#include "ui/theme/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr QRgb kBlackCardEdge = theme::kOverlayLine;

// The card: a rounded rectangle on the surface (or black, with a faint edge).
class Card : public QWidget {
public:
    explicit Card(QWidget *parent) : QWidget(parent) {}
    bool black = false;

protected:
    // A 1 px pen is centred on its path, so the half-pixel inset keeps the whole edge inside the
    // widget. On a 340 px wide card the path runs from 0.5 to 339.5 and the stroke covers 0 to
    // 340.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(black ? QPen(QColor::fromRgba(kBlackCardEdge), 1) : Qt::NoPen);
        painter.setBrush(QColor::fromRgba(black ? theme::kBlack : theme::kSurface));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::kDialogRadius,
                                theme::kDialogRadius);
    }
    // Presses on the card's own ground stay in the card.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

// Sets the role's colours in the palette and its name in the dynamic property that the theme's
// style sheet selects on. A normal button gets no property and so keeps the stock look. The
// property goes on before the button is first shown, because a later change would need the style
// to be polished again.
void styleButton(QPushButton *button, DialogFrame::ButtonRole role)
{
    QPalette look = button->palette();
    switch (role) {
    case DialogFrame::ButtonRole::Primary:
        look.setColor(QPalette::Button, QColor::fromRgba(theme::kPrimary));
        look.setColor(QPalette::ButtonText, QColor::fromRgba(theme::kWhite));
        button->setProperty(theme::kButtonRole, QStringLiteral("primary"));
        break;
    case DialogFrame::ButtonRole::Destructive:
        look.setColor(QPalette::Button, QColor::fromRgba(theme::kSurfaceHigh));
        look.setColor(QPalette::ButtonText, QColor::fromRgba(theme::kDanger));
        button->setProperty(theme::kButtonRole, QStringLiteral("destructive"));
        break;
    case DialogFrame::ButtonRole::Normal:
        look.setColor(QPalette::Button, QColor::fromRgba(theme::kSurfaceHigh));
        look.setColor(QPalette::ButtonText, QColor::fromRgba(theme::kText));
        break;
    }
    button->setPalette(look);
    button->setMinimumHeight(theme::kControlHeight);
    button->setCursor(Qt::PointingHandCursor);
}

} // namespace

DialogFrame::DialogFrame(QWidget *anchor) : ModalLayer(anchor ? anchor->window() : nullptr)
{
    // done deletes the dialog through deleteLater, so closing the widget must not delete it too.
    setAttribute(Qt::WA_DeleteOnClose, false);
    hide();

    auto *card = new Card(this);
    _card = card;
    _cardLayout = new QVBoxLayout(_card);
    _cardLayout->setContentsMargins(theme::kDialogMargin, theme::kDialogMargin, theme::kDialogMargin,
                                    theme::kDialogMargin);
    _cardLayout->setSpacing(theme::kDialogSpacing);

    _title = new QLabel(_card);
    _title->setObjectName(QStringLiteral("dialogTitle"));
    _title->setFont(theme::font(theme::kTitlePx, QFont::Bold));
    _title->setWordWrap(true);
    _title->hide();
    _cardLayout->addWidget(_title);

    _message = new QLabel(_card);
    _message->setObjectName(QStringLiteral("dialogMessage"));
    _message->setWordWrap(true);
    _message->hide();
    _cardLayout->addWidget(_message);

    _content = new QVBoxLayout;
    _content->setSpacing(theme::kDialogSpacing);
    _cardLayout->addLayout(_content);

    _buttonRow = new QHBoxLayout;
    // The leading stretch takes the spare width and pushes the buttons added after it to the
    // right.
    _buttonRow->addStretch(1);
    _cardLayout->addLayout(_buttonRow);

    // Watching the parent lets an open dialog follow the window's size; see eventFilter.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

DialogFrame::~DialogFrame()
{
    // A waiting caller must not wait forever for a dialog that is gone.
    if (!_finished) {
        // Set before the signal goes out, so that a slot calling done returns at once instead of
        // finishing a second time.
        _finished = true;
        emit finished(kDismissed);
        _result.complete(kDismissed);
    }
}

// An empty title hides the label, and a hidden widget takes no room or spacing in the layout.
void DialogFrame::setTitle(const QString &title)
{
    _title->setText(title);
    _title->setVisible(!title.isEmpty());
}

void DialogFrame::setMessage(const QString &message)
{
    _message->setText(message);
    _message->setVisible(!message.isEmpty());
}

void DialogFrame::setBlackCard(bool black)
{
    // The cast holds because the constructor makes _card a Card and nothing replaces it.
    static_cast<Card *>(_card)->black = black;
    _card->update();
}

void DialogFrame::setCardWidth(int width)
{
    _cardWidth = width;
    _layoutCard();
}

// Shared by both ways of adding a button. The first primary button becomes the default at once,
// while the first normal one is only remembered for open to fall back on. A destructive button is
// neither.
QPushButton *DialogFrame::_makeButton(const QString &text, int result, ButtonRole role)
{
    auto *button = new QPushButton(text, _card);
    styleButton(button, role);
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    _buttons << button;
    if (role == ButtonRole::Primary && !defaultButton())
        setDefaultButton(button);
    if (role == ButtonRole::Normal && !_firstPlainButton)
        _firstPlainButton = button;
    return button;
}

QPushButton *DialogFrame::addButton(const QString &text, int result, ButtonRole role)
{
    QPushButton *button = _makeButton(text, result, role);
    _buttonRow->addWidget(button);
    return button;
}

// Goes into the card's own layout, which already ends with the button row, so it sits below the
// right-aligned buttons whatever the order of the calls.
QPushButton *DialogFrame::addFullWidthButton(const QString &text, int result, ButtonRole role)
{
    QPushButton *button = _makeButton(text, result, role);
    _cardLayout->addWidget(button);
    return button;
}

// Does nothing on a dialog that is already open or has finished. The geometry must be set before
// _layoutCard, which measures against this layer's size.
void DialogFrame::open()
{
    if (_open || _finished)
        return;
    _open = true;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    _layoutCard();
    // A screen reader announces the dialog by its title, else by its message.
    if (accessibleName().isEmpty()) {
        const QString title = _title ? _title->text() : QString();
        const QString message = _message ? _message->text() : QString();
        setAccessibleName(!title.isEmpty() ? title
                          : !message.isEmpty() ? message
                                               : AppLocalizations::of(this).t(QStringLiteral("a11y.dialog")));
    }
    // The fallback waits until now so that a primary button added late still wins: with a normal
    // button first and a primary one second, Enter presses the second.
    if (!defaultButton())
        setDefaultButton(_firstPlainButton);
    show();
    raise();
}

// Only the first call counts. The flag is set before the signal, so a slot that calls done again
// has no effect. Listeners of finished hear the result before the coroutine waiting in exec is
// completed.
void DialogFrame::done(int result)
{
    if (_finished)
        return;
    _finished = true;
    _open = false;
    hide();
    emit finished(result);
    _result.complete(result);
    // The call often comes from a button's own clicked signal, so the button and dialog must
    // outlive this stack frame.
    deleteLater();
}

QCoro::Task<int> DialogFrame::exec()
{
    // A copy: the dialog deletes itself once it has finished.
    const Completion<int> result = _result;
    open();
    co_return co_await result;
}

// Keeps a gap of kDialogSideGap on each side. In a 360 px wide window 360 - 2 * 16 = 328 is
// available, so a preferred width of 340 shrinks to 328 and the card starts at x = 16. The outer
// max calls keep the card at least 1 px in size when the window is smaller than the gaps.
void DialogFrame::_layoutCard()
{
    const int available = std::max(0, width() - 2 * theme::kDialogSideGap);
    const int cardWidth = std::min(_cardWidth, available);
    _card->setFixedWidth(std::max(1, cardWidth));
    // Wrapped text makes the height depend on the width. A layout without such content returns a
    // negative value here, and the size hint serves instead.
    const int wanted = _cardLayout->heightForWidth(cardWidth) > 0 ? _cardLayout->heightForWidth(cardWidth)
                                                                   : _card->sizeHint().height();
    const int cardHeight = std::min(wanted, std::max(0, height() - 2 * theme::kDialogSideGap));
    _card->setFixedHeight(std::max(1, cardHeight));
    _card->move((width() - _card->width()) / 2, (height() - _card->height()) / 2);
}

void DialogFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(theme::kBackdrop));
}

// Accepting the press keeps it from reaching the window underneath, even when it falls inside the
// card's bounds and closes nothing.
void DialogFrame::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!_card->geometry().contains(event->position().toPoint()))
        done(kDismissed);
}

// Resizes before opening need no handling, since open takes the parent's size itself. The event is
// passed on, so the parent still gets its own resize.
bool DialogFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && _open) {
        setGeometry(parentWidget()->rect());
        _layoutCard();
    }
    return ModalLayer::eventFilter(watched, event);
}
