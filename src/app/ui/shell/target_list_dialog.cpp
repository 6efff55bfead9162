/*
 * Fills a dialog frame with a rig list and turns the user's choice into one of three outcomes: the
 * rig gets a new target, a fixture's name is signalled, or a fixture's address is asked for. The
 * purpose given at construction picks the rows, buttons and titles, and the branch taken in
 * _choose(). Each outcome acts or emits first and calls done() after it.
 */
#include "ui/shell/target_list_dialog.h"

#include "controllers/fixture_rig.h"
#include "services/localization.h"
#include "ui/shell/rig_list.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TargetListDialog::TargetListDialog(FixtureRig &rig, Purpose purpose, QWidget *anchor)
    : DialogFrame(anchor), _rig(&rig), _purpose(purpose)
{
    setObjectName(purpose == Purpose::ChooseTarget ? QStringLiteral("targetList") : QStringLiteral("fixtureChoice"));
    _list = new RigList(rig, purpose == Purpose::ChooseTarget ? RigList::Rows::Targets : RigList::Rows::FixturesOnly,
                        card());
    contentLayout()->addWidget(_list);
    connect(_list, &RigList::chosen, this, &TargetListDialog::_choose);
    if (purpose == Purpose::ChooseTarget) {
        constexpr int kAddress = 1;
        _address = addButton(QString(), kAddress);
        _address->setObjectName(QStringLiteral("setAddressButton"));
        // A plain button closes with its result; the row in view says which fixture.
        disconnect(_address, &QPushButton::clicked, this, nullptr);
        connect(_address, &QPushButton::clicked, this, [this] {
            const model::Target row = _list->targetAt(_list->currentRow());
            emit addressRequested(row.kind == model::Target::Kind::Fixture ? row.name : QString());
            done(kAddress);
        });
    }
    _close = addButton(QString(), kDismissed);
    // Enter chooses the row; Close is pressed by its own key.
    setDefaultButton(nullptr);
    // Comes last because it writes to _list and _close without a null check; only _address may be
    // null, when a fixture is being chosen.
    _retranslate();
}

void TargetListDialog::open()
{
    DialogFrame::open();
    _list->setFocus(Qt::PopupFocusReason);
}

void TargetListDialog::_choose(const model::Target &target)
{
    // The QPointer turns null once the rig is destroyed; a row chosen while the dialog is not open
    // is dropped too.
    if (!_rig || !isOpen())
        return;
    if (_purpose == Purpose::ChooseFixture) {
        emit fixtureChosen(target.name);
        done(0);
        return;
    }
    // Stored, not sent: the pages' next command goes to the new target.
    _rig->setTarget(target);
    done(0);
}

void TargetListDialog::changeEvent(QEvent *event)
{
    DialogFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

void TargetListDialog::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString title =
        texts.t(_purpose == Purpose::ChooseTarget ? QStringLiteral("rig.target_title") : QStringLiteral("rig.which_fixture"));
    setTitle(title);
    setAccessibleName(title);
    _list->setAccessibleName(title);
    if (_address)
        _address->setText(texts.t(QStringLiteral("rig.set_address")));
    _close->setText(texts.t(_purpose == Purpose::ChooseTarget ? QStringLiteral("common.close")
                                                              : QStringLiteral("common.cancel")));
}
