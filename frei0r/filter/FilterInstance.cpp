/*
 * Holds one filter instance's parameter values and turns each host frame into a wave frame. Create
 * checks the size and allocates without throwing, and the constructor seeds every value with its
 * default and builds the clock from ZENTRELFX_FPS. SetParam and GetParam go through relaxed
 * atomics. Update snapshots the values, converts the host's time to seconds, prepares the frame
 * and hands the pixels to WaveRgba8Split, sharing the worker pool only from smallestSplitFrame
 * pixels up.
 */
#include "FilterInstance.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include "threads/FrameSplitter.h"

namespace zentrelfx {
namespace {

bool ValidIndex(int index) {
  return index >= 0 && static_cast<unsigned>(index) < colourwave::paramCount;
}

// The plug-in keeps every value as a float. A double beyond float's range
// becomes an infinity of its sign (a plain cast would be undefined there).
float NarrowToFloat(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  if (value > largest) return std::numeric_limits<float>::infinity();
  if (value < -largest) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace

FilterInstance::FilterInstance(std::size_t pixelCount, HostTime::Unit timeUnit) noexcept
    : pixels(pixelCount), clock(timeUnit, std::getenv("ZENTRELFX_FPS")) {
  const ParamValues defaults = DefaultParamValues();
  for (std::size_t i = 0; i < values.size(); ++i) values[i].store(defaults[i]);
}

FilterInstance* FilterInstance::Create(unsigned width, unsigned height,
                                       HostTime::Unit timeUnit) noexcept {
  if (width == 0 || height == 0) return nullptr;
  // Each pixel is four bytes, so the pixel count may be at most SIZE_MAX / 4.
  constexpr std::size_t maxPixels = std::numeric_limits<std::size_t>::max() / 4;
  // Dividing by width tests the product without computing it, so the check itself cannot overflow.
  if (static_cast<std::size_t>(height) > maxPixels / width) return nullptr;
  return new (std::nothrow) FilterInstance(static_cast<std::size_t>(width) * height, timeUnit);
}

void FilterInstance::SetParam(int index, const double* value) noexcept {
  if (value == nullptr || !ValidIndex(index)) return;
  values[static_cast<std::size_t>(index)].store(NarrowToFloat(*value), std::memory_order_relaxed);
}

void FilterInstance::GetParam(int index, double* value) const noexcept {
  if (value == nullptr || !ValidIndex(index)) return;
  *value = values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

void FilterInstance::Update(double time, const std::uint32_t* in, std::uint32_t* out) noexcept {
  if (in == nullptr || out == nullptr) return;
  ParamValues now;
  // Each value is read once, so every pixel of the frame uses the same values even while SetParam
  // runs.
  for (std::size_t i = 0; i < now.size(); ++i) now[i] = values[i].load(std::memory_order_relaxed);
  const WaveFrame frame = PrepareWaveFrame(now, clock.Seconds(time));
  // The pool starts with the first frame large enough to share.
  WorkerPool* pool = pixels < smallestSplitFrame ? nullptr : &WorkerPool::Shared();
  WaveRgba8Split(pool, frame, reinterpret_cast<const std::uint8_t*>(in),
                 reinterpret_cast<std::uint8_t*>(out), pixels);
}

}  // namespace zentrelfx
