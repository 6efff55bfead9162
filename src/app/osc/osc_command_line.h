#pragma once

#include "osc/osc_settings.h"

#include <QString>

class QCommandLineParser;

namespace osc {

// --osc [ADDRESS:]PORT and --osc-feedback HOST:PORT: OSC for this run only, over the
// stored choice.
void addCommandLineOptions(QCommandLineParser &parser);

struct CommandLineResult {
    OscOverrides overrides;
    // Empty when every given value was valid; otherwise what was wrong, for the user.
    QString error;
};

// Reads the options of a parser that has processed the arguments.
CommandLineResult readCommandLineOptions(const QCommandLineParser &parser);

} // namespace osc
