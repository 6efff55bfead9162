/*
 * Builds the OSC settings form and turns edits into stored settings and a reconfigured server. An
 * edit reaches _apply, which has chosen read and check all the fields together, then saves,
 * configures the server and refreshes the lines below the form through _showState. _showing
 * silences _apply while _show fills the fields, and _refused carries a refusal from chosen to the
 * problem line. The server's stateChanged leads to _showState as well, so its state is shown
 * without an edit.
 */
#include "ui/shell/osc_section.h"

#include "osc/osc_server.h"
#include "services/localization.h"
#include "services/osc_prefs.h"
#include "ui/theme/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace osc;

namespace {
// The highest port 16 bits can hold; with this as the spin box's limit, the cast to quint16 in
// chosen loses nothing.
constexpr int kMaxPort = 65535;
} // namespace

OscSection::OscSection(OscServer &server, QWidget *parent)
    : SettingsSection(QStringLiteral("oscSection"), parent), _server(&server)
{
    QVBoxLayout *layout = rows();

    _enabled = new QCheckBox(this);
    _enabled->setObjectName(QStringLiteral("oscEnabled"));
    layout->addWidget(_enabled);

    _form = makeForm();
    _address = new QLineEdit(this);
    _address->setObjectName(QStringLiteral("oscAddress"));
    _address->setPlaceholderText(QStringLiteral("127.0.0.1"));
    _port = new QSpinBox(this);
    _port->setObjectName(QStringLiteral("oscPort"));
    _port->setRange(1, kMaxPort);
    _port->setKeyboardTracking(false); // applied on Enter, arrows or leaving the field
    _senders = new QLineEdit(this);
    _senders->setObjectName(QStringLiteral("oscSenders"));
    _feedback = new QLineEdit(this);
    _feedback->setObjectName(QStringLiteral("oscFeedback"));
    _feedback->setPlaceholderText(QStringLiteral("127.0.0.1:9001"));
    for (QWidget *field : std::initializer_list<QWidget *>{_address, _port, _senders, _feedback})
        _form->addRow(new QLabel(this), field); // named in _retranslate
    layout->addLayout(_form);

    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("oscStatus"));
    _status->setWordWrap(true);
    _status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(_status);

    _problem = new QLabel(this);
    _problem->setObjectName(QStringLiteral("oscProblem"));
    _problem->setWordWrap(true);
    QPalette red = _problem->palette();
    red.setColor(QPalette::WindowText, QColor::fromRgba(theme::kDanger));
    _problem->setPalette(red);
    layout->addWidget(_problem);

    // The fields are filled before their signals are connected, so building the section stores
    // nothing.
    _show(server.settings());
    connect(_enabled, &QCheckBox::toggled, this, &OscSection::_apply);
    connect(_port, &QSpinBox::valueChanged, this, &OscSection::_apply);
    for (QLineEdit *field : {_address, _senders, _feedback})
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            // editingFinished also comes when the user merely leaves the field. Typing sets the
            // modified flag and setText clears it, so an untouched field applies nothing. Clearing
            // the flag before _apply makes Enter followed by leaving the field count as one edit.
            if (field->isModified()) {
                field->setModified(false);
                _apply();
            }
        });
    connect(&server, &OscServer::stateChanged, this, &OscSection::_showState);
    _retranslate();
}

void OscSection::_show(const OscSettings &settings)
{
    // setChecked and setValue emit their signals at once; with the flag set, _apply returns
    // instead of storing a half-filled form.
    _showing = true;
    _enabled->setChecked(settings.enabled);
    _address->setText(settings.listenAddress.toString());
    _port->setValue(settings.listenPort);
    _senders->setText(senderListText(settings.allowedSenders));
    _feedback->setText(settings.hasFeedback() ? QStringLiteral("%1:%2").arg(settings.feedbackHost).arg(settings.feedbackPort)
                                              : QString());
    _showing = false;
    _showState();
}

// Reads the fields in turn and stops at the first that does not parse, so one refusal is reported
// at a time. It also writes _refused: the message on failure, empty on success.
std::optional<OscSettings> OscSection::chosen()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const auto refuse = [&](const char *fieldKey, const QString &value) {
        // The value is put in last, so braces typed by the user are not taken for the {field}
        // placeholder.
        _refused = texts.t(QStringLiteral("osc.refused"))
                       .replace(QLatin1String("{field}"), texts.t(QLatin1String(fieldKey)))
                       .replace(QLatin1String("{value}"), value);
        return std::nullopt;
    };
    OscSettings settings;
    settings.enabled = _enabled->isChecked();
    const QString address = _address->text().trimmed();
    // setAddress both parses the text and stores the result. An empty field is no error: it skips
    // the parse and gets the local host address just below.
    if (!address.isEmpty() && !settings.listenAddress.setAddress(address))
        return refuse("osc.listen_address", address);
    if (address.isEmpty())
        settings.listenAddress = QHostAddress(QHostAddress::LocalHost);
    settings.listenPort = quint16(_port->value());
    const std::optional<QList<QHostAddress>> senders = parseSenderList(_senders->text());
    if (!senders)
        return refuse("osc.senders", _senders->text());
    settings.allowedSenders = *senders;
    const QString feedback = _feedback->text().trimmed();
    // An empty field is valid too and leaves the feedback host and port at their defaults.
    if (!feedback.isEmpty()) {
        const std::optional<HostPort> place = parseHostPort(feedback);
        if (!place)
            return refuse("osc.feedback", feedback);
        settings.feedbackHost = place->host;
        settings.feedbackPort = place->port;
    }
    _refused.clear();
    return settings;
}

void OscSection::_apply()
{
    if (_showing || !_server)
        return;
    const std::optional<OscSettings> settings = chosen();
    // On a refusal nothing is saved and the server keeps running as it was; only the shown state
    // is refreshed, to bring up the message.
    if (!settings) {
        _showState();
        return;
    }
    OscPrefs::save(*settings);
    // The fields' values are what is saved, while the server gets them with this run's overrides
    // laid on top, so an edit does not undo the command line.
    _server->configure(OscPrefs::runOverrides().appliedTo(*settings));
    _showState();
}

// Rebuilds the lines below the form from the fields, the server and _refused. It changes no
// setting, so it may be called at any time.
void OscSection::_showState()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const bool on = _enabled->isChecked();
    _form->setRowVisible(_senders, on && !QHostAddress(_address->text().trimmed()).isLoopback()
                                       && !_address->text().trimmed().isEmpty());
    QStringList status;
    if (_server && _server->isListening()) {
        // The address and port come from the server rather than the fields, so the line tells
        // where it really listens, even when an override or a refused edit makes the two differ.
        const QString place = QStringLiteral("%1:%2").arg(_server->settings().listenAddress.toString()).arg(_server->boundPort());
        status << texts.t(QStringLiteral("osc.listening")).replace(QLatin1String("{address}"), place);
        if (_server->settings().listensBeyondThisMachine())
            status << texts.t(QStringLiteral("osc.beyond"));
    }
    if (_server && !OscPrefs::runOverrides().isEmpty())
        status << texts.t(QStringLiteral("osc.command_line"));
    _status->setText(status.join(QLatin1Char('\n')));
    _status->setVisible(!status.isEmpty());
    // A refused field outranks a bind error, as the single problem line has room for one message.
    QString problem = _refused;
    if (problem.isEmpty() && _server && !_server->bindError().isEmpty())
        problem = texts.t(QStringLiteral("osc.bind_error")).replace(QLatin1String("{error}"), _server->bindError());
    _problem->setText(problem);
    _problem->setVisible(!problem.isEmpty());
}

void OscSection::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    heading()->setText(texts.t(QStringLiteral("osc.section")));
    _enabled->setText(texts.t(QStringLiteral("osc.enabled")));
    _enabled->setAccessibleName(_enabled->text());
    const std::pair<QWidget *, const char *> rows[] = {{_address, "osc.listen_address"},
                                                       {_port, "osc.port"},
                                                       {_senders, "osc.senders"},
                                                       {_feedback, "osc.feedback"}};
    for (const auto &[field, key] : rows) {
        const QString words = texts.t(QLatin1String(key));
        // The form created no names for its labels, so each is found through its field; the same
        // words serve as the field's accessible name.
        if (auto *name = qobject_cast<QLabel *>(_form->labelForField(field)))
            name->setText(words);
        field->setAccessibleName(words);
    }
    _senders->setPlaceholderText(texts.t(QStringLiteral("osc.senders.hint")));
    _senders->setToolTip(texts.t(QStringLiteral("osc.senders.hint")));
    _feedback->setToolTip(texts.t(QStringLiteral("osc.feedback.hint")));
    // The status lines are translated text as well, so they are built again in the new language.
    _showState();
}

void OscSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A language change rewrites the words in place; what the user typed in the fields stays.
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}
