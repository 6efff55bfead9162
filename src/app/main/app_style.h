#pragma once

class QApplication;

// The application-wide look: a dark scheme from an indigo base on black, the interface font
// with CJK fallbacks, the icon font, and drag-to-scroll on every scrollable area.
namespace AppStyle {
void apply(QApplication &app);
}
