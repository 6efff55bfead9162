#pragma once

#include <QPushButton>

// A push button whose words go onto a second line when the width it is given cannot hold
// them on one, instead of being cut. It takes the width its layout gives (it asks for none),
// and its accessible name is always the text on one line.
class WrappingButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrappingButton(QWidget *parent = nullptr);

    void setWrappedText(const QString &text);
    const QString &wrappedText() const { return _text; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void _wrap();

    QString _text;
};
