/*
 * Lets the user edit the live input's settings and, for a rig of several fixtures, each fixture's
 * start address. A changed field runs _apply, which gathers all fields with chosen(), saves them,
 * configures the input and writes the input's settings back through _show. The _showing flag marks
 * values written by code, so that they are not taken for edits and applied again. Texts are set in
 * _retranslate, which runs at the end of construction, when a rig is set and on each language
 * change.
 */
#include "ui/shell/live_input_section.h"

#include "controllers/fixture_rig.h"
#include "live_input/live_input.h"
#include "live_input/live_patch.h"
#include "services/live_input_prefs.h"
#include "services/localization.h"
#include "ui/shell/universe_spin_box.h"
#include "ui/theme/theme.h"
#include "ui/widgets/in_window_combo_box.h"

#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

using namespace live_input;

namespace {


// The order here is the order in the selector. OLA is listed only when available; settings that
// name it otherwise find no item, and _show falls back to the first, Off.
QList<InputProtocol> offeredProtocols()
{
    QList<InputProtocol> out{InputProtocol::Off, InputProtocol::Sacn, InputProtocol::ArtNet};
    if (olaAvailable())
        out << InputProtocol::Ola;
    return out;
}

// The argument is cast from an item's integer data, so the last return covers a value outside the
// enum.
const char *protocolKey(InputProtocol protocol)
{
    switch (protocol) {
    case InputProtocol::Off:
        return "live.off";
    case InputProtocol::Sacn:
        return "live.sacn";
    case InputProtocol::ArtNet:
        return "live.artnet";
    case InputProtocol::Ola:
        return "live.ola";
    }
    return "live.off";
}

// These two arrays run in parallel: entry i of the keys names entry i of the personalities. A new
// personality needs an entry at the same place in both.
constexpr Personality kPersonalities[] = {Personality::Colour, Personality::Channels, Personality::Effect};
constexpr const char *kPersonalityKeys[] = {"live.personality.colour", "live.personality.channels",
                                            "live.personality.effect"};

} // namespace

LiveInputSection::LiveInputSection(LiveInput &input, QWidget *parent)
    : SettingsSection(QStringLiteral("liveInputSection"), parent), _input(&input)
{
    QVBoxLayout *layout = rows();

    _form = makeForm();
    _protocol = new InWindowComboBox(this);
    // Items are made without text, which _retranslate supplies, and carry the enum value as data.
    // Selections are found by that data, so they do not depend on an item's position.
    for (InputProtocol protocol : offeredProtocols())
        _protocol->addItem(QString(), int(protocol));
    _universe = new UniverseSpinBox(this);
    _artNetAddress = new QLabel(this);
    _artNetAddress->setObjectName(QStringLiteral("liveArtNetAddress"));
    _artNetAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _address = new QSpinBox(this);
    _address->setRange(1, LiveMapping::kMaxAddress);
    _personality = new InWindowComboBox(this);
    for (Personality personality : kPersonalities)
        _personality->addItem(QString(), int(personality));
    _interface = new InWindowComboBox(this);
    // This item must stay first: _retranslate and _showBound rewrite its text by index 0.
    _interface->addItem(QString(), QString());
    // The readable name is shown, while the system's name is what gets stored and looked up.
    for (const QNetworkInterface &candidate : QNetworkInterface::allInterfaces())
        _interface->addItem(candidate.humanReadableName(), candidate.name());
    _address->setKeyboardTracking(false); // applied on Enter, arrows or leaving the field
    // Each row starts with a blank label. A field added here also needs a line in the table in
    // _retranslate, or its label stays blank.
    for (QWidget *field :
         std::initializer_list<QWidget *>{_protocol, _universe, _artNetAddress, _address, _personality, _interface})
        _form->addRow(new QLabel(this), field); // named in _retranslate
    layout->addLayout(_form);

    _bound = new QLabel(this);
    _bound->setObjectName(QStringLiteral("liveInputBound"));
    _bound->setWordWrap(true);
    layout->addWidget(_bound);

    _problem = new QLabel(this);
    _problem->setWordWrap(true);
    QPalette red = _problem->palette();
    red.setColor(QPalette::WindowText, QColor::fromRgba(theme::kDanger));
    _problem->setPalette(red);
    layout->addWidget(_problem);

    // The fields are filled before the signals are connected, so opening the section applies
    // nothing. Later fills rely on _showing: the combo boxes use activated, which only a user's
    // pick emits, but a spin box emits valueChanged for setValue too.
    _show(input.settings());
    connect(_protocol, &QComboBox::activated, this, &LiveInputSection::_apply);
    connect(_personality, &QComboBox::activated, this, &LiveInputSection::_apply);
    connect(_interface, &QComboBox::activated, this, &LiveInputSection::_apply);
    connect(_universe, &QSpinBox::valueChanged, this, &LiveInputSection::_apply);
    _universe->setOnTyped([this](const QString &text, bool taken) { _onUniverseTyped(text, taken); });
    connect(_address, &QSpinBox::valueChanged, this, &LiveInputSection::_apply);
    connect(&input, &LiveInput::stateChanged, this, &LiveInputSection::_showProblem);
    connect(&input, &LiveInput::stateChanged, this, &LiveInputSection::_showBound);
    _retranslate();
}

void LiveInputSection::_show(const LiveInputSettings &settings)
{
    // Without the flag, setting the universe would call _apply halfway through, and fields not yet
    // filled would be saved with their old values.
    _showing = true;
    // findData gives -1 for a value not in the list; max turns that into the first item.
    _protocol->setCurrentIndex(std::max(0, _protocol->findData(int(settings.protocol))));
    // Must come before _describeUniverse, which reads the protocol back from this field.
    _universe->setProtocol(settings.protocol);
    _universe->setValue(settings.universe);
    _describeUniverse();
    const bool artNet = settings.protocol == InputProtocol::ArtNet;
    _artNetAddress->setText(artNet ? artNetAddressText(wireUniverse(settings.protocol, settings.universe)) : QString());
    _form->setRowVisible(_artNetAddress, artNet);
    _address->setValue(settings.startAddress);
    _personality->setCurrentIndex(std::max(0, _personality->findData(int(settings.personality))));
    const int interfaceIndex = _interface->findData(settings.interfaceName);
    // A stored interface that the machine lacks at present gets an item of its own, so it can
    // still be selected. The next call finds that item and adds no second one.
    if (interfaceIndex < 0)
        _interface->addItem(settings.interfaceName, settings.interfaceName); // not present now
    _interface->setCurrentIndex(std::max(0, _interface->findData(settings.interfaceName)));
    // Cleared before the calls below because _showPatch sets and clears the same flag; inside the
    // guarded stretch it would end the guard early.
    _showing = false;
    _showProblem();
    _showBound();
    _showPatch();
}

LiveInputSettings LiveInputSection::chosen() const
{
    // Starts from the input's settings, so values without a field here, such as the listen
    // address, are carried over and not reset.
    LiveInputSettings settings = _input ? _input->settings() : LiveInputSettings{};
    settings.protocol = InputProtocol(_protocol->currentData().toInt());
    // The field may still hold a number from the protocol chosen before. One above the new
    // protocol's maximum is lowered to that maximum.
    settings.universe = std::clamp(_universe->value(), 1, maxUniverse(settings.protocol));
    settings.startAddress = _address->value();
    settings.personality = Personality(_personality->currentData().toInt());
    settings.interfaceName = _interface->currentData().toString();
    return settings;
}

void LiveInputSection::_apply()
{
    if (_showing || !_input)
        return;
    const LiveInputSettings settings = chosen();
    // An applied choice makes the last refused text out of date, so its message goes with it.
    _refusedUniverse.reset();
    LiveInputPrefs::save(settings);
    _input->configure(settings);
    // Shows what the input now holds, not what was asked for, so the fields agree with it even
    // where the two differ.
    _show(_input->settings());
}

void LiveInputSection::_onUniverseTyped(const QString &text, bool taken)
{
    // Text that was refused is kept to be quoted in the message; text that was taken clears it.
    _refusedUniverse = taken ? std::nullopt : std::optional<QString>(text);
    _showProblem();
}

void LiveInputSection::_describeUniverse()
{
    _universe->setToolTip(AppLocalizations::of(this).t(QStringLiteral("live.universe")) + QStringLiteral(": ")
                          + acceptedUniverses(_universe->protocol()));
}

void LiveInputSection::_showProblem()
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const QString error = _input ? _input->bindError() : QString();
    QString problem;
    // There is room for one problem: a refused universe comes before a bind error, which appears
    // again once the refusal is cleared.
    if (_refusedUniverse)
        problem = texts.t(QStringLiteral("live.universe.refused"))
                      .replace(QLatin1String("{value}"), *_refusedUniverse)
                      .replace(QLatin1String("{accepted}"), acceptedUniverses(_universe->protocol()));
    else if (!error.isEmpty())
        problem = texts.t(QStringLiteral("live.bind_error")).replace(QLatin1String("{error}"), error);
    _problem->setText(problem);
    _problem->setVisible(!problem.isEmpty());
}

void LiveInputSection::_showBound()
{
    // The command line's place to listen overrides the interface for this run.
    const bool overridden = _input && !_input->settings().listenAddress.isNull();
    // With an override in force the selector is locked and the bound line appears; without one it
    // is the other way round.
    _interface->setEnabled(!overridden);
    _bound->setVisible(overridden);
    const AppLocalizations texts = AppLocalizations::of(this);
    if (!overridden) {
        _interface->setItemText(0, texts.t(QStringLiteral("live.interface.all")));
        return;
    }
    // Until something is bound the address is null and the requested address is shown alone.
    // Afterwards the real address and port are shown.
    const QHostAddress address = _input->boundAddress();
    const QString place = address.isNull() ? _input->settings().listenAddress.toString()
                                           : QStringLiteral("%1:%2").arg(address.toString()).arg(_input->boundPort());
    // The selector names what is bound, not a choice that is not in force.
    _interface->setCurrentIndex(0);
    _interface->setItemText(0, place);
    _bound->setText(texts.t(QStringLiteral("live.bound_override")).replace(QLatin1String("{address}"), place));
}

void LiveInputSection::setRig(FixtureRig *rig)
{
    // The panel is built and the signal connected once: null, or a second rig while the first
    // lives, is ignored.
    if (_rig || !rig)
        return;
    _rig = rig;
    _patch = new QWidget(this);
    _patch->setObjectName(QStringLiteral("livePatch"));
    auto *column = new QVBoxLayout(_patch);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kSpacing);
    _patchHeading = new QLabel(_patch);
    _patchHeading->setWordWrap(true);
    column->addWidget(_patchHeading);
    _patchForm = makeForm();
    column->addLayout(_patchForm);
    _overlaps = new QLabel(_patch);
    _overlaps->setObjectName(QStringLiteral("liveOverlaps"));
    _overlaps->setWordWrap(true);
    QPalette warn = _overlaps->palette();
    warn.setColor(QPalette::WindowText, QColor::fromRgba(theme::kDanger));
    _overlaps->setPalette(warn);
    column->addWidget(_overlaps);
    // Under the input's own rows, above its problems.
    auto *own = static_cast<QVBoxLayout *>(layout());
    own->insertWidget(own->indexOf(_bound), _patch);
    connect(rig, &FixtureRig::rigChanged, this, &LiveInputSection::_showPatch);
    _showPatch();
    _retranslate();
}

void LiveInputSection::_showPatch()
{
    if (!_rig || !_patch)
        return;
    const model::Rig &rig = _rig->rig();
    // One fixture keeps the single address row and hides the panel; from two on, the panel takes
    // its place.
    const bool patched = rig.fixtures.size() > 1;
    _patch->setVisible(patched);
    // With several fixtures each has its own start address: the one of the settings is unused.
    _form->setRowVisible(_address, !patched);
    QStringList names;
    for (const model::Fixture &fixture : rig.fixtures)
        names << fixture.name;
    // The comparison includes order, so swapping two fixtures rebuilds the rows too. With the same
    // names in the same order, the fields stay and only their values are written below.
    if (names != _patchNames) {
        // Made again only when fixtures came, went or moved: a field being typed in stays.
        _patchNames = names;
        // removeRow deletes the row's label and field and moves the others up, so row 0 is removed
        // until none is left. The pointers in _fixtureAddresses are dead from here until the list
        // is cleared.
        while (_patchForm->rowCount() > 0)
            _patchForm->removeRow(0);
        _fixtureAddresses.clear();
        for (const model::Fixture &fixture : rig.fixtures) {
            auto *field = new QSpinBox(_patch);
            field->setRange(model::Rig::kMinAddress, model::Rig::kMaxAddress);
            field->setKeyboardTracking(false); // applied on Enter, arrows or leaving the field
            field->setAccessibleName(fixture.name);
            // Copied for the lambda, because the loop's reference into the rig does not live as
            // long as the field. The rig is told by name, so the handler needs no index.
            const QString name = fixture.name;
            connect(field, &QSpinBox::valueChanged, this, [this, name](int address) {
                if (_rig && !_showing)
                    _rig->setAddress(name, address);
            });
            _patchForm->addRow(fixture.name, field);
            _fixtureAddresses << field;
        }
    }
    // The rows listen to valueChanged, so without the flag each address shown would be sent back
    // to the rig as an edit.
    _showing = true;
    // Field i belongs to fixture i, as both follow rig order.
    for (int i = 0; i < _fixtureAddresses.size() && i < rig.fixtures.size(); ++i)
        _fixtureAddresses[i]->setValue(rig.fixtures[i].address);
    _showing = false;
    const AppLocalizations texts = AppLocalizations::of(this);
    // The personality is passed along because the overlaps are worked out for it; a change of
    // personality gets here through _show.
    const Personality personality = _input ? _input->settings().personality : Personality::Colour;
    QStringList shared;
    // One line for each overlap: a first slot of 5 and a last slot of 8 fill {from} with 5 and
    // {to} with 8.
    for (const Overlap &overlap : overlaps(rig, personality))
        shared << texts.t(QStringLiteral("live.patch.overlap"))
                      .replace(QLatin1String("{first}"), overlap.first)
                      .replace(QLatin1String("{second}"), overlap.second)
                      .replace(QLatin1String("{from}"), QString::number(overlap.firstSlot))
                      .replace(QLatin1String("{to}"), QString::number(overlap.lastSlot));
    _overlaps->setText(shared.join(QLatin1Char('\n')));
    // Hidden along with the panel for a single fixture, and when no slots are shared.
    _overlaps->setVisible(patched && !shared.isEmpty());
}

void LiveInputSection::_retranslate()
{
    // The heading exists only after setRig.
    if (_patchHeading)
        _patchHeading->setText(AppLocalizations::of(this).t(QStringLiteral("live.patch.heading")));
    const AppLocalizations texts = AppLocalizations::of(this);
    heading()->setText(texts.t(QStringLiteral("live.section")));
    // The form finds a row's label from its field, so the labels need no members of their own.
    const auto label = [this](QWidget *field) { return qobject_cast<QLabel *>(_form->labelForField(field)); };
    const std::pair<QWidget *, const char *> rows[] = {{_protocol, "live.source"},
                                                       {_universe, "live.universe"},
                                                       {_artNetAddress, "live.artnet_address"},
                                                       {_address, "live.address"},
                                                       {_personality, "live.personality"},
                                                       {_interface, "live.interface"}};
    for (const auto &[field, key] : rows) {
        const QString words = texts.t(QLatin1String(key));
        if (QLabel *name = label(field))
            name->setText(words);
        field->setAccessibleName(words);
    }
    // Named by the item's data, not its position, because the list is shorter when OLA is not
    // available.
    for (int i = 0; i < _protocol->count(); ++i)
        _protocol->setItemText(i, texts.t(QLatin1String(protocolKey(InputProtocol(_protocol->itemData(i).toInt())))));
    // Named by position, which works because the items were added in the order of kPersonalities.
    for (int i = 0; i < _personality->count(); ++i)
        _personality->setItemText(i, texts.t(QLatin1String(kPersonalityKeys[i])));
    _interface->setItemText(0, texts.t(QStringLiteral("live.interface.all")));
    _describeUniverse();
    _showProblem();
    // Comes after item 0 got its usual name: with an override in force, this puts the bound place
    // there instead.
    _showBound();
    // Writes the overlap lines in the new language; the fixture rows stay as they are while the
    // names are unchanged.
    _showPatch();
}

void LiveInputSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _retranslate();
}
