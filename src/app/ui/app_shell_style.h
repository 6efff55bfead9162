#pragma once

#include <QColor>
#include <QPalette>

// Colours and sizes of the shell's frame: the top bar, the status strip, the bottom
// navigation and the settings sheet. Dark: black grounds, white text, indigo accents.
namespace shell_style {

constexpr QRgb kBackground = 0xFF000000;
constexpr QRgb kSurface = 0xFF16161E;      // sheet, dialog
constexpr QRgb kChip = 0xFF1F1F2A;
constexpr QRgb kText = 0xFFFFFFFF;
constexpr QRgb kTextMuted = 0xFF9CA3AF;
constexpr QRgb kAccent = 0xFF6366F1;       // indigo
constexpr QRgb kAccentLight = 0xFFA5B4FC;
constexpr QRgb kBackdrop = 0x8C000000;     // over the shell while a sheet is open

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

// A palette with the shell's dark roles set; widgets below inherit them.
inline QPalette darkPalette(QPalette palette)
{
    const QColor ground(kBackground);
    const QColor text(kText);
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::Base, ground);
    palette.setColor(QPalette::AlternateBase, QColor(kSurface));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(kChip));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(kAccent));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(kTextMuted));
    return palette;
}

} // namespace shell_style
