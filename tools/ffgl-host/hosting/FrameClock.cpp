#include "hosting/FrameClock.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "cli/WallClock.h"
#include "hostclock/HostClock.h"

namespace {

// Far enough from 0 that nothing a plug-in computes from it is negative or
// looks like "not started".
constexpr std::int64_t fixedStartNanoseconds = 1000LL * 1000000000LL;

}  // namespace

FrameClock::~FrameClock() { hostclock::UseReal(); }

bool FrameClock::CanFix() { return hostclock::Available(); }

void FrameClock::BeforeSetup() {
  if (realtime) {
    hostclock::UseReal();
  } else {
    hostclock::SetFixed(fixedStartNanoseconds);
  }
}

void FrameClock::BeforeFrame(long index) {
  if (!realtime) {
    // Rounded once from the exact quotient, never accumulated: frame i is
    // i / fps seconds after set-up to the nanosecond whatever came before.
    const long double offset = static_cast<long double>(index) * 1e9L / fps;
    hostclock::SetFixed(fixedStartNanoseconds + static_cast<std::int64_t>(std::llround(offset)));
    return;
  }
  const double now = cli::WallSeconds();
  if (index == 0) start = now;
  const double due = start + static_cast<double>(index) / fps;
  if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
}

void FrameClock::BeforeFrameAt(long index, double seconds) {
  if (!realtime) {
    hostclock::SetFixed(fixedStartNanoseconds +
                        static_cast<std::int64_t>(std::llround(seconds * 1e9)));
    return;
  }
  // Paced by the frames' own times, the first one shown at once.
  const double now = cli::WallSeconds();
  if (index == 0) start = now - seconds;
  const double due = start + seconds;
  if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
}
