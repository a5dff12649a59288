#pragma once

#include <array>
#include <cstdint>

#include "colourwave/Parameters.h"

namespace zentrelfx {

// The nine parameter values in index order, each the float the FreeFrame GL
// plug-in would store for it.
using ParamValues = std::array<float, colourwave::paramCount>;

ParamValues DefaultParamValues();

// Everything a frame's pixels need, worked out once per frame.
struct WaveFrame {
  float fq;      // Frequence * 10
  float phase;   // Phase * 3.1415 * 2 + the time term, wrapped into [-pi, pi]
  float adjust;  // the re-saturation weight, Saturation * 2
  float keep;    // 1 - adjust: the luminance's weight in the same mix
  float d;       // RGBDecal
  float ampli;   // Amplitude * 2
  float range;   // Range * 2 - 1
  float edge0;   // Threshold - 0.25
  float edge1;   // Threshold + 0.25
  bool masked;   // Threshold at least 0.01 (a NaN threshold counts as masked, as in GLSL's step)
  std::int32_t mode;  // Process Alpha truncated toward zero
};

// A frame depends on nothing but its parameters and its time, so a host may
// render frames in any order and any number of times. The time term is
// SpeedFactor(Speed) * seconds: what the plug-in's running sum reaches while
// Speed stays constant.
WaveFrame PrepareWaveFrame(const ParamValues& values, double seconds);

// Saturation 0.5 without the mask: the re-saturation keeps every channel as
// it is (weight 1, the luminance's weight 0) and no step mixes one channel
// into another, so each output channel depends on its own input only.
inline bool ChannelsIndependent(const WaveFrame& f) {
  return f.adjust == 1.0f && f.keep == 0.0f && !f.masked;
}

}  // namespace zentrelfx
