// Exits with a dlopen'ed library's thread-local block placed 16 bytes past
// a page boundary, where LeakSanitizer used to misread the block's extent
// and crash at exit, and with a heap block that only thread-local storage
// points to, on this thread and on one still blocked at exit (as a GL
// driver's workers are). `leak` also loses a block, which must be reported.
//   thread_local_exit_probe MODULE [leak]
#include <dlfcn.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr std::size_t blockBytes = 32;  // the module's thread-local block
// What the allocator takes for one: the block and its 16-byte chunk header.
constexpr std::uintptr_t chunkBytes = 48;
constexpr std::uintptr_t page = 4096;

void* heldBack[1024];
void* volatile lost = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  void* module = dlopen(argv[1], RTLD_NOW);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 3;
  }
  const auto hold = reinterpret_cast<void* (*)()>(dlsym(module, "HoldInThreadLocal"));
  if (hold == nullptr) return 3;

  // The allocator hands out a size class's chunks in address order: take
  // them until the next one starts 16 bytes past a page boundary, so that
  // glibc's malloc for this thread's block gets that one.
  std::size_t taken = 0;
  while (taken < sizeof heldBack / sizeof heldBack[0]) {
    heldBack[taken] = std::malloc(blockBytes);
    if (reinterpret_cast<std::uintptr_t>(heldBack[taken++]) % page == page - chunkBytes + 16) break;
  }
  const auto block = reinterpret_cast<std::uintptr_t>(hold());
  for (std::size_t i = 0; i < taken; ++i) std::free(heldBack[i]);
  if (block % page != 16) {
    std::fprintf(stderr, "the thread-local block is at %#lx, not 16 bytes into a page\n",
                 static_cast<unsigned long>(block));
    return 2;
  }

  std::mutex mutex;
  std::condition_variable started;
  bool running = false;
  std::thread worker([&] {
    hold();
    {
      std::lock_guard<std::mutex> lock(mutex);
      running = true;
    }
    started.notify_one();
    for (;;) pause();
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    started.wait(lock, [&] { return running; });
  }
  worker.detach();

  if (argc > 2 && std::strcmp(argv[2], "leak") == 0) {
    lost = std::malloc(77);
    lost = nullptr;
  }
  return 0;
}
