#pragma once

#include <QString>

// The platform's application directories, registered by the host. Holds the folder for the
// application's own data and makes sure it exists.
class AppDirectories {
public:
    // Resolves and creates the application-data folder; throws std::runtime_error when
    // there is none or it cannot be created.
    static void registerService();
};
