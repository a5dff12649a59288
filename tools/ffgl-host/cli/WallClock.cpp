/*
 * Returns elapsed seconds as one double for timing: the raw monotonic clock on Linux, and
 * std::chrono::steady_clock elsewhere.
 */
#include "cli/WallClock.h"

#include <chrono>

#if defined(__linux__)
#include <time.h>
#endif

namespace cli {

double WallSeconds() {
#if defined(__linux__)
  // CLOCK_MONOTONIC_RAW: not the interposed CLOCK_MONOTONIC.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#endif
}

}  // namespace cli
