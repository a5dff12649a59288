#pragma once

// The wave's running phase, kept as a live FreeFrame GL host keeps the
// plug-in's: every frame adds SpeedFactor(Speed) x that frame's interval, in
// single precision, so that moving Speed carries on from where the wave is.
//
// Unlike the plug-in's sum, the phase is kept within one turn. A float that
// only grows loses the small steps first: after a few minutes at full speed
// a slow Speed would stop the wave altogether, and OBS runs for hours.
namespace zentrel_obs {

class WaveClock {
 public:
  // One frame of `seconds` at `speed` (the parameter's value, not its
  // factor). A step that is not a finite number leaves the phase where it is.
  void Advance(float speed, float seconds) noexcept;

  // Radians, in (-2 pi, 2 pi).
  float Phase() const noexcept { return phase; }

 private:
  float phase = 0.0f;
};

}  // namespace zentrel_obs
