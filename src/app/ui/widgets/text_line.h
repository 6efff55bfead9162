#pragma once

#include "ui/widgets/laid_out_texts.h"

#include <QString>
#include <QWidget>

// One line of text whose size does not depend on what it says: a new text repaints the line
// and lays nothing out again. For a value that changes many times a second (a level a desk
// drives), where a label would have its whole column laid out and its text shaped twice at
// every change. As tall as its font's line; as wide as its layout makes it.
// Screen readers read its text when they ask for it (see installAccessibleRoles).
class TextLine : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TextLine(QWidget *parent = nullptr);

    QString text() const { return _text; }
    void setText(const QString &text);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What drawing `text` covers; empty for no text.
    QRect _inkRect(const QString &text);

    LaidOutTexts _laidOut;
    QString _text;
    Qt::Alignment _alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
