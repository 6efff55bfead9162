#include "ui/widgets/modal_layer.h"

#include "ui/widgets/focus_ring.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// The layers holding the keyboard, in the order they appeared: in each window only the
// last one guards the focus.
QList<ModalLayer *> &holdingLayers()
{
    static QList<ModalLayer *> layers;
    return layers;
}

bool isTabStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isVisible() && widget->isEnabled()
           && !widget->focusProxy();
}

} // namespace

ModalLayer::ModalLayer(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    _ring = new FocusRing(this);
    connect(qApp, &QApplication::focusChanged, this, &ModalLayer::_keepFocusInside);
}

ModalLayer::~ModalLayer()
{
    // The window's focus moves while the QWidget part is torn down: this layer must not hear it.
    disconnect(qApp, nullptr, this, nullptr);
    _release();
}

void ModalLayer::setDefaultButton(QPushButton *button)
{
    if (_defaultButton)
        _defaultButton->setDefault(false);
    _defaultButton = button;
    if (button)
        button->setDefault(true);
}

QPushButton *ModalLayer::defaultButton() const { return _defaultButton; }

bool ModalLayer::_contains(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

bool ModalLayer::event(QEvent *event)
{
    // Accepting the override turns a would-be shortcut (Ctrl+1, Ctrl+Q …) of the window
    // into a plain key press, which the layer then swallows.
    if (event->type() == QEvent::ShortcutOverride && _holding) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void ModalLayer::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Back) {
        event->accept();
        dismiss();
        return;
    }
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        auto *focused = qobject_cast<QPushButton *>(window()->focusWidget());
        QPushButton *button = _contains(focused) ? focused : _defaultButton.data();
        if (button && button->isVisible() && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
    }
    // Nothing typed in the layer reaches the page below it.
    event->accept();
}

void ModalLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _take();
}

void ModalLayer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _release();
}

void ModalLayer::_take()
{
    if (_holding)
        return;
    _holding = true;
    holdingLayers().append(this);
    QWidget *focus = window()->focusWidget();
    _opener = focus && !_contains(focus) ? focus : nullptr;
    _openerRinged = _opener && FocusRing::isShownOn(_opener);
    // A keyboard user lands on the first control, ringed; a pointer user on the layer.
    if (_openerRinged) {
        const QList<QWidget *> stops = _tabStops();
        if (!stops.isEmpty()) {
            stops.first()->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void ModalLayer::_release()
{
    if (!_holding)
        return;
    _holding = false;
    holdingLayers().removeAll(this);
    const QPointer<QWidget> opener = std::exchange(_opener, nullptr);
    QWidget *focus = window()->focusWidget();
    if (!_contains(focus))
        return;
    if (opener && opener->isVisible() && opener->isEnabled())
        opener->setFocus(_openerRinged ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
    else
        // Rather nowhere than on whatever control follows the layer in the window.
        focus->clearFocus();
}

QList<QWidget *> ModalLayer::_tabStops() const
{
    QList<QWidget *> stops;
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain())
        if (isAncestorOf(widget) && isTabStop(widget))
            stops << widget;
    return stops;
}

bool ModalLayer::focusNextPrevChild(bool next)
{
    if (!_holding)
        return QWidget::focusNextPrevChild(next);
    // Walk the window's focus chain from the focused control, in either direction, to the
    // next tab stop of the layer; round the chain that comes back to the first.
    QWidget *focus = window()->focusWidget();
    QWidget *start = _contains(focus) ? focus : this;
    QWidget *widget = start;
    do {
        widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (widget != this && isAncestorOf(widget) && isTabStop(widget)) {
            widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    } while (widget && widget != start);
    return true;
}

void ModalLayer::_keepFocusInside(QWidget *old, QWidget *now)
{
    if (!_holding || !now || _contains(now) || now->window() != window())
        return;
    const QList<ModalLayer *> &layers = holdingLayers();
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        if ((*it)->window() != window())
            continue;
        if (*it != this)
            return;  // a later layer guards this window
        break;
    }
    QWidget *back = _contains(old) && old->isVisible() ? old : this;
    back->setFocus(Qt::OtherFocusReason);
}
