#pragma once

#include <QConicalGradient>
#include <QRgb>
#include <span>

// A conic gradient that runs clockwise on screen through `stops`, evenly spaced, starting
// at `startDegrees` (counter-clockwise from 3 o'clock, as Qt measures: 0 = 3 o'clock,
// 90 = 12 o'clock). QConicalGradient itself runs counter-clockwise.
QConicalGradient clockwiseSweep(QPointF centre, double startDegrees, std::span<const QRgb> stops);
