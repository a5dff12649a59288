#pragma once

#include <mutex>

namespace zentrelfx {

// The time a host passes with each frame, as seconds of the wave.
//
// frei0r asks for seconds, and MLT and GStreamer pass them. ffmpeg's frei0r
// filter (libavfilter's vf_frei0r, in every release so far) passes
// milliseconds, and for frames it copies first (those whose rows are padded
// otherwise than its output's: decoded video at widths that are not a
// multiple of 64 pixels, raw RGBA at widths that are not a multiple of 16) a
// huge negative number made of a missing timestamp. There the clock counts
// frames instead, at ZENTRELFX_FPS per second (25 unless set), going on from
// the last time it had, and says so once on stderr.
class HostTime {
 public:
  enum class Unit { Seconds, FfmpegMilliseconds };

  // The unit of the host whose code is at `caller`, the return address of
  // an entry point it called.
  static Unit UnitOfCaller(const void* caller) noexcept;

  // `framesPerSecondSetting`: the text of ZENTRELFX_FPS, null when unset.
  HostTime(Unit unit, const char* framesPerSecondSetting) noexcept;

  // The wave's seconds for a frame the host passes `time` with. Safe to
  // call from several threads at once.
  double Seconds(double time) noexcept;

  // The frame rate counted at when a frame comes without a time.
  double FramesPerSecond() const { return framesPerSecond; }

 private:
  Unit unit;
  double framesPerSecond;
  const char* rateProblem = nullptr;
  std::mutex mutex;  // the counting state below, for ffmpeg only
  bool started = false;
  bool warned = false;
  double lastTime = 0.0;          // seconds of the last frame that came with a time
  unsigned long framesSince = 0;  // frames since then
};

// ZENTRELFX_FPS's text as a frame rate: a positive number ("29.97") or a
// fraction of two ("30000/1001"); 0 when it is neither.
double ParseFramesPerSecond(const char* text) noexcept;

}  // namespace zentrelfx
