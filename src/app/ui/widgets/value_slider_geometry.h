#pragma once

// The value ↔ position mapping of ValueSlider, shared by painting and input.
namespace slider_geometry {

struct Scale {
    double minimum = 0;
    double maximum = 100;
    int steps = 0;  // 0: continuous
};

// The value limited to the scale and, with steps, moved to the nearest step.
double snap(const Scale &scale, double value);
// One keyboard or wheel step: a step of the scale, or a hundredth of it when continuous.
double stepSize(const Scale &scale);
// Value under x on a track starting at trackLeft, trackWidth long (snapped).
double valueAt(const Scale &scale, double trackLeft, double trackWidth, double x);
// The thumb's centre for a value.
double thumbX(const Scale &scale, double trackLeft, double trackWidth, double value);

} // namespace slider_geometry
