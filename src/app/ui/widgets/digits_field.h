#pragma once

#include <QLineEdit>

// A one-line field for a small whole number: ASCII digits only, at most maxDigits of them,
// centred in bold figures on a rounded field of the theme. textEdited reports the user's
// edits only; returnPressed the user's confirmation.
class DigitsField : public QLineEdit {
    Q_OBJECT
public:
    explicit DigitsField(int maxDigits, QWidget *parent = nullptr);

    int maxDigits() const { return maxLength(); }
    // Replaces the text without reporting an edit and puts the caret at the end.
    void rewrite(const QString &text);
};
