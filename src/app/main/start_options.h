#pragma once

#include <QStringList>
#include <optional>

class KeloApp;

// What the window shows once it has started, from the command line:
//   --page color|mode|custom|channels   the page shown first (else the Color page)
//   --play                              the Mode page's playlist plays from the start
//   --monitor                           the link monitor is open
// Each does what the matching tap does, once the window is up; nothing is stored.
struct StartOptions {
    std::optional<int> page;
    bool play = false;
    bool monitor = false;

    // Unknown arguments are left to others; a page name that is not known is reported on
    // stderr and ignored.
    static StartOptions fromArguments(const QStringList &arguments);
    bool isEmpty() const { return !page && !play && !monitor; }

    // Applies the options right after the first frame, once the pages exist.
    void applyTo(KeloApp &root) const;
};
