// A library with dynamic thread-local storage, as a dlopen'ed GL driver or
// plug-in has: 32 bytes a thread, allocated by glibc on a thread's first use.
#include <cstdlib>

namespace {

struct Slots {
  void* held;
  char bytes[24];
};
thread_local Slots slots;

}  // namespace

// The calling thread's block, which becomes the only holder of a heap block.
extern "C" __attribute__((visibility("default"))) void* HoldInThreadLocal() {
  slots.held = std::malloc(1000);
  return &slots;
}
