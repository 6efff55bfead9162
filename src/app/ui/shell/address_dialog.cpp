#include "ui/shell/address_dialog.h"

#include "services/localization.h"
#include "ui/theme/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kMinAddress = 1;
constexpr int kMaxAddress = 512;
constexpr int kMinWidth = 300;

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

AddressDialog::AddressDialog(std::optional<int> address, QWidget *parent) : QDialog(parent)
{
    setModal(true);
    setAutoFillBackground(true);
    // A window of its own: it inherits no palette from the shell.
    setPalette(theme::dialogPalette());
    setMinimumWidth(kMinWidth);

    _title = new QLabel(this);
    QFont titleFont = _title->font();
    titleFont.setPixelSize(theme::kTitlePx);
    titleFont.setBold(true);
    _title->setFont(titleFont);
    _range = new QLabel(this);

    _field = new QLineEdit(this);
    _field->setText(address ? QString::number(*address) : QString());
    _field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _field));
    _field->setInputMethodHints(Qt::ImhDigitsOnly);

    _cancelButton = new QPushButton(this);
    _okButton = new QPushButton(this);
    _okButton->setDefault(true);
    connect(_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(_okButton, &QPushButton::clicked, this, &AddressDialog::_onOk);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(_cancelButton);
    buttons->addWidget(_okButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(theme::kDialogMargin, theme::kDialogMargin, theme::kDialogMargin, theme::kDialogMargin);
    layout->setSpacing(theme::kDialogSpacing);
    layout->addWidget(_title);
    layout->addWidget(_range);
    layout->addWidget(_field);
    layout->addLayout(buttons);

    _retranslate();
}

void AddressDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void AddressDialog::_onOk()
{
    const std::optional<int> value = parseAddress(_field->text());
    if (!value) {
        emit inputRejected();
        return;
    }
    emit addressEntered(*value);
    if (isVisible())
        accept();
}

void AddressDialog::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    setWindowTitle(texts.t(QStringLiteral("address.title")));
    _title->setText(texts.t(QStringLiteral("address.title")));
    _range->setText(texts.t(QStringLiteral("address.range")));
    _field->setPlaceholderText(texts.t(QStringLiteral("address.hint")));
    _cancelButton->setText(texts.t(QStringLiteral("common.cancel")));
    _okButton->setText(texts.t(QStringLiteral("common.ok")));
}

void AddressDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    _field->setFocus(Qt::OtherFocusReason);
    _field->selectAll();
}
