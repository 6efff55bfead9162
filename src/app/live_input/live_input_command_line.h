#pragma once

#include "live_input/live_input_settings.h"

#include <QString>

class QCommandLineParser;

namespace live_input {

// The live input's command-line options: --input, --universe, --dmx-address,
// --personality and --listen. They override the stored preferences for one run.
void addCommandLineOptions(QCommandLineParser &parser);

struct CommandLineResult {
    LiveInputOverrides overrides;
    // Empty when every given value was valid; otherwise what was wrong, for the user.
    QString error;
};

// Reads the options of a parser that has processed the arguments.
CommandLineResult readCommandLineOptions(const QCommandLineParser &parser);

} // namespace live_input
