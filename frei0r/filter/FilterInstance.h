#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "HostTime.h"
#include "kernel/WaveFrame.h"

namespace zentrelfx {

// One frei0r instance: its frame size, the nine parameter values and the
// host's clock. MLT's slice threads call Update on one instance at once, one
// band each, so Update reads the values without locking (each is an atomic
// float) and keeps no state of its own but the ffmpeg clock's.
class FilterInstance {
 public:
  // Null when the size is 0 or its frames would not fit in memory.
  static FilterInstance* Create(unsigned width, unsigned height, HostTime::Unit timeUnit) noexcept;

  // Index out of range or a null value: nothing happens.
  void SetParam(int index, const double* value) noexcept;
  void GetParam(int index, double* value) const noexcept;

  // One frame of width * height RGBA8 pixels at the host's `time`; `in`
  // may be `out`.
  void Update(double time, const std::uint32_t* in, std::uint32_t* out) noexcept;

 private:
  FilterInstance(std::size_t pixelCount, HostTime::Unit timeUnit) noexcept;

  std::size_t pixels;
  std::array<std::atomic<float>, colourwave::paramCount> values;
  HostTime clock;
};

}  // namespace zentrelfx
