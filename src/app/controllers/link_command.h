#pragma once

#include <QString>

// A command name with what it implies at the link's gate (logging, the colour mark, whether
// it is one of the poll's queries), worked out once per name rather than on every frame.
struct LinkCommand {
    QString name;
    bool logged;
    bool colour;
    bool query;
    // Sets what the fixture shows (a colour command or power): once written, the
    // de-duplication memories of the provider operations no longer describe it.
    bool setsOutput;

    static LinkCommand of(const QString &name);
};
