/*
 * Keeps the plug-in's play time. With a fixed rate, frame tick sits at tick / fps seconds;
 * otherwise unpaused wall time accumulates, and hostclock is pinned to a start offset plus that
 * position in nanoseconds.
 */
#include "commands/play/PlayClock.h"

#include <cmath>

#include "cli/WallClock.h"
#include "hostclock/HostClock.h"

PlayClock::~PlayClock() { hostclock::UseReal(); }

void PlayClock::Reset() {
  tick = 0;
  position = 0.0;
  lastWall = cli::WallSeconds();
  if (Fixed()) {
    fixedClock.BeforeSetup();
  } else {
    hostclock::SetFixed(liveStartNanoseconds);
  }
}

void PlayClock::BeforeFrame(bool paused) {
  const double now = cli::WallSeconds();
  if (Fixed()) {
    fixedClock.BeforeFrame(tick);
    position = static_cast<double>(tick) / fps;
  } else {
    if (!paused) position += now - lastWall;
    hostclock::SetFixed(liveStartNanoseconds + std::llround(position * 1e9));
  }
  lastWall = now;
}

void PlayClock::Advance() {
  if (Fixed()) {
    ++tick;
  } else {
    // A live step moves time by one refresh period, e.g. 1/60 s at 60 Hz.
    position += 1.0 / refresh;
  }
}
