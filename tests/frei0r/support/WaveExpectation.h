#pragma once

#include <cstdint>
#include <string>

#include "ColourWaveReference.h"
#include "Pictures.h"

// The double-precision reference applied to an RGBA8 picture as a frei0r
// host passes it: parameters as the floats the filter keeps, the wave's time
// term ((2 * Speed - 1) * 4)^3 * seconds.

// Empty when every channel of `out` is the reference clamped to [0, 1] and
// rounded to the nearest of 256 steps (within 0.53 of a step, for the float
// kernel's 1e-4); else the first channel that is not, described.
std::string CompareWithReference(const Picture& in, const std::uint8_t* out,
                                 const WaveParams& params, double seconds);
