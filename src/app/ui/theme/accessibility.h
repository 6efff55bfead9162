#pragma once

// Screen readers see our custom-painted controls for what they are: taps as buttons, tap
// bars as tab lists, sliders and dials as sliders with their value, pickers as graphics
// that take input. Names come from each widget's accessibleName. Installed once; later
// calls do nothing.
void installAccessibleRoles();
