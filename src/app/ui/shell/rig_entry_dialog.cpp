/*
 * Builds a small form in a dialog card and keeps it open until its values are accepted. The
 * constructor creates the endpoint widgets only when an endpoint is passed, so the other methods
 * test _endpoint before they touch that row. Pressing OK runs _onOk(), which checks the fields,
 * hands the values to the callback and closes only on an empty answer. Messages go through
 * _showError(), and setCardWidth() follows to fit the card to the new text. Words are set in
 * _retranslate(), once at construction and again on each language change.
 */
#include "ui/shell/rig_entry_dialog.h"

#include "controllers/fixture_rig.h"
#include "services/localization.h"
#include "ui/shell/rig_input_text.h"
#include "ui/theme/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCardWidth = 340;

QLabel *errorLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QPalette danger = label->palette();
    danger.setColor(QPalette::WindowText, QColor::fromRgba(theme::kDanger));
    label->setPalette(danger);
    // Hidden until _showError() gives it text, so an accepted field takes no room for a message.
    label->hide();
    return label;
}

} // namespace

RigEntryDialog::RigEntryDialog(FixtureRig &rig, const QString &titleKey, const QString &name,
                               std::optional<Endpoint> endpoint, Apply apply, QWidget *anchor)
    : DialogFrame(anchor), _rig(&rig), _titleKey(titleKey), _current(name), _apply(std::move(apply))
{
    setObjectName(QStringLiteral("rigEntryDialog"));
    _nameLabel = new QLabel(card());
    _name = new QLineEdit(card());
    _name->setObjectName(QStringLiteral("rigNameField"));
    _name->setText(name);
    _name->setMaxLength(model::Rig::kMaxNameLength + 8); // long enough to be told why it is too long
    _nameLabel->setBuddy(_name);
    _nameError = errorLabel(card(), QStringLiteral("rigNameError"));
    contentLayout()->addWidget(_nameLabel);
    contentLayout()->addWidget(_name);
    contentLayout()->addWidget(_nameError);
    // textEdited fires for the user's typing and not for setText(), so only a real edit takes the
    // old message away.
    connect(_name, &QLineEdit::textEdited, this, [this] {
        _showError(_nameError, _name, {});
        setCardWidth(kCardWidth);
    });
    // Without an endpoint the three endpoint pointers stay null, and _onOk() passes an empty
    // optional on to the callback.
    if (endpoint) {
        _endpointLabel = new QLabel(card());
        _endpoint = new QLineEdit(card());
        _endpoint->setObjectName(QStringLiteral("rigEndpointField"));
        // An empty host leaves the field blank, so the placeholder hint shows instead of a key
        // made from no host.
        _endpoint->setText(endpoint->host.isEmpty() ? QString() : endpoint->key());
        _endpoint->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        _endpointLabel->setBuddy(_endpoint);
        _endpointError = errorLabel(card(), QStringLiteral("rigEndpointError"));
        contentLayout()->addWidget(_endpointLabel);
        contentLayout()->addWidget(_endpoint);
        contentLayout()->addWidget(_endpointError);
        connect(_endpoint, &QLineEdit::textEdited, this, [this] {
            _showError(_endpointError, _endpoint, {});
            setCardWidth(kCardWidth);
        });
    }
    _cancel = addButton(QString(), kDismissed);
    _ok = addButton(QString(), kDismissed, ButtonRole::Primary);
    _ok->setDefault(true);
    // OK checks first and keeps the dialog open while a field is refused.
    disconnect(_ok, &QPushButton::clicked, this, nullptr);
    connect(_ok, &QPushButton::clicked, this, &RigEntryDialog::_onOk);
    setCardWidth(kCardWidth);
    _retranslate();
}

void RigEntryDialog::open()
{
    DialogFrame::open();
    _name->setFocus(Qt::PopupFocusReason);
    // With the whole name selected, the first key typed replaces it.
    _name->selectAll();
}

void RigEntryDialog::_showError(QLabel *label, QLineEdit *field, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
    field->setAccessibleDescription(text);
}

// Checks both fields before returning, so two bad values show their messages in one go rather than
// one after the other.
void RigEntryDialog::_onOk()
{
    if (!_rig)
        return;
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString name = _name->text();
    // _current is the name the dialog opened with; passing it lets an unchanged name through
    // although the rig already holds it.
    const QString nameProblem = nameProblemText(_rig->rig(), name, _current, texts);
    _showError(_nameError, _name, nameProblem);
    std::optional<Endpoint> endpoint;
    bool endpointFine = true;
    if (_endpoint) {
        const auto parsed = endpointFromText(_endpoint->text(), texts);
        if (const auto *problem = std::get_if<QString>(&parsed)) {
            _showError(_endpointError, _endpoint, *problem);
            endpointFine = false;
        } else {
            endpoint = std::get<Endpoint>(parsed);
            _showError(_endpointError, _endpoint, {});
        }
    }
    // The card grows by the lines of the words shown under the fields.
    setCardWidth(kCardWidth);
    // Focus goes to the first refused field. If the name is fine here, the endpoint was refused,
    // which can only happen when _endpoint exists, so the pointer is not null.
    if (!nameProblem.isEmpty() || !endpointFine) {
        (nameProblem.isEmpty() ? _endpoint : _name)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An empty callback counts as acceptance. A refusal leaves the dialog open with the typed
    // values in place.
    if (const QString refused = _apply ? _apply(name, endpoint) : QString(); !refused.isEmpty()) {
        _showError(_nameError, _name, refused);
        setCardWidth(kCardWidth);
        _name->setFocus(Qt::OtherFocusReason);
        return;
    }
    done(0);
}

void RigEntryDialog::changeEvent(QEvent *event)
{
    DialogFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void RigEntryDialog::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    setTitle(texts.t(_titleKey));
    setAccessibleName(texts.t(_titleKey));
    _nameLabel->setText(texts.t(QStringLiteral("rig.name")));
    _name->setAccessibleName(_nameLabel->text());
    if (_endpoint) {
        _endpointLabel->setText(texts.t(QStringLiteral("link.endpoint_label")));
        _endpoint->setAccessibleName(_endpointLabel->text());
        _endpoint->setPlaceholderText(texts.t(QStringLiteral("link.endpoint_hint")));
    }
    _cancel->setText(texts.t(QStringLiteral("common.cancel")));
    _ok->setText(texts.t(QStringLiteral("common.ok")));
}
