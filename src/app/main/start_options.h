#pragma once

#include <QString>
#include <optional>

class KeloApp;
class QCommandLineParser;

// What the window shows once it has started, from the command line:
//   --page color|mode|custom|channels   the page shown first (else the Color page)
//   --play                              the Mode page's playlist plays from the start
//   --monitor                           the link monitor is open
// Each does what the matching tap does, once the window is up; nothing is stored.
struct StartOptions {
    std::optional<int> page;
    bool play = false;
    bool monitor = false;

    // Declares the options on the program's parser, beside the others it takes.
    static void addCommandLineOptions(QCommandLineParser &parser);
    // The options of a processed parser; none, with the reason in error, for a page that is
    // not known.
    static std::optional<StartOptions> fromParser(const QCommandLineParser &parser, QString *error);
    bool isEmpty() const { return !page && !play && !monitor; }

    // Applies the options right after the first frame, once the pages exist.
    void applyTo(KeloApp &root) const;
};
