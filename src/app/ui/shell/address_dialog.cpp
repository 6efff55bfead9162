#include "ui/shell/address_dialog.h"

#include "services/localization.h"
#include "ui/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kMinAddress = 1;
constexpr int kMaxAddress = 512;

// ASCII digits only: QRegularExpression's \d would also take other scripts' digits.
const QRegularExpression &digitsOnly()
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+$"));
    return pattern;
}

} // namespace

std::optional<int> parseAddress(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!digitsOnly().match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    if (!ok || value < kMinAddress || value > kMaxAddress)
        return std::nullopt;
    return value;
}

AddressDialog::AddressDialog(std::optional<int> address, QWidget *anchor) : DialogFrame(anchor)
{
    _range = new QLabel(card());
    _range->setWordWrap(true);
    _field = new QLineEdit(card());
    _field->setText(address ? QString::number(*address) : QString());
    _field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _field));
    _field->setInputMethodHints(Qt::ImhDigitsOnly);
    // At the field, inside the card: a message at the window's bottom would sit under the
    // dialog's dimming.
    _error = new QLabel(card());
    _error->setObjectName(QStringLiteral("addressError"));
    _error->setWordWrap(true);
    QPalette danger = _error->palette();
    danger.setColor(QPalette::WindowText, QColor::fromRgba(theme::kDanger));
    _error->setPalette(danger);
    // Its room is kept while hidden: the card is sized once, and does not jump.
    QSizePolicy keep = _error->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    _error->setSizePolicy(keep);
    _error->hide();
    connect(_field, &QLineEdit::textEdited, this, [this] {
        _error->hide();
        _field->setAccessibleDescription(QString());
    });
    contentLayout()->addWidget(_range);
    contentLayout()->addWidget(_field);
    contentLayout()->addWidget(_error);

    _cancelButton = addButton(QString(), kDismissed);
    _okButton = addButton(QString(), kDismissed, ButtonRole::Primary);
    _okButton->setDefault(true);
    // OK checks the text first and keeps the dialog open when it is no address. Enter in the
    // field reaches OK as the dialog's default button, once.
    disconnect(_okButton, &QPushButton::clicked, this, nullptr);
    connect(_okButton, &QPushButton::clicked, this, &AddressDialog::_onOk);

    _retranslate();
}

void AddressDialog::open()
{
    DialogFrame::open();
    _field->setFocus(Qt::PopupFocusReason);
    _field->selectAll();
}

void AddressDialog::changeEvent(QEvent *event)
{
    DialogFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void AddressDialog::_onOk()
{
    const std::optional<int> value = parseAddress(_field->text());
    if (!value) {
        _error->show();
        _field->setAccessibleDescription(_error->text());
        _field->setFocus(Qt::OtherFocusReason);
        emit inputRejected();
        return;
    }
    emit addressEntered(*value);
    done(*value);
}

void AddressDialog::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    setTitle(texts.t(QStringLiteral("address.title")));
    setAccessibleName(texts.t(QStringLiteral("address.title")));
    _range->setText(texts.t(QStringLiteral("address.range")));
    _field->setPlaceholderText(texts.t(QStringLiteral("address.hint")));
    _cancelButton->setText(texts.t(QStringLiteral("common.cancel")));
    _okButton->setText(texts.t(QStringLiteral("common.ok")));
    _error->setText(texts.t(QStringLiteral("address.input_error")));
    if (_error->isVisible())
        _field->setAccessibleDescription(_error->text());
}
