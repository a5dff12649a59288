#include "HostTime.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zentrelfx {
namespace {

constexpr double defaultFramesPerSecond = 25.0;  // ffmpeg's own default rate

// ffmpeg's missing timestamp is the most negative 64-bit integer, times the
// time base, times 1000: below -9e12 for any time base down to a nanosecond.
// A real clip's time is never 3 years before its start.
bool UsableMilliseconds(double time) { return std::isfinite(time) && time > -1e11; }

}  // namespace

HostTime::Unit HostTime::UnitOfCaller(const void* caller) noexcept {
  Dl_info info{};
  if (caller == nullptr || dladdr(caller, &info) == 0 || info.dli_fname == nullptr) {
    return Unit::Seconds;
  }
  const char* slash = std::strrchr(info.dli_fname, '/');
  const char* name = slash != nullptr ? slash + 1 : info.dli_fname;
  return std::strncmp(name, "libavfilter.so", 14) == 0 ? Unit::FfmpegMilliseconds : Unit::Seconds;
}

double ParseFramesPerSecond(const char* text) noexcept {
  if (text == nullptr || *text == '\0') return 0.0;
  char* end = nullptr;
  double rate = std::strtod(text, &end);
  if (end == text) return 0.0;
  if (*end == '/') {
    const char* denominatorText = end + 1;
    const double denominator = std::strtod(denominatorText, &end);
    if (end == denominatorText || !(denominator > 0.0)) return 0.0;
    rate /= denominator;
  }
  if (*end != '\0' || !std::isfinite(rate) || !(rate > 0.0)) return 0.0;
  return rate;
}

HostTime::HostTime(Unit u, const char* framesPerSecondSetting) noexcept
    : unit(u), framesPerSecond(ParseFramesPerSecond(framesPerSecondSetting)) {
  if (framesPerSecond == 0.0) {
    if (framesPerSecondSetting != nullptr) {
      rateProblem = "ZENTRELFX_FPS is not a frame rate such as 30 or 30000/1001";
    }
    framesPerSecond = defaultFramesPerSecond;
  }
}

double HostTime::Seconds(double time) noexcept {
  if (unit == Unit::Seconds) return time;
  std::lock_guard<std::mutex> lock(mutex);
  if (UsableMilliseconds(time)) {
    lastTime = time / 1000.0;
    framesSince = 0;
  } else {
    if (!warned) {
      warned = true;
      if (rateProblem != nullptr) std::fprintf(stderr, "zentrelfx: %s\n", rateProblem);
      std::fprintf(stderr,
                   "zentrelfx: ffmpeg passes no time with these frames (it drops it when it "
                   "copies them, at widths that are not a multiple of 64 such as 720 or 854); the "
                   "wave counts frames at %g per second: set ZENTRELFX_FPS to the clip's frame "
                   "rate, or scale to a width that is a multiple of 64\n",
                   framesPerSecond);
    }
    // The first frame is at 0; each later one a frame after the last time.
    if (started) ++framesSince;
  }
  started = true;
  return lastTime + static_cast<double>(framesSince) / framesPerSecond;
}

}  // namespace zentrelfx
