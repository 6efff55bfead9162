#pragma once

#include "osc/osc_settings.h"

// OSC's stored choices, each key on its own: a missing or damaged value gives that field's
// default (off, 127.0.0.1:9000, every sender, no feedback). Values given for one run (the
// command line) replace the stored ones without being stored.
class OscPrefs {
public:
    static osc::OscSettings load();
    static void save(const osc::OscSettings &settings);

    // The stored settings with this run's overrides applied.
    static osc::OscSettings effective();
    static void setRunOverrides(const osc::OscOverrides &overrides);
    static const osc::OscOverrides &runOverrides();
};
