#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The address a text names: one or more ASCII digits (surrounding white space ignored)
// reading as an integer 1..512. None for anything else, a number too large to read included.
std::optional<int> parseAddress(const QString &text);

// Asks for the fixture's DMX start address. OK with a valid address emits addressEntered
// and closes; with anything else emits inputRejected and stays open with its text.
class AddressDialog : public QDialog {
    Q_OBJECT
public:
    explicit AddressDialog(std::optional<int> address, QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    QPushButton *okButton() const { return _okButton; }
    QPushButton *cancelButton() const { return _cancelButton; }

signals:
    void addressEntered(int address);
    void inputRejected();

protected:
    void changeEvent(QEvent *event) override;
    // The field takes the focus with its text selected, so typing replaces the address.
    void showEvent(QShowEvent *event) override;

private:
    void _onOk();
    void _retranslate();

    QLabel *_title = nullptr;
    QLabel *_range = nullptr;
    QLineEdit *_field = nullptr;
    QPushButton *_cancelButton = nullptr;
    QPushButton *_okButton = nullptr;
};
