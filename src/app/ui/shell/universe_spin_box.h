#pragma once

#include "services/live_input/dmx_packet.h"

#include <QSpinBox>

// The live input's universe: a number from 1 with arrows, and for Art-Net also the address
// a desk shows, typed as Net:Sub-Net:Universe ("0:0:1") or as a port address ("0x0001"),
// both read as the universe counted from 1. Text that is none of these is not taken: the
// field goes back to its value and says which text it refused.
class UniverseSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit UniverseSpinBox(QWidget *parent = nullptr);

    // The forms and the range follow the protocol.
    void setProtocol(live_input::InputProtocol protocol);
    live_input::InputProtocol protocol() const { return _protocol; }

signals:
    // The user finished typing text that is no universe (the field shows its value again).
    void refused(const QString &text);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    int valueFromText(const QString &text) const override;
    QString textFromValue(int value) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Before the spin box takes the text in: reports text it would throw away.
    void _checkBeforeTaking();

    live_input::InputProtocol _protocol = live_input::InputProtocol::Sacn;
};
