#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/WaveFrame.h"
#include "threads/WorkerPool.h"

namespace zentrelfx {

// One RGBA8 frame through the kernel, planned once and then split into parts
// for `pool`'s workers and the calling thread; a small frame, a null pool or
// one without workers stays on the calling thread. The same bytes as
// WaveRgba8 on the whole frame; nothing is allocated.
void WaveRgba8Split(WorkerPool* pool, const WaveFrame& frame, const std::uint8_t* in,
                    std::uint8_t* out, std::size_t pixels) noexcept;

// Below this many pixels a frame is not split: waking a worker would cost
// more than it saves.
constexpr std::size_t smallestSplitFrame = 65536;

}  // namespace zentrelfx
