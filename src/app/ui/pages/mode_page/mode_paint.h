#pragma once

#include <QColor>

namespace mode_page::paint {

// A colour with its alpha multiplied by `opacity`.
QColor withOpacity(QRgb color, double opacity);

} // namespace mode_page::paint
