#pragma once

#include "live_input/live_input_settings.h"

// The live input's stored choices, each key on its own: a missing or damaged value gives
// that field's default (input off, universe 1, address 1, colour, every interface).
// Values given for one run (the command line) replace the stored ones without being stored.
class LiveInputPrefs {
public:
    static live_input::LiveInputSettings load();
    static void save(const live_input::LiveInputSettings &settings);

    // The stored settings with this run's overrides applied.
    static live_input::LiveInputSettings effective();
    static void setRunOverrides(const live_input::LiveInputOverrides &overrides);
};
