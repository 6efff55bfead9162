/*
 * Picks the rig from the first source that has one: the run override, the stored JSON, then a
 * single fixture at the stored or default endpoint. Loading and both saves consult one shared
 * override, so it must be set before load() to take effect, and while it holds anything the saves
 * write nothing.
 */
#include "model/rig_store.h"

#include "services/endpoint_prefs.h"
#include "services/prefs.h"

namespace model::rig_store {

namespace {

RunOverride &overrideValue()
{
    static RunOverride value;
    return value;
}

} // namespace

Loaded load(const Endpoint &defaultEndpoint)
{
    Loaded loaded;
    const RunOverride &run = overrideValue();
    if (run.rig) {
        loaded.rig = *run.rig;
    } else if (const std::optional<QString> text = prefs::readString(kKey, prefs::FileRead::OnFailureMissingOrEmpty)) {
        auto decoded = rig_codec::decode(*text);
        if (Rig *rig = std::get_if<Rig>(&decoded)) {
            loaded.rig = std::move(*rig);
            loaded.stored = true;
        } else {
            loaded.problem = std::get<QString>(decoded);
            qWarning("Stored rig not used (%s); it stays stored until the rig is changed.",
                     qUtf8Printable(loaded.problem));
        }
    }
    // Reached with no fixtures when nothing was stored or the text was refused, so the caller gets
    // a rig with a fixture either way.
    if (loaded.rig.fixtures.isEmpty())
        loaded.rig = Rig::single(EndpointPrefs::load().value_or(defaultEndpoint));

    std::optional<Target> target = run.target;
    if (!target)
        if (const auto text = prefs::readString(kTargetKey, prefs::FileRead::OnFailureMissingOrEmpty))
            target = Target::fromText(*text);
    // Checked against the rig chosen above: a stored "group:Front" becomes All when this rig has
    // no such group.
    loaded.target = loaded.rig.fallback(target.value_or(Target::all()));
    return loaded;
}

void save(const Rig &rig)
{
    // An override of the target alone blocks this too; the empty check protects first() below.
    if (!overrideValue().isEmpty() || rig.fixtures.isEmpty())
        return;
    prefs::writeString(kKey, rig_codec::encode(rig), prefs::Write::PlatformElseFile);
    EndpointPrefs::save(rig.fixtures.first().endpoint);
}

void saveTarget(const Target &target)
{
    if (!overrideValue().isEmpty())
        return;
    prefs::writeString(kTargetKey, target.toText(), prefs::Write::PlatformElseFile);
}

void setRunOverride(const RunOverride &override_) { overrideValue() = override_; }
const RunOverride &runOverride() { return overrideValue(); }

} // namespace model::rig_store
