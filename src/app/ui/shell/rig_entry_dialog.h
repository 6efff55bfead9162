#pragma once

#include "model/rig.h"
#include "services/endpoint.h"
#include "ui/widgets/dialog_frame.h"

#include <QPointer>
#include <functional>
#include <optional>

class FixtureRig;
class QLabel;
class QLineEdit;

// Asks for a fixture's name and host:port, or a group's name alone. OK (or Enter) checks
// each field and shows why a value is refused under its field, in the user's language;
// with both fine it hands them to `apply`, whose refusal (the rig's own reason) shows under
// the name. Closes once applied.
class RigEntryDialog : public DialogFrame {
    Q_OBJECT
public:
    using Apply = std::function<QString(const QString &name, const std::optional<Endpoint> &endpoint)>;

    // endpoint: shown (and asked for) when given; an empty Endpoint starts the field empty.
    RigEntryDialog(FixtureRig &rig, const QString &titleKey, const QString &name, std::optional<Endpoint> endpoint,
                   Apply apply, QWidget *anchor);

    QLineEdit *nameField() const { return _name; }
    QLineEdit *endpointField() const { return _endpoint; }
    QLabel *nameError() const { return _nameError; }
    QLabel *endpointError() const { return _endpointError; }
    QPushButton *okButton() const { return _ok; }
    void open();

protected:
    void changeEvent(QEvent *event) override;

private:
    void _onOk();
    void _retranslate();
    static void _showError(QLabel *label, QLineEdit *field, const QString &text);

    QPointer<FixtureRig> _rig;
    QString _titleKey;
    QString _current;
    Apply _apply;
    QLabel *_nameLabel = nullptr;
    QLineEdit *_name = nullptr;
    QLabel *_nameError = nullptr;
    QLabel *_endpointLabel = nullptr;
    QLineEdit *_endpoint = nullptr;
    QLabel *_endpointError = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_ok = nullptr;
};
