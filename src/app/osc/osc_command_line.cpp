/*
 * Declares the two OSC options and turns their values into overrides for the run. The same options
 * must be added to the parser, and the arguments processed, before the values are read. Reading
 * stops at the first bad value.
 */
#include "osc/osc_command_line.h"

#include <QCommandLineParser>

namespace osc {

namespace {
const QString kOsc = QStringLiteral("osc");
const QString kFeedback = QStringLiteral("osc-feedback");
} // namespace

void addCommandLineOptions(QCommandLineParser &parser)
{
    parser.addOption({kOsc,
                      QStringLiteral("Take OSC commands over UDP on PORT for this run, on ADDRESS when given (default "
                                     "127.0.0.1: this machine only)."),
                      QStringLiteral("[ADDRESS:]PORT")});
    parser.addOption({kFeedback,
                      QStringLiteral("Send OSC feedback (what the pages show) to HOST:PORT for this run."),
                      QStringLiteral("HOST:PORT")});
}

CommandLineResult readCommandLineOptions(const QCommandLineParser &parser)
{
    CommandLineResult result;
    // An option that is not given leaves its overrides untouched. When one is repeated, the
    // parser's value() gives the last.
    if (parser.isSet(kOsc)) {
        const QString value = parser.value(kOsc);
        const std::optional<ListenPlace> place = parseListenPlace(value);
        if (!place) {
            result.error = QStringLiteral("--osc: \"%1\" is not PORT or ADDRESS:PORT (a port from 1 to 65535)").arg(value);
            return result;
        }
        result.overrides.listenAddress = place->address;
        result.overrides.listenPort = place->port;
    }
    if (parser.isSet(kFeedback)) {
        const QString value = parser.value(kFeedback);
        const std::optional<HostPort> place = parseHostPort(value);
        if (!place) {
            result.error = QStringLiteral("--osc-feedback: \"%1\" is not HOST:PORT (a port from 1 to 65535)").arg(value);
            // The overrides may already hold a valid --osc place here, so a caller has to look at
            // error before using them.
            return result;
        }
        result.overrides.feedbackHost = place->host;
        result.overrides.feedbackPort = place->port;
    }
    return result;
}

} // namespace osc
