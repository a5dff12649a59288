#pragma once

#include <vector>

#include "ColourWaveReference.h"

// The texels and parameter sets every per-pixel comparison against the
// reference runs over, whichever format computes the wave.

// Input texels chosen to cover the luminance and threshold ranges: greys at
// and around the mask's edges, pure and mixed colours, odd alphas.
inline const std::vector<Rgba> waveTexels = {
    {0.25, 0.5, 0.75, 1.0},     {0.0, 0.0, 0.0, 0.0},    {1.0, 1.0, 1.0, 1.0},
    {0.5, 0.5, 0.5, 0.5},       {0.25, 0.25, 0.25, 1.0}, {0.75, 0.75, 0.75, 0.25},
    {1.0, 0.0, 0.0, 1.0},       {0.0, 1.0, 0.0, 0.75},   {0.0, 0.0, 1.0, 0.5},
    {0.9, 0.1, 0.6, 0.3},       {0.3, 0.8, 0.2, 0.9},    {0.6, 0.4, 0.1, 0.0},
    {0.125, 0.375, 0.875, 1.0}, {0.4, 0.45, 0.5, 0.2},   {0.05, 0.6, 0.95, 0.65},
    {0.7, 0.3, 0.35, 1.0},
};

struct ParamCase {
  const char* what;
  WaveParams params;
  double seconds;  // when the frame is rendered, after set-up
};

inline WaveParams With(void (*change)(WaveParams&)) {
  WaveParams p;
  change(p);
  return p;
}

inline const ParamCase paramCases[] = {
    {"defaults", WaveParams{}, 0.0},
    // Below 0.01 the mask is off: a smoothstep from -0.245 to 0.255 would
    // darken the dark texels.
    {"threshold 0.005, mode 0", With([](WaveParams& p) { p.threshold = 0.005; }), 0.0},
    {"threshold 0.005, mode 1", With([](WaveParams& p) {
       p.threshold = 0.005;
       p.processAlpha = 1.0;
     }),
     0.0},
    {"threshold 0.5, mode 0", With([](WaveParams& p) { p.threshold = 0.5; }), 0.0},
    {"threshold 0.5, mode 1", With([](WaveParams& p) {
       p.threshold = 0.5;
       p.processAlpha = 1.0;
     }),
     0.0},
    {"saturation 0", With([](WaveParams& p) { p.saturation = 0.0; }), 0.0},
    {"saturation 0.9", With([](WaveParams& p) {
       p.saturation = 0.9;
       p.threshold = 0.6;
     }),
     0.0},
    {"rgb decal", With([](WaveParams& p) {
       p.rgbDecal = 0.3;
       p.frequence = 0.35;
     }),
     0.0},
    {"amplitude 0, range 0", With([](WaveParams& p) {
       p.amplitude = 0.0;
       p.range = 0.0;
     }),
     0.0},
    {"amplitude 0, range 1, mode 1", With([](WaveParams& p) {
       p.amplitude = 0.0;
       p.range = 1.0;
       p.processAlpha = 1.0;
     }),
     0.0},
    {"values outside [0, 1]", With([](WaveParams& p) {
       p.phase = -0.3;
       p.frequence = 1.4;
       p.saturation = 1.5;
       p.rgbDecal = -0.5;
       p.amplitude = 1.2;
       p.range = -0.2;
       p.threshold = 1.1;
     }),
     0.0},
    {"process alpha 0.999", With([](WaveParams& p) { p.processAlpha = 0.999; }), 0.0},
    {"process alpha 1", With([](WaveParams& p) {
       p.processAlpha = 1.0;
       p.threshold = 0.3;
     }),
     0.0},
    {"process alpha 1.5", With([](WaveParams& p) {
       p.processAlpha = 1.5;
       p.threshold = 0.4;
     }),
     0.0},
    {"process alpha 2 (outer weight 2)", With([](WaveParams& p) {
       p.processAlpha = 2.0;
       p.threshold = 0.4;
     }),
     0.0},
    {"speed 0.75 after a quarter second (time 2)", With([](WaveParams& p) {
       p.speed = 0.75;
       p.frequence = 0.5;
     }),
     0.25},
    {"speed 0.9 after a quarter second (time 8.192)", With([](WaveParams& p) {
       p.speed = 0.9;
       p.frequence = 0.3;
     }),
     0.25},
};
