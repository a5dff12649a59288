#pragma once

#include <cstddef>
#include <cstdint>

#include "WaveFrame.h"

// The colour wave over whole frames on the CPU, in single precision, step for
// step as the effect's GLSL program computes it, vectorized for the widest
// instruction set the machine has (chosen at run time). Calls on different
// frames may run on different threads at once; nothing is allocated.
namespace zentrelfx {

// RGBA8 in and out, `pixels` pixels one after another; `in` may be `out`.
// Each channel ends as a GL RGBA8 framebuffer stores it: clamped to [0, 1]
// and rounded to the nearest of 256 steps (NaN to 0).
void WaveRgba8(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
               std::size_t pixels);

// Float RGBA in and out, unclamped: what the program writes into a float
// framebuffer. For checking the arithmetic before the 8-bit rounding.
void WaveRgbaFloat(const WaveFrame& frame, const float* in, float* out, std::size_t pixels);

// The instruction set the dispatcher chose on this machine, e.g. "AVX3".
const char* KernelTargetName();

}  // namespace zentrelfx
