/*
 * Turns the verdicts of the model and of the endpoint parser into sentences for the user. Both
 * functions ask the checker first and then pick the wording, falling back to the model's own
 * message where no translated one fits. They keep no state and change nothing in the rig.
 */
#include "ui/shell/rig_input_text.h"

#include "services/endpoint_input.h"
#include "services/localization.h"

namespace {

bool hasForbiddenCharacter(const QString &name)
{
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control || c == QLatin1Char(',') || c == QLatin1Char('='))
            return true;
    return false;
}

} // namespace

QString nameProblemText(const model::Rig &rig, const QString &name, const QString &current,
                        const AppLocalizations &texts)
{
    const QString problem = model::nameProblem(name);
    if (problem.isEmpty()) {
        // Ignoring case lets "Left" become "left" without clashing with itself, while a name held
        // by another fixture or group is still refused.
        const bool same = name.compare(current, Qt::CaseInsensitive) == 0;
        if (!same && (rig.fixtureIndex(name) >= 0 || rig.groupIndex(name) >= 0))
            return texts.t(QStringLiteral("rig.error.name_taken")).replace(QLatin1String("{name}"), name);
        return {};
    }
    // From here on the model has already refused the name, and the first matching reason wins: an
    // overlong name that also starts with a blank is reported as too long.
    if (name.isEmpty())
        return texts.t(QStringLiteral("rig.error.name_empty"));
    if (name.size() > model::Rig::kMaxNameLength)
        return texts.t(QStringLiteral("rig.error.name_long")).replace(QLatin1String("{n}"),
                                                                      QString::number(model::Rig::kMaxNameLength));
    if (name.trimmed() != name)
        return texts.t(QStringLiteral("rig.error.name_blank"));
    if (hasForbiddenCharacter(name))
        return texts.t(QStringLiteral("rig.error.name_chars"));
    // Both the translated word and the English "All" are matched, so the reason is worded the same
    // way in every language.
    if (name.compare(texts.t(QStringLiteral("rig.all")), Qt::CaseInsensitive) == 0
        || name.compare(QStringLiteral("All"), Qt::CaseInsensitive) == 0)
        return texts.t(QStringLiteral("rig.error.name_all"));
    // A check the words above do not cover yet: the model's own message.
    return problem;
}

std::variant<Endpoint, QString> endpointFromText(const QString &text, const AppLocalizations &texts)
{
    const auto parsed = parseEndpointInput(text);
    if (const auto *error = std::get_if<EndpointInputError>(&parsed)) {
        const char *key = "link.error_host";
        switch (*error) {
        case EndpointInputError::Empty: key = "link.error_empty"; break;
        case EndpointInputError::BadHost: key = "link.error_host"; break;
        case EndpointInputError::MissingPort: key = "link.error_port_missing"; break;
        case EndpointInputError::BadPort: key = "link.error_port"; break;
        }
        return texts.t(QLatin1String(key));
    }
    const Endpoint endpoint = std::get<Endpoint>(parsed);
    // Text that parses well can still be refused by the model, whose message is passed on as it
    // is.
    if (QString problem = model::endpointProblem(endpoint); !problem.isEmpty())
        return problem;
    return endpoint;
}
