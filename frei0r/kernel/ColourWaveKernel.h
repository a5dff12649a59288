#pragma once

#include <cstddef>
#include <cstdint>

#include "WaveFrame.h"

// The colour wave over whole frames on the CPU, in single precision, step for
// step as the effect's GLSL program computes it, vectorized for the widest
// instruction set the machine has (chosen at run time). Calls on different
// frames, or on different parts of one frame, may run on different threads
// at once; nothing is allocated.
namespace zentrelfx {

// A frame's 8-bit work, worked out once and then shared by every part of the
// frame. At Saturation 0.5 without the mask each output channel depends on
// its own input byte only, so 256 entries a channel, computed by the kernel
// itself from the 256 bytes, give every pixel exactly what the arithmetic
// would.
struct Rgba8Plan {
  WaveFrame frame{};
  bool byTable = false;
  bool alphaKept = false;  // the alpha table is the identity
  alignas(64) std::uint8_t table[4][256]{};
  // table[c][i] moved to channel c's byte of a pixel, for lookups that OR
  // whole pixels together.
  alignas(64) std::uint32_t placed[4][256]{};
};

void PlanRgba8(const WaveFrame& frame, Rgba8Plan& plan);

// RGBA8 in and out, `pixels` pixels one after another; `in` may be `out`.
// Each channel ends as a GL RGBA8 framebuffer stores it: clamped to [0, 1]
// and rounded to the nearest of 256 steps (NaN to 0).
void WaveRgba8(const Rgba8Plan& plan, const std::uint8_t* in, std::uint8_t* out,
               std::size_t pixels);
// The same, planning the frame first.
void WaveRgba8(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
               std::size_t pixels);

// Float RGBA in and out, unclamped: what the program writes into a float
// framebuffer. For checking the arithmetic before the 8-bit rounding.
void WaveRgbaFloat(const WaveFrame& frame, const float* in, float* out, std::size_t pixels);

// The instruction set the dispatcher chose on this machine, e.g. "AVX3".
const char* KernelTargetName();

}  // namespace zentrelfx
