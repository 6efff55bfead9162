#include "ui/shell/universe_spin_box.h"

#include "live_input/live_input_settings.h"

#include <QKeyEvent>
#include <QLineEdit>

using namespace live_input;

namespace {
// Longest text worth typing: "127:15:15" and "0x7FFF" fit with room for spaces.
constexpr int kMaxTextLength = 16;
} // namespace

UniverseSpinBox::UniverseSpinBox(QWidget *parent) : QSpinBox(parent)
{
    setKeyboardTracking(false); // applied on Enter, arrows or leaving the field
    setProtocol(InputProtocol::Sacn);
}

void UniverseSpinBox::setProtocol(InputProtocol protocol)
{
    _protocol = protocol;
    setRange(1, maxUniverse(protocol));
}

QValidator::State UniverseSpinBox::validate(QString &text, int &pos) const
{
    Q_UNUSED(pos);
    if (parseUniverse(_protocol, text))
        return QValidator::Acceptable;
    // Anything on its way to a form is let through; what it ends as is judged on Enter.
    if (text.size() > kMaxTextLength)
        return QValidator::Invalid;
    for (const QChar c : text)
        if (!c.isDigit() && !c.isSpace() && c != QLatin1Char(':') && c.toLower() != QLatin1Char('x')
            && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

int UniverseSpinBox::valueFromText(const QString &text) const { return parseUniverse(_protocol, text).value_or(value()); }

QString UniverseSpinBox::textFromValue(int value) const { return QString::number(value); }

void UniverseSpinBox::_reportTyped()
{
    // Text the field set itself (its value shown again) was not typed.
    if (!_onTyped || !lineEdit()->isModified())
        return;
    QString text = lineEdit()->text();
    int pos = lineEdit()->cursorPosition();
    _onTyped(text.trimmed(), validate(text, pos) == QValidator::Acceptable);
}

void UniverseSpinBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        _reportTyped();
    QSpinBox::keyPressEvent(event);
}

void UniverseSpinBox::focusOutEvent(QFocusEvent *event)
{
    _reportTyped();
    QSpinBox::focusOutEvent(event);
}
