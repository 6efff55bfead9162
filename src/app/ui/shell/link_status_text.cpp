#include "ui/shell/link_status_text.h"

#include "controllers/pass_through_controller.h"
#include "services/localization.h"

QString linkStatusText(const PassThroughController &controller, const AppLocalizations &texts)
{
    const auto withEndpoint = [&](const char *key, const Endpoint &endpoint) {
        return texts.t(QLatin1String(key)).replace(QStringLiteral("{endpoint}"), endpoint.key());
    };
    if (controller.isConnected())
        return withEndpoint("link.connected_to", Endpoint{controller.host(), controller.port()});
    if (const auto attempt = controller.attemptEndpoint())
        return withEndpoint("link.trying", *attempt);
    if (const auto failed = controller.lastFailedEndpoint()) {
        const bool refused = controller.lastFailure() == PassThroughController::AttemptOutcome::Refused;
        return withEndpoint("link.trying", *failed) + QLatin1Char(' ')
               + texts.t(refused ? QStringLiteral("link.refused") : QStringLiteral("link.no_answer"));
    }
    return texts.t(QStringLiteral("link.not_connected"));
}
