#include "FilterInstance.h"

#include <cmath>
#include <limits>
#include <new>

#include "kernel/ColourWaveKernel.h"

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

FilterInstance::FilterInstance(std::size_t pixelCount) noexcept
    : pixels(pixelCount), values(DefaultParamValues()) {}

FilterInstance* FilterInstance::Create(unsigned width, unsigned height) noexcept {
  if (width == 0 || height == 0) return nullptr;
  constexpr std::size_t maxPixels = std::numeric_limits<std::size_t>::max() / 4;
  if (static_cast<std::size_t>(height) > maxPixels / width) return nullptr;
  return new (std::nothrow) FilterInstance(static_cast<std::size_t>(width) * height);
}

void FilterInstance::SetParam(int index, const double* value) noexcept {
  if (value == nullptr || !ValidIndex(index)) return;
  values[static_cast<std::size_t>(index)] = NarrowToFloat(*value);
}

void FilterInstance::GetParam(int index, double* value) const noexcept {
  if (value == nullptr || !ValidIndex(index)) return;
  *value = values[static_cast<std::size_t>(index)];
}

void FilterInstance::Update(double seconds, const std::uint32_t* in,
                            std::uint32_t* out) const noexcept {
  if (in == nullptr || out == nullptr) return;
  const WaveFrame frame = PrepareWaveFrame(values, seconds);
  // One thread: on this project's 2-core machine a second one on half of
  // each frame did not pay (zentrelfx_bench, docs/performance.md).
  WaveRgba8(frame, reinterpret_cast<const std::uint8_t*>(in), reinterpret_cast<std::uint8_t*>(out),
            pixels);
}

}  // namespace zentrelfx
