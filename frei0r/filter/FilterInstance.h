#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/WaveFrame.h"

namespace zentrelfx {

// One frei0r instance: its frame size and the nine parameter values.
class FilterInstance {
 public:
  // Null when the size is 0 or its frames would not fit in memory.
  static FilterInstance* Create(unsigned width, unsigned height) noexcept;

  // Index out of range or a null value: nothing happens.
  void SetParam(int index, const double* value) noexcept;
  void GetParam(int index, double* value) const noexcept;

  // One frame of width * height RGBA8 pixels at `seconds`; `in` may be `out`.
  void Update(double seconds, const std::uint32_t* in, std::uint32_t* out) const noexcept;

 private:
  explicit FilterInstance(std::size_t pixelCount) noexcept;

  std::size_t pixels;
  ParamValues values;
};

}  // namespace zentrelfx
