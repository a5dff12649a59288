/*
 * Checks a filter's RGBA8 output against the double-precision colour-wave reference pixel by
 * pixel, stopping at the first channel more than 0.53 of a step away.
 */
#include "WaveExpectation.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Narrowing to float and back gives the reference the parameter as the filter stores it.
double Stored(double value) { return static_cast<double>(static_cast<float>(value)); }

}  // namespace

std::string CompareWithReference(const Picture& in, const std::uint8_t* out,
                                 const WaveParams& params, double seconds) {
  const WaveParams p{
      Stored(params.speed),      Stored(params.phase),     Stored(params.frequence),
      Stored(params.saturation), Stored(params.rgbDecal),  Stored(params.amplitude),
      Stored(params.range),      Stored(params.threshold), Stored(params.processAlpha)};
  // Speed 0.75 gives ((1.5 - 1) * 4)^3 = 8 radians per second, and 0.5 gives 0.
  const double time = std::pow((p.speed * 2.0 - 1.0) * 4.0, 3.0) * seconds;
  const int mode = static_cast<int>(std::trunc(p.processAlpha));
  const std::size_t pixels = in.rgba.size() / 4;
  for (std::size_t i = 0; i < pixels; ++i) {
    Rgba texel;
    for (int c = 0; c < 4; ++c) texel[c] = in.rgba[i * 4 + c] / 255.0;
    const Rgba expected = ColourWave(texel, p, time, mode);
    for (int c = 0; c < 4; ++c) {
      const double steps = std::clamp(expected[c], 0.0, 1.0) * 255.0;
      // Against a reference of 128.4 steps a byte of 128 passes and 127 fails.
      if (std::abs(out[i * 4 + c] - steps) > 0.53) {
        std::ostringstream what;
        what << "pixel " << i << " channel " << c << ": " << int{out[i * 4 + c]} << ", reference "
             << steps << " steps";
        return what.str();
      }
    }
  }
  return {};
}
