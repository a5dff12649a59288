#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/WaveFrame.h"
#include "threads/WorkerPool.h"

namespace zentrelfx {

// One RGBA8 frame through the kernel, planned once and then split into parts
// for `pool`'s workers and the calling thread. It stays on the calling thread
// when it is small, when the pool is null or has no workers, and while other
// threads compute as many frames at once as the pool has workers. The same
// bytes as WaveRgba8 on the whole frame; nothing is allocated.
void WaveRgba8Split(WorkerPool* pool, const WaveFrame& frame, const std::uint8_t* in,
                    std::uint8_t* out, std::size_t pixels) noexcept;

// Below this many pixels a frame is not split: waking a worker would cost
// more than it saves.
constexpr std::size_t smallestSplitFrame = 65536;
// The pixels of a part: 64 kB, tens of microseconds of work; a whole number
// of 64 pixels, which fills the vectors of every instruction set.
constexpr std::size_t splitPart = 16384;

}  // namespace zentrelfx
