/*
 * Lets the user add, edit, remove and reorder a rig's fixtures, and create, rename, delete and
 * fill groups of them. An action takes the selected name, in most cases opens a dialog, and the
 * dialog's result calls the rig, which answers with an empty string or a refusal text. The rig's
 * change signal leads back here to refill the groups and members and to set which buttons are
 * enabled. _filling marks member rows being built by code rather than ticked by the user, and
 * _added names the fixture whose connection state is shown under the buttons. Dialog callbacks
 * hold names instead of rows, since rows can shift while a dialog is open.
 */
#include "ui/shell/fixtures_section.h"

#include "controllers/fixture_rig.h"
#include "services/localization.h"
#include "ui/shell/link_status_text.h"
#include "ui/shell/rig_entry_dialog.h"
#include "ui/shell/rig_list.h"
#include "ui/theme/theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lists show this many rows before they scroll: the sheet stays short with a long rig.
constexpr int kFixtureRows = 3;
constexpr int kGroupRows = 3;
// With three rows a list is 3 * 26 + 4 = 82 pixels high; the member list uses the same row height
// and frame.
constexpr int kGroupRowHeight = 26;
constexpr int kListFrame = 4;
// Holds the plain name of a row, because a group's visible text also carries its member count and
// can't be used for lookups.
constexpr int kNameRole = Qt::UserRole;

// Takes the text by value, since QString::replace changes it in place; each {name} in it is filled
// in.
QString withName(QString text, const QString &name) { return text.replace(QLatin1String("{name}"), name); }

} // namespace

// Widgets are created without texts, and the signals are connected before the first fill.
// _retranslate at the end supplies all wording and the first enabled states.
FixturesSection::FixturesSection(FixtureRig &rig, QWidget *parent)
    : SettingsSection(QStringLiteral("fixturesSection"), parent), _rig(&rig)
{
    QVBoxLayout *layout = rows();

    _fixtures = new RigList(rig, RigList::Rows::FixturesOnly, this);
    _fixtures->setObjectName(QStringLiteral("fixtureList"));
    _fixtures->setVisibleRows(kFixtureRows);
    _fixtures->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(_fixtures);

    auto *buttons = new QGridLayout;
    buttons->setSpacing(kSpacing);
    _add = new QPushButton(this);
    _add->setObjectName(QStringLiteral("addFixtureButton"));
    _edit = new QPushButton(this);
    _edit->setObjectName(QStringLiteral("editFixtureButton"));
    _remove = new QPushButton(this);
    _remove->setObjectName(QStringLiteral("removeFixtureButton"));
    _remove->setProperty("buttonRole", QStringLiteral("destructive"));
    _up = new QPushButton(this);
    _up->setObjectName(QStringLiteral("moveFixtureUpButton"));
    _down = new QPushButton(this);
    _down->setObjectName(QStringLiteral("moveFixtureDownButton"));
    buttons->addWidget(_add, 0, 0);
    buttons->addWidget(_edit, 0, 1);
    buttons->addWidget(_remove, 0, 2);
    buttons->addWidget(_up, 1, 0);
    buttons->addWidget(_down, 1, 1);
    layout->addLayout(buttons);

    _addedState = new QLabel(this);
    _addedState->setObjectName(QStringLiteral("addedFixtureState"));
    _addedState->setWordWrap(true);
    // Stays hidden until _added names a fixture that has a link; _showAddedState decides that.
    _addedState->hide();
    layout->addWidget(_addedState);

    _groupsHeading = new QLabel(this);
    _groupsHeading->setFont(theme::font(theme::kHeadingPx, QFont::Bold));
    layout->addWidget(_groupsHeading);
    _groups = new QListWidget(this);
    _groups->setObjectName(QStringLiteral("groupList"));
    _groups->setFixedHeight(kGroupRows * kGroupRowHeight + kListFrame);
    layout->addWidget(_groups);
    auto *groupButtons = new QHBoxLayout;
    groupButtons->setSpacing(kSpacing);
    _newGroupButton = new QPushButton(this);
    _newGroupButton->setObjectName(QStringLiteral("newGroupButton"));
    _renameGroupButton = new QPushButton(this);
    _renameGroupButton->setObjectName(QStringLiteral("renameGroupButton"));
    _deleteGroupButton = new QPushButton(this);
    _deleteGroupButton->setObjectName(QStringLiteral("deleteGroupButton"));
    _deleteGroupButton->setProperty("buttonRole", QStringLiteral("destructive"));
    groupButtons->addWidget(_newGroupButton);
    groupButtons->addWidget(_renameGroupButton);
    groupButtons->addWidget(_deleteGroupButton);
    groupButtons->addStretch(1);
    layout->addLayout(groupButtons);
    _membersHeading = new QLabel(this);
    _membersHeading->setWordWrap(true);
    layout->addWidget(_membersHeading);
    _members = new QListWidget(this);
    _members->setObjectName(QStringLiteral("memberList"));
    _members->setFixedHeight(kFixtureRows * kGroupRowHeight + kListFrame);
    layout->addWidget(_members);

    connect(_add, &QPushButton::clicked, this, &FixturesSection::_addFixture);
    connect(_edit, &QPushButton::clicked, this, &FixturesSection::_editFixture);
    connect(_remove, &QPushButton::clicked, this, &FixturesSection::_removeFixture);
    connect(_up, &QPushButton::clicked, this, [this] { _moveFixture(-1); });
    connect(_down, &QPushButton::clicked, this, [this] { _moveFixture(+1); });
    // Enter or a double click on a fixture edits it, as its button does; Delete removes it
    // (asking first), as its button does, and a group likewise.
    connect(_fixtures, &QListWidget::itemActivated, this, &FixturesSection::_editFixture);
    // The filter sees key presses before the list does, which is how Delete reaches eventFilter.
    _fixtures->installEventFilter(this);
    connect(_fixtures, &QListWidget::currentRowChanged, this, &FixturesSection::_enableButtons);
    connect(_newGroupButton, &QPushButton::clicked, this, &FixturesSection::_newGroup);
    connect(_renameGroupButton, &QPushButton::clicked, this, &FixturesSection::_renameGroup);
    connect(_deleteGroupButton, &QPushButton::clicked, this, &FixturesSection::_deleteGroup);
    _groups->installEventFilter(this);
    // The members belong to the selected group, so they are rebuilt whenever another row becomes
    // current, including none.
    connect(_groups, &QListWidget::currentRowChanged, this, [this] {
        _fillMembers();
        _enableButtons();
    });
    connect(_members, &QListWidget::itemChanged, this, &FixturesSection::_onMemberTicked);
    // The fixture list was given the rig itself; only the groups, the members and the buttons are
    // brought up to date here.
    connect(&rig, &FixtureRig::rigChanged, this, [this] {
        _fillGroups();
        _enableButtons();
    });
    // Links of other fixtures are ignored. The index is checked against the count before it is
    // used, and the name is compared without regard to case, as elsewhere in this class.
    connect(&rig, &FixtureRig::linkChanged, this, [this](int index) {
        if (_rig && !_added.isEmpty() && index >= 0 && index < _rig->count()
            && _rig->fixture(index).name.compare(_added, Qt::CaseInsensitive) == 0)
            _showAddedState();
    });

    _fillGroups();
    _retranslate();
}

// The pointer may still refer to a dialog that has closed, so being open is asked separately.
// Actions that open a dialog return early while this is true, which keeps them to one at a time.
bool FixturesSection::_busy() const { return _dialog && _dialog->isOpen(); }

DialogFrame *FixturesSection::openDialog() const { return _busy() ? _dialog.data() : nullptr; }

// A list row is used directly as a rig index, so the list must keep rig order. No selection, no
// rig or a row past the rig's end gives an empty name, which callers treat as nothing selected.
QString FixturesSection::selectedFixture() const
{
    const int row = _fixtures->currentRow();
    return row >= 0 && _rig && row < _rig->count() ? _rig->fixture(row).name : QString();
}

// Returns the stored name, not the visible text, and an empty string when no group is current.
QString FixturesSection::selectedGroup() const
{
    const QListWidgetItem *item = _groups->currentItem();
    return item ? item->data(kNameRole).toString() : QString();
}

void FixturesSection::_selectFixture(const QString &name)
{
    if (_rig)
        _fixtures->setCurrentRow(_rig->rig().fixtureIndex(name));
}

// The callback returns an empty string when there is nothing to refuse, otherwise the rig's
// refusal for the dialog. The same convention holds for the other entry dialogs here.
void FixturesSection::_addFixture()
{
    if (!_rig || _busy())
        return;
    // The dialog is given the window, not this section, so its callback could run after the
    // section is gone; the guarded pointer then turns it into a no-op.
    QPointer<FixturesSection> self(this);
    _dialog = new RigEntryDialog(
        *_rig, QStringLiteral("rig.add_title"), QString(), Endpoint{},
        [self](const QString &name, const std::optional<Endpoint> &endpoint) -> QString {
            if (!self || !self->_rig || !endpoint)
                return {};
            // Its live-input start address is set under Live input, where overlaps are named.
            model::Fixture fixture{name, *endpoint, model::Rig::kMinAddress};
            // A refusal leaves before _added or the selection is touched, so the state line keeps
            // describing the earlier fixture.
            if (const QString refused = self->_rig->addFixture(fixture); !refused.isEmpty())
                return refused;
            // Set before _showAddedState, which reads it to find the link.
            self->_added = name;
            self->_selectFixture(name);
            self->_showAddedState();
            return {};
        },
        window());
    static_cast<RigEntryDialog *>(_dialog.data())->open();
}

void FixturesSection::_editFixture()
{
    const QString name = selectedFixture();
    if (!_rig || _busy() || name.isEmpty())
        return;
    const model::Fixture *fixture = _rig->rig().fixture(name);
    if (!fixture)
        return;
    QPointer<FixturesSection> self(this);
    // Only the endpoint's value is taken from the fixture pointer here. The callback keeps the
    // name and looks the fixture up again, since the rig may have changed by then.
    _dialog = new RigEntryDialog(
        *_rig, QStringLiteral("rig.edit_title"), name, fixture->endpoint,
        [self, name](const QString &newName, const std::optional<Endpoint> &endpoint) -> QString {
            if (!self || !self->_rig || !endpoint)
                return {};
            FixtureRig &rig = *self->_rig;
            QString current = name;
            // Case counts here: "Spot" to "spot" is a rename. It comes before the endpoint change,
            // so the lookup and setEndpoint below must use the new name held in current.
            if (newName != name) {
                if (const QString refused = rig.renameFixture(name, newName); !refused.isEmpty())
                    return refused;
                current = newName;
            }
            const model::Fixture *now = rig.rig().fixture(current);
            // An unchanged endpoint is not set again, so a mere rename doesn't bring up the
            // connection line.
            if (now && !(now->endpoint == *endpoint)) {
                if (const QString refused = rig.setEndpoint(current, *endpoint); !refused.isEmpty())
                    return refused;
                // A new module to answer: said as for an added one.
                self->_added = current;
                self->_showAddedState();
            }
            self->_selectFixture(current);
            return {};
        },
        window());
    static_cast<RigEntryDialog *>(_dialog.data())->open();
}

void FixturesSection::_removeFixture()
{
    const QString name = selectedFixture();
    // The count is checked here as well as on the button, so a call from elsewhere can't ask to
    // remove the last fixture.
    if (!_rig || _busy() || name.isEmpty() || _rig->count() < 2)
        return;
    const AppLocalizations texts = AppLocalizations::of(this);
    auto *ask = new DialogFrame(window());
    ask->setObjectName(QStringLiteral("removeFixtureQuestion"));
    ask->setTitle(withName(texts.t(QStringLiteral("rig.remove_title")), name));
    ask->setMessage(texts.t(QStringLiteral("rig.remove_message")));
    ask->setAccessibleName(withName(texts.t(QStringLiteral("rig.remove_title")), name));
    ask->addButton(texts.t(QStringLiteral("common.cancel")), DialogFrame::kDismissed);
    // The result code that means yes; it has to differ from kDismissed, which the cancel button
    // gives.
    constexpr int kRemove = 1;
    ask->addButton(texts.t(QStringLiteral("rig.remove")), kRemove, DialogFrame::ButtonRole::Destructive);
    // With this section as context the connection ends when the section is destroyed, so no
    // guarded pointer is needed as in the entry dialogs.
    connect(ask, &DialogFrame::finished, this, [this, name](int result) {
        if (result != kRemove || !_rig)
            return;
        // Read before the removal, while the name still has an index. Afterwards the fixture that
        // moved into that row is selected, or the new last one: removing row 3 of 4 leaves 3
        // fixtures, and min(3, 2) selects row 2.
        const int row = _rig->rig().fixtureIndex(name);
        _rig->removeFixture(name);
        if (name.compare(_added, Qt::CaseInsensitive) == 0) {
            _added.clear();
            _addedState->hide();
        }
        _fixtures->setCurrentRow(std::min(row, _rig->count() - 1));
        _fixtures->setFocus(Qt::OtherFocusReason);
    });
    _dialog = ask;
    ask->open();
}

// A step of -1 moves up and +1 down. From row 2, up asks for index 1; from row 0 it would be -1,
// which returns without calling the rig.
void FixturesSection::_moveFixture(int step)
{
    const QString name = selectedFixture();
    if (!_rig || name.isEmpty())
        return;
    const int to = _rig->rig().fixtureIndex(name) + step;
    if (to < 0 || to >= _rig->count())
        return;
    // An empty answer means the move was accepted; only then does the selection follow the
    // fixture, so that repeated clicks keep moving the same one.
    if (_rig->moveFixture(name, to).isEmpty())
        _fixtures->setCurrentRow(to);
    // Reaching either end changes which of the two move buttons applies.
    _enableButtons();
}

void FixturesSection::_newGroup()
{
    if (!_rig || _busy())
        return;
    QPointer<FixturesSection> self(this);
    _dialog = new RigEntryDialog(
        *_rig, QStringLiteral("rig.new_group_title"), QString(), std::nullopt,
        [self](const QString &name, const std::optional<Endpoint> &) -> QString {
            if (!self || !self->_rig)
                return {};
            // Starts with the fixture selected above, if any: ticking the rest follows.
            model::Group group{name, {}};
            if (const QString fixture = self->selectedFixture(); !fixture.isEmpty())
                group.members << fixture;
            if (const QString refused = self->_rig->setGroup(group); !refused.isEmpty())
                return refused;
            // Refilled before the search, because the new group can be selected only once it has a
            // row. The selection change then shows its members, ready for ticking.
            self->_fillGroups();
            for (int i = 0; i < self->_groups->count(); ++i)
                if (self->_groups->item(i)->data(kNameRole).toString() == name)
                    self->_groups->setCurrentRow(i);
            return {};
        },
        window());
    static_cast<RigEntryDialog *>(_dialog.data())->open();
}

void FixturesSection::_renameGroup()
{
    const QString name = selectedGroup();
    if (!_rig || _busy() || name.isEmpty())
        return;
    QPointer<FixturesSection> self(this);
    _dialog = new RigEntryDialog(
        *_rig, QStringLiteral("rig.rename_group_title"), name, std::nullopt,
        [self, name](const QString &newName, const std::optional<Endpoint> &) -> QString {
            // An unchanged name is accepted without calling the rig.
            if (!self || !self->_rig || newName == name)
                return {};
            return self->_rig->renameGroup(name, newName);
        },
        window());
    static_cast<RigEntryDialog *>(_dialog.data())->open();
}

void FixturesSection::_deleteGroup()
{
    const QString name = selectedGroup();
    if (!_rig || _busy() || name.isEmpty())
        return;
    const AppLocalizations texts = AppLocalizations::of(this);
    auto *ask = new DialogFrame(window());
    ask->setObjectName(QStringLiteral("deleteGroupQuestion"));
    ask->setTitle(withName(texts.t(QStringLiteral("rig.delete_group_title")), name));
    ask->setMessage(texts.t(QStringLiteral("rig.delete_group_message")));
    ask->setAccessibleName(ask->objectName());
    ask->addButton(texts.t(QStringLiteral("common.cancel")), DialogFrame::kDismissed);
    constexpr int kDelete = 1;
    ask->addButton(texts.t(QStringLiteral("common.delete")), kDelete, DialogFrame::ButtonRole::Destructive);
    // Acts on the name captured when the question was asked, whatever group is selected by the
    // time it is answered.
    connect(ask, &DialogFrame::finished, this, [this, name](int result) {
        if (result == kDelete && _rig)
            _rig->removeGroup(name);
    });
    _dialog = ask;
    ask->open();
}

void FixturesSection::_onMemberTicked()
{
    const QString name = selectedGroup();
    // Building a member row also emits itemChanged. Without this check, setting the first row's
    // data, before its tick is set, would already store the group with no members.
    if (_filling || !_rig || name.isEmpty())
        return;
    // Members in rig order, as the list shows them.
    model::Group group{name, {}};
    for (int i = 0; i < _members->count(); ++i)
        if (_members->item(i)->checkState() == Qt::Checked)
            group.members << _members->item(i)->data(kNameRole).toString();
    // Hands over the complete member list read from the ticks, not just the row that changed.
    _rig->setGroup(group);
}

void FixturesSection::_fillGroups()
{
    if (!_rig)
        return;
    // Read before clear(), which drops the selection; the group is then found again by name, as
    // its row may differ.
    const QString current = selectedGroup();
    const AppLocalizations texts = AppLocalizations::of(this);
    _filling = true;
    _groups->clear();
    for (const model::Group &group : _rig->rig().groups) {
        auto *item = new QListWidgetItem(group.name + QStringLiteral(" · ")
                                             + texts.count(QStringLiteral("rig.group_count"), int(group.members.size())),
                                         _groups);
        item->setData(kNameRole, group.name);
        if (group.name.compare(current, Qt::CaseInsensitive) == 0)
            _groups->setCurrentItem(item);
    }
    // If the earlier group is gone or none was selected, the first one is taken, so an existing
    // group is always shown with its members.
    if (!_groups->currentItem() && _groups->count() > 0)
        _groups->setCurrentRow(0);
    _filling = false;
    // Called directly because no row change is signalled when there were no groups before and are
    // none now, yet the member widgets must still be hidden.
    _fillMembers();
}

// Lists every fixture of the rig with the selected group's members ticked, so ticking a row adds
// to the group and unticking removes from it. With no group, the heading and the list are hidden
// and the list is left empty.
void FixturesSection::_fillMembers()
{
    if (!_rig)
        return;
    const QString name = selectedGroup();
    const model::Group *group = _rig->rig().group(name);
    const AppLocalizations texts = AppLocalizations::of(this);
    _membersHeading->setText(group ? withName(texts.t(QStringLiteral("rig.members")), group->name) : QString());
    _membersHeading->setVisible(group != nullptr);
    _members->setVisible(group != nullptr);
    _filling = true;
    // Read before clear() loses it, and set again only if that row still exists: an old row 3 is
    // dropped when three fixtures remain, rows 0 to 2.
    const int row = _members->currentRow();
    _members->clear();
    if (group) {
        for (const model::Fixture &fixture : _rig->rig().fixtures) {
            auto *item = new QListWidgetItem(fixture.name, _members);
            item->setData(kNameRole, fixture.name);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            const bool member = std::any_of(group->members.begin(), group->members.end(), [&](const QString &m) {
                return m.compare(fixture.name, Qt::CaseInsensitive) == 0;
            });
            item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
        }
        _members->setAccessibleName(_membersHeading->text());
        if (row >= 0 && row < _members->count())
            _members->setCurrentRow(row);
    }
    _filling = false;
}

// Picks one of three sentences for the fixture in _added and fills in its name and link state.
// Without such a fixture or its link the line is hidden.
void FixturesSection::_showAddedState()
{
    FixtureLink *link = _rig && !_added.isEmpty() ? _rig->link(_added) : nullptr;
    if (!link) {
        _addedState->hide();
        return;
    }
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString state = linkStatusText(*link, texts);
    // The default covers an attempt under way and also a link with neither an attempt nor a
    // failure so far. A failure is reported only when no new attempt is running, so a retry reads
    // as connecting again.
    QString key = QStringLiteral("rig.connecting");
    if (link->isConnected())
        key = QStringLiteral("rig.answered");
    else if (!link->attemptEndpoint() && link->lastFailedEndpoint())
        key = QStringLiteral("rig.not_answered");
    _addedState->setText(withName(texts.t(key), _added).replace(QLatin1String("{state}"), state));
    _addedState->show();
}

// Derives every state afresh from the rig and the two selections, so it can be called after any
// change. eventFilter relies on the results for the Delete key.
void FixturesSection::_enableButtons()
{
    if (!_rig)
        return;
    const int row = _fixtures->currentRow();
    const bool selected = row >= 0 && row < _rig->count();
    _add->setEnabled(_rig->count() < model::Rig::kMaxFixtures);
    _edit->setEnabled(selected);
    // The last fixture stays: a rig is never empty.
    _remove->setEnabled(selected && _rig->count() > 1);
    _remove->setToolTip(_rig->count() < 2 ? AppLocalizations::of(this).t(QStringLiteral("rig.last_fixture")) : QString());
    // With three fixtures, row 0 can only go down, row 1 both ways and row 2 only up.
    _up->setEnabled(selected && row > 0);
    _down->setEnabled(selected && row < _rig->count() - 1);
    const bool group = !selectedGroup().isEmpty();
    _newGroupButton->setEnabled(_rig->rig().groups.size() < model::Rig::kMaxGroups);
    _renameGroupButton->setEnabled(group);
    _deleteGroupButton->setEnabled(group);
}

// Delete follows the enabled state of the matching button, so key and button obey the same rule.
// When the button is disabled the key is passed on instead of being consumed.
bool FixturesSection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        if (watched == _fixtures && _remove->isEnabled()) {
            _removeFixture();
            return true;
        }
        if (watched == _groups && _deleteGroupButton->isEnabled()) {
            _deleteGroup();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FixturesSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}

// Sets the headings before the accessible names that are read from them. The groups are refilled
// because their rows contain a translated count, and the buttons come last since they depend on
// the selection that refill leaves.
void FixturesSection::_retranslate()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    heading()->setText(texts.t(QStringLiteral("rig.fixtures")));
    _fixtures->setAccessibleName(heading()->text());
    const std::pair<QPushButton *, const char *> buttons[] = {
        {_add, "rig.add"},           {_edit, "rig.edit"},          {_remove, "rig.remove"},
        {_up, "rig.move_up"},        {_down, "rig.move_down"},     {_newGroupButton, "rig.new_group"},
        {_renameGroupButton, "rig.rename"}, {_deleteGroupButton, "common.delete"}};
    for (const auto &[button, key] : buttons)
        button->setText(texts.t(QLatin1String(key)));
    _groupsHeading->setText(texts.t(QStringLiteral("rig.groups")));
    _groups->setAccessibleName(_groupsHeading->text());
    _fillGroups();
    _showAddedState();
    _enableButtons();
}
