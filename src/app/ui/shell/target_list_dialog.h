#pragma once

#include "model/rig.h"
#include "ui/widgets/dialog_frame.h"

#include <QPointer>

class FixtureRig;
class RigList;

// The target list: All, the groups and every fixture with its link state, address,
// temperature and battery, live while open. Enter or a tap makes the row the rig's target
// (stored; nothing is sent) and closes. For the address dialog it lists the fixtures alone
// and only reports the one chosen (fixtureChosen).
class TargetListDialog : public DialogFrame {
    Q_OBJECT
public:
    enum class Purpose { ChooseTarget, ChooseFixture };

    TargetListDialog(FixtureRig &rig, Purpose purpose, QWidget *anchor);

    RigList *list() const { return _list; }
    void open();

    // The target list's way to a fixture's address, whatever room the strip has for its chip.
    QPushButton *addressButton() const { return _address; }

signals:
    void fixtureChosen(const QString &name);
    // "Set address…" was pressed: for the fixture of the current row, or empty to ask which.
    void addressRequested(const QString &fixture);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _choose(const model::Target &target);
    void _retranslate();

    QPointer<FixtureRig> _rig;
    Purpose _purpose;
    RigList *_list = nullptr;
    QPushButton *_close = nullptr;
    QPushButton *_address = nullptr;
};
