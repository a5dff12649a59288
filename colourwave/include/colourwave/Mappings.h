#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// How stored parameter values become what the wave uses. Every format
// computes them here so that a value means the same everywhere.
namespace colourwave {

// Radians of wave phase per second: ((Speed * 2 - 1) * 4)^3. The bracket is
// taken in double and narrowed; the cube is single precision in 64-bit
// builds and double precision (then narrowed) in 32-bit builds, so the two
// builds may differ in the factor's last bit.
inline float SpeedFactor(float speed) {
  const auto bracket = static_cast<float>((static_cast<double>(speed) * 2.0 - 1.0) * 4.0);
#if UINTPTR_MAX == 0xFFFFFFFFu
  return static_cast<float>(std::pow(static_cast<double>(bracket), 3.0));
#else
  return std::pow(bracket, 3.0f);
#endif
}

// Process Alpha truncated toward zero, as the program's int `mode`. A value
// a host may send that has no int (NaN, or beyond int's range) saturates
// instead of being undefined behaviour.
inline std::int32_t ModeFromProcessAlpha(float processAlpha) {
  if (std::isnan(processAlpha)) return 0;
  if (processAlpha >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  if (processAlpha <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(processAlpha);
}

// The program's own rounding of pi; every format uses it, not a better one.
constexpr float programPi = 3.1415f;

// The values the program derives from its uniforms before any pixel, in
// single precision and in the program's order of operations.
struct WaveTerms {
  float t;       // Phase * 3.1415 * 2
  float fq;      // Frequence * 10
  float sat;     // Saturation (the re-saturation amount is sat * 2)
  float d;       // RGBDecal
  float ampli;   // Amplitude * 2
  float range;   // Range * 2 - 1
  float thresh;  // Threshold
};

inline WaveTerms DeriveWaveTerms(float phase, float frequence, float saturation, float rgbDecal,
                                 float amplitude, float range, float threshold) {
  return {phase * programPi * 2.0f, frequence * 10.0f,   saturation, rgbDecal,
          amplitude * 2.0f,         range * 2.0f - 1.0f, threshold};
}

}  // namespace colourwave
