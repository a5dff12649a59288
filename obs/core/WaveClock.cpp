#include "WaveClock.h"

#include <cmath>

#include <colourwave/Mappings.h>

namespace zentrel_obs {

namespace {
// One turn as the nearest float; fmod by it is exact, so wrapping adds no
// error of its own beyond this constant's 2e-7 rad.
constexpr float turn = 6.28318530717958647692f;
// Beyond this the speed factor's bracket would not fit a float (its cube
// overflows far below it anyway).
constexpr float largestSpeed = 1e37f;
}  // namespace

void WaveClock::Advance(float speed, float seconds) noexcept {
  if (!(std::fabs(speed) <= largestSpeed)) return;
  const float step = colourwave::SpeedFactor(speed) * seconds;
  const float next = phase + step;
  if (!std::isfinite(next)) return;
  phase = std::fmod(next, turn);
}

}  // namespace zentrel_obs
