#pragma once

#include "model/rig.h"
#include "services/endpoint.h"

#include <QString>
#include <variant>

class AppLocalizations;

// The rig's checks in the user's language, for the message under a field. The model decides
// whether the value is fine; these only say why not in words the user reads.

// Why name cannot name a fixture or group of rig (unique among both); empty when it can.
// `current`: the name being changed, which may stay as it is.
QString nameProblemText(const model::Rig &rig, const QString &name, const QString &current,
                        const AppLocalizations &texts);
// The endpoint typed as "host:port", or why it is none.
std::variant<Endpoint, QString> endpointFromText(const QString &text, const AppLocalizations &texts);
