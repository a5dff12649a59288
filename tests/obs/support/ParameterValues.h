#pragma once

#include <array>

// The filter's settings in index order, as the plug-in numbers its
// parameters: Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude,
// Range, Threshold, Process Alpha.
using Values = std::array<double, 9>;
constexpr Values defaults = {0.5, 0.5, 0.2, 0.5, 0.0, 0.5, 0.5, 0.0, 0.0};
constexpr int speedIndex = 0;

// The keys under which OBS keeps them in scene collections: users' files
// depend on these names, so they are written out here, not derived.
inline constexpr const char* settingKeys[9] = {"speed",      "phase",     "frequence",
                                               "saturation", "rgbdecal",  "amplitude",
                                               "range",      "threshold", "process_alpha"};
