/*
 * Sets up a line edit that admits a bounded run of ASCII digits, and lets code replace its text
 * without this looking like typing. Empty text passes the validator, so callers must expect it.
 */
#include "ui/widgets/digits_field.h"

#include "ui/theme/theme.h"

#include <QRegularExpressionValidator>

DigitsField::DigitsField(int maxDigits, QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(maxDigits);
    // [0-9], not \d: other scripts' digits would pass \d and fail the number parse.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxDigits)), this));
    setInputMethodHints(Qt::ImhDigitsOnly);
    setAlignment(Qt::AlignCenter);
    QFont figures = font();
    figures.setBold(true);
    figures.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    setFont(figures);
    QPalette field = palette();
    field.setColor(QPalette::Base, QColor::fromRgba(theme::kSurfaceHigh));
    field.setColor(QPalette::Text, QColor::fromRgba(theme::kText));
    setPalette(field);
}

// setText emits textChanged but not textEdited; equal text is skipped, so it emits neither. The
// caret uses the stored text's length because maxLength may have cut the argument.
void DigitsField::rewrite(const QString &text)
{
    if (text != this->text())
        setText(text);
    setCursorPosition(int(this->text().size()));
}
