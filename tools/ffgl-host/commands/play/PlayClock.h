#pragma once

#include <cstdint>

#include "hosting/FrameClock.h"

// The plug-in's clock. Scripted: fixed exactly as `render --fps` fixes it,
// frame k at k / fps seconds after set-up. Live: the wall clock less the
// time spent paused, so that pausing holds the picture and the effect
// resumes where it stopped; a step moves it by one display refresh. Both
// reach the plug-in through hostclock, which is what lets a pause hold a
// plug-in that reads the monotonic clock itself.
class PlayClock {
 public:
  PlayClock(double fixedFps, double refreshRate)
      : fps(fixedFps), refresh(refreshRate), fixedClock(fixedFps > 0 ? fixedFps : 30.0, false) {}
  ~PlayClock();
  PlayClock(const PlayClock&) = delete;
  PlayClock& operator=(const PlayClock&) = delete;

  bool Fixed() const { return fps > 0.0; }

  // Before the instance is made: the clock back to zero.
  void Reset();

  // Before each frame: sets the time the plug-in reads for it.
  void BeforeFrame(bool paused);

  // After a frame shown while running, or for a step.
  void Advance();

  double Seconds() const { return position; }

 private:
  static constexpr std::int64_t liveStartNanoseconds = 1000LL * 1000000000LL;
  double fps;
  double refresh;
  FrameClock fixedClock;
  long tick = 0;
  double position = 0.0;
  double lastWall = 0.0;
};
