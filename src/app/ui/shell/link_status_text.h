#pragma once

#include <QString>

class AppLocalizations;
class PassThroughController;

// The link state in words, for the settings sheet and the status strip's tooltip:
// "Connected to 127.0.0.1:5000", "Trying 192.168.4.1:5000 …", "Trying 192.168.4.1:5000 … no
// answer", "… refused", or "Not connected".
QString linkStatusText(const PassThroughController &controller, const AppLocalizations &texts);
