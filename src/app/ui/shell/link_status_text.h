#pragma once

#include <QString>

class AppLocalizations;
class FixtureLink;
class PassThroughController;

// The link state in words, for the settings sheet, the status strip's tooltip and the rig's
// lists: "Connected to 127.0.0.1:5000", "Trying 192.168.4.1:5000 …", "Trying 192.168.4.1:5000 …
// no answer", "… refused", or "Not connected".
QString linkStatusText(const FixtureLink &link, const AppLocalizations &texts);
// Of the controller's link (the first of its target).
QString linkStatusText(const PassThroughController &controller, const AppLocalizations &texts);
