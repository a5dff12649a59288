#include "FrameSplitter.h"

#include <algorithm>

#include "kernel/ColourWaveKernel.h"

namespace zentrelfx {
namespace {

struct Split {
  const Rgba8Plan* plan;
  const std::uint8_t* in;
  std::uint8_t* out;
  std::size_t pixels;
  std::size_t partPixels;
};

void WavePart(void* context, std::size_t part) {
  const Split& split = *static_cast<const Split*>(context);
  const std::size_t begin = part * split.partPixels;
  const std::size_t count = std::min(split.partPixels, split.pixels - begin);
  WaveRgba8(*split.plan, split.in + 4 * begin, split.out + 4 * begin, count);
}

}  // namespace

void WaveRgba8Split(WorkerPool* pool, const WaveFrame& frame, const std::uint8_t* in,
                    std::uint8_t* out, std::size_t pixels) noexcept {
  Rgba8Plan plan;
  PlanRgba8(frame, plan);
  const unsigned threads = pool != nullptr ? pool->Workers() + 1 : 1;
  if (threads == 1 || pixels < smallestSplitFrame) {
    WaveRgba8(plan, in, out, pixels);
    return;
  }
  // Four parts a thread, so that a thread the system holds back leaves its
  // share to the others; each a whole number of 64 pixels, which fills the
  // vectors of every instruction set.
  const std::size_t parts = 4 * static_cast<std::size_t>(threads);
  const std::size_t partPixels = (pixels / parts + 63) / 64 * 64;
  Split split{&plan, in, out, pixels, partPixels};
  pool->Run((pixels + partPixels - 1) / partPixels, WavePart, &split);
}

}  // namespace zentrelfx
