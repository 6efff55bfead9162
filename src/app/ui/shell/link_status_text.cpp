/*
 * Puts a link's state into one translated sentence. The tests run in a fixed order, connected,
 * then trying, then failed, and the first that holds decides, so an earlier failure is not
 * mentioned while a new attempt is under way.
 */
#include "ui/shell/link_status_text.h"

#include "controllers/fixture_link.h"
#include "controllers/pass_through_controller.h"
#include "services/localization.h"

QString linkStatusText(const FixtureLink &link, const AppLocalizations &texts)
{
    const auto withEndpoint = [&](const char *key, const Endpoint &endpoint) {
        return texts.t(QLatin1String(key)).replace(QStringLiteral("{endpoint}"), endpoint.key());
    };
    if (link.isConnected())
        return withEndpoint("link.connected_to", Endpoint{link.host(), link.port()});
    if (const auto attempt = link.attemptEndpoint())
        return withEndpoint("link.trying", *attempt);
    // A failed attempt keeps the "trying" words and adds the reason after a space. Any outcome but
    // Refused reads as no answer.
    if (const auto failed = link.lastFailedEndpoint()) {
        const bool refused = link.lastFailure() == FixtureLink::AttemptOutcome::Refused;
        return withEndpoint("link.trying", *failed) + QLatin1Char(' ')
               + texts.t(refused ? QStringLiteral("link.refused") : QStringLiteral("link.no_answer"));
    }
    return texts.t(QStringLiteral("link.not_connected"));
}

QString linkStatusText(const PassThroughController &controller, const AppLocalizations &texts)
{
    return linkStatusText(controller.link(), texts);
}
