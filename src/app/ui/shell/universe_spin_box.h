#pragma once

#include "live_input/dmx_packet.h"

#include <QSpinBox>
#include <functional>

// The live input's universe: a number from 1 with arrows, and for Art-Net also the address
// a desk shows, typed as Net:Sub-Net:Universe ("0:0:1") or as a port address ("0x0001"),
// both read as the universe counted from 1. Text that is none of these is not taken: the
// field goes back to its value and says which text it refused.
//
// No Q_OBJECT on purpose: the class name stays QSpinBox, so the theme's ".QSpinBox" rules
// (which match that class exactly) style it like every other number field.
class UniverseSpinBox : public QSpinBox {
public:
    explicit UniverseSpinBox(QWidget *parent = nullptr);

    // The forms and the range follow the protocol.
    void setProtocol(live_input::InputProtocol protocol);
    live_input::InputProtocol protocol() const { return _protocol; }

    // Called when the user finished typing (Enter or leaving the field after an edit), with
    // the text and whether it was taken; refused text leaves the field at its value.
    using OnTyped = std::function<void(const QString &text, bool taken)>;
    void setOnTyped(OnTyped onTyped) { _onTyped = std::move(onTyped); }

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Before the spin box takes the text in: reports what the user typed, if anything.
    void _reportTyped();

    live_input::InputProtocol _protocol = live_input::InputProtocol::Sacn;
    OnTyped _onTyped;
};
