#pragma once

#include "ui/shell/settings_section.h"

#include <QPointer>

class FixtureRig;
class QLabel;
class QListWidget;
class QPushButton;
class RigEntryDialog;
class RigList;
class DialogFrame;

// The settings sheet's "Fixtures" section: the rig's fixtures in order with their link state;
// add (it connects at once and the section says whether the module answered), edit the name
// and host:port, remove (asked first; the last one stays), move up and down. Below, the
// groups: made, renamed, deleted, and the members of the one selected ticked.
class FixturesSection : public SettingsSection {
    Q_OBJECT
public:
    explicit FixturesSection(FixtureRig &rig, QWidget *parent = nullptr);

    RigList *fixtureList() const { return _fixtures; }
    QPushButton *addButton() const { return _add; }
    QPushButton *editButton() const { return _edit; }
    QPushButton *removeButton() const { return _remove; }
    QPushButton *upButton() const { return _up; }
    QPushButton *downButton() const { return _down; }
    // Whether the fixture added last has answered, in words.
    QLabel *addedState() const { return _addedState; }
    QListWidget *groupList() const { return _groups; }
    QPushButton *newGroupButton() const { return _newGroupButton; }
    QPushButton *renameGroupButton() const { return _renameGroupButton; }
    QPushButton *deleteGroupButton() const { return _deleteGroupButton; }
    QListWidget *memberList() const { return _members; }
    // The add, edit or name dialog, or the question before removing, while open.
    DialogFrame *openDialog() const;

    // The fixture / group selected, empty when none.
    QString selectedFixture() const;
    QString selectedGroup() const;

protected:
    void changeEvent(QEvent *event) override;
    // Delete on a fixture or group row removes it, asking first, as its button does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _addFixture();
    void _editFixture();
    void _removeFixture();
    void _moveFixture(int step);
    void _newGroup();
    void _renameGroup();
    void _deleteGroup();
    void _onMemberTicked();
    void _fillGroups();
    void _fillMembers();
    void _showAddedState();
    void _enableButtons();
    void _retranslate();
    void _selectFixture(const QString &name);
    // A dialog of the section is open: another waits.
    bool _busy() const;

    QPointer<FixtureRig> _rig;
    RigList *_fixtures = nullptr;
    QPushButton *_add = nullptr;
    QPushButton *_edit = nullptr;
    QPushButton *_remove = nullptr;
    QPushButton *_up = nullptr;
    QPushButton *_down = nullptr;
    QLabel *_addedState = nullptr;
    QString _added;
    QLabel *_groupsHeading = nullptr;
    QListWidget *_groups = nullptr;
    QPushButton *_newGroupButton = nullptr;
    QPushButton *_renameGroupButton = nullptr;
    QPushButton *_deleteGroupButton = nullptr;
    QLabel *_membersHeading = nullptr;
    QListWidget *_members = nullptr;
    QPointer<DialogFrame> _dialog;
    bool _filling = false;
};
