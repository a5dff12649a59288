// No frame allocates: the filter's per-frame work (its plan, the split over
// the worker pool, the ffmpeg clock) lives on the stack and in the instance.
// This program counts every heap allocation of the process by standing in
// for malloc and its kin (glibc's own functions do the work), so it is built
// without the sanitizers, which have theirs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <vector>

#include "Frei0rLibrary.h"
#include "Pictures.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
void Count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1);
}
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  Count();
  return __libc_realloc(pointer, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) {
  Count();
  void* pointer = __libc_memalign(alignment, size);
  if (pointer == nullptr) return 12;  // ENOMEM
  *result = pointer;
  return 0;
}
}

namespace {

TEST(Allocation, NoFrameAllocatesWhetherSplitOrNot) {
  Frei0rLibrary library(ZENTRELFX_PATH);
  ASSERT_TRUE(library.Error().empty()) << library.Error();
  library.init();
  // One frame large enough to go over the worker pool, one that stays on the
  // caller's thread.
  const struct { unsigned width, height; } sizes[] = {{512, 256}, {64, 32}};
  for (const auto& size : sizes) {
    f0r_instance_t instance = library.construct(size.width, size.height);
    ASSERT_NE(instance, nullptr);
    const Picture in = MakePattern(static_cast<int>(size.width), static_cast<int>(size.height), 5);
    std::vector<std::uint8_t> out(in.rgba.size());
    const auto update = [&](double seconds) {
      library.update(instance, seconds, reinterpret_cast<const std::uint32_t*>(in.rgba.data()),
                     reinterpret_cast<std::uint32_t*>(out.data()));
    };
    update(0.0);  // the first large frame starts the pool, once for the process
    allocations = 0;
    counting = true;
    for (int frame = 1; frame <= 12; ++frame) {
      // The tables, the mask, and a re-saturation, in turn.
      double threshold = frame % 3 == 1 ? 0.0 : 0.4;
      double saturation = frame % 3 == 2 ? 0.5 : 0.8;
      library.setParamValue(instance, &threshold, 7);
      library.setParamValue(instance, &saturation, 3);
      update(frame / 25.0);
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << size.width << "x" << size.height;
    library.destruct(instance);
  }
  library.deinit();
}

}  // namespace
