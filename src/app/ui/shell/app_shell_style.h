#pragma once

#include "ui/theme/theme.h"

// Colours and sizes of the shell's frame: the top bar, the status strip, the bottom
// navigation and the settings sheet, on the application's theme.
namespace shell_style {


// Link state of the status strip's Wi-Fi icon.
constexpr QRgb kLinkConnected = 0xFF22C55E;
constexpr QRgb kLinkConnecting = 0xFFF59E0B;
constexpr QRgb kLinkDown = 0xFFEF4444;

// The power icon: on and off.
constexpr QRgb kPowerOn = 0xFFFFFFFF;
constexpr QRgb kPowerOff = 0xFF6B7280;

constexpr int kTopBarHeight = 56;
constexpr int kTopBarButtonSize = 44;
constexpr int kTopBarIconSize = 24;
constexpr int kStatusIconSize = 16;
constexpr int kSpinnerSize = 14;

} // namespace shell_style
