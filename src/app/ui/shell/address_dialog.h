#pragma once

#include "ui/widgets/dialog_frame.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The address a text names: one or more ASCII digits (surrounding white space ignored)
// reading as an integer 1..512. None for anything else, a number too large to read included.
std::optional<int> parseAddress(const QString &text);

// Asks for the fixture's DMX start address, as a card inside the window like every other
// dialog. OK (or Enter in the field) with a valid address emits addressEntered and closes;
// with anything else emits inputRejected and stays open with its text, the error shown
// under the field until the text is edited.
class AddressDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit AddressDialog(std::optional<int> address, QWidget *anchor);

    QLineEdit *field() const { return _field; }
    QPushButton *okButton() const { return _okButton; }
    QPushButton *cancelButton() const { return _cancelButton; }
    QLabel *errorLabel() const { return _error; }

    // Shows the card; the field takes the focus with its text selected, so typing
    // replaces the address.
    void open();
    // Closes without an address.
    void reject() { done(kDismissed); }

signals:
    void addressEntered(int address);
    void inputRejected();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _onOk();
    void _retranslate();

    QLabel *_range = nullptr;
    QLineEdit *_field = nullptr;
    QLabel *_error = nullptr;
    QPushButton *_cancelButton = nullptr;
    QPushButton *_okButton = nullptr;
};
