#pragma once

#include <QChar>
#include <QFont>
#include <QString>

// The Material Icons font and the code points of the glyphs the interface draws.
// The root registers the font from the resources; ensureLoaded() also finds the system
// copy so that widgets render their icons without the resources (tests, tools).
class IconFont {
public:
    static constexpr char16_t kWifi = 0xe63e;
    static constexpr char16_t kPowerSettingsNew = 0xe8ac;
    static constexpr char16_t kSettings = 0xe8b8;
    static constexpr char16_t kPalette = 0xe40a;
    static constexpr char16_t kAcUnit = 0xeb3b;
    static constexpr char16_t kEdit = 0xe3c9;
    static constexpr char16_t kTune = 0xe429;
    static constexpr char16_t kDeviceThermostat = 0xe1ff;
    static constexpr char16_t kBatteryFull = 0xe1a4;
    static constexpr char16_t kLanguage = 0xe894;
    static constexpr char16_t kTranslate = 0xe8e2;
    static constexpr char16_t kLinkOff = 0xe16f;

    // Effect kinds of the Mode page.
    static constexpr char16_t kCircle = 0xef4a;       // a static colour
    static constexpr char16_t kAutoAwesome = 0xe65f;  // sparkles: colour changes
    static constexpr char16_t kBlurOn = 0xe3a5;       // fades
    static constexpr char16_t kPauseCircle = 0xe035;  // breaths
    static constexpr char16_t kBolt = 0xea0b;         // strobes

    // Playlist, list and dialog buttons.
    static constexpr char16_t kPlayArrow = 0xe037;
    static constexpr char16_t kStop = 0xe047;
    static constexpr char16_t kShuffle = 0xe043;
    static constexpr char16_t kRepeat = 0xe040;
    static constexpr char16_t kClearAll = 0xe0b8;
    static constexpr char16_t kDeleteSweep = 0xe16c;
    static constexpr char16_t kDelete = 0xe872;
    static constexpr char16_t kAdd = 0xe145;
    static constexpr char16_t kClose = 0xe5cd;
    static constexpr char16_t kBackup = 0xe864;
    static constexpr char16_t kSearch = 0xe8b6;
    static constexpr char16_t kStar = 0xe838;
    static constexpr char16_t kStarBorder = 0xe83a;
    static constexpr char16_t kMonitor = 0xe9e4;  // "monitor_heart": the link monitor
    // The rig's target chip: a tap opens the list of targets.
    static constexpr char16_t kArrowDropDown = 0xe5c5;

    static constexpr const char *kFamily = "Material Icons";

    // Registers the font once: from the resource when it is there, else from the system.
    // Returns whether the family is available afterwards.
    static bool ensureLoaded();
    // The icon font at a size in logical pixels.
    static QFont font(int pixelSize);
    // One glyph as text.
    static QString glyph(char16_t codePoint) { return QString(QChar(codePoint)); }
};
