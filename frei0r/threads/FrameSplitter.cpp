#include "FrameSplitter.h"

#include <algorithm>
#include <atomic>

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

// Frames being computed in this process right now, split or not.
std::atomic<unsigned> framesAtOnce{0};

struct Computing {
  Computing() : count(framesAtOnce.fetch_add(1, std::memory_order_relaxed) + 1) {}
  ~Computing() { framesAtOnce.fetch_sub(1, std::memory_order_relaxed); }
  Computing(const Computing&) = delete;
  Computing& operator=(const Computing&) = delete;
  const unsigned count;  // this one included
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
  const Computing computing;
  Rgba8Plan plan;
  PlanRgba8(frame, plan);
  // A host that already computes as many frames (or MLT slices) at once as
  // there are workers and itself keeps every core busy: splitting would
  // only add waiting.
  const unsigned threads = pool != nullptr ? pool->Workers() + 1 : 1;
  if (threads == 1 || pixels < smallestSplitFrame || computing.count >= threads) {
    WaveRgba8(plan, in, out, pixels);
    return;
  }
  // Small parts, taken one at a time by whoever is free: a thread the
  // system holds back mid-part keeps the caller waiting for that part only.
  Split split{&plan, in, out, pixels, splitPart};
  pool->Run((pixels + splitPart - 1) / splitPart, WavePart, &split);
}

}  // namespace zentrelfx
