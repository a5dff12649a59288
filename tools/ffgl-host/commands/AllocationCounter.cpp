/*
 * On Linux builds without FFGL_HOST_NO_ALLOCATION_HOOKS, defines malloc, calloc, realloc and the
 * throwing and nothrow operator new. Each forwards to glibc's __libc_ entry points after Note
 * checks the caller's return address. WatchObjectOf fills up to eight address ranges with the
 * executable loaded segments of one shared object, Arm switches counting on and off, and Count
 * reads the running total. A caller therefore watches first, then arms around the calls it
 * measures. LiveHeapBytes and TakeHeapBlocks read heap state per platform and answer -1 or false
 * where it cannot be read.
 */
#include "commands/AllocationCounter.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <string_view>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define FFGL_HOST_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FFGL_HOST_SANITIZER_HEAP 1
#endif
#endif
#if defined(FFGL_HOST_SANITIZER_HEAP)
// The sanitizer runtime's own count; glibc's mallinfo knows nothing of it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Up to eight half-open [begin, end) code ranges; only the first watchedCount entries are valid.
std::uintptr_t watchedBegin[8];
std::uintptr_t watchedEnd[8];
int watchedCount = 0;
bool armed = false;
// A running total across all armed periods that is never reset here, so a caller measures a span
// as Count() after minus Count() before.
std::uint64_t counted = 0;

inline void Note(const void* caller) {
  // Checked first, so an unarmed allocation costs one branch; the scan below is linear over at
  // most eight ranges.
  if (!armed) return;
  const auto address = reinterpret_cast<std::uintptr_t>(caller);
  for (int i = 0; i < watchedCount; ++i) {
    if (address >= watchedBegin[i] && address < watchedEnd[i]) {
      ++counted;
      return;
    }
  }
}

#if defined(__linux__)
struct Search {
  const char* name;
};

int CollectSegments(dl_phdr_info* info, std::size_t, void* data) {
  const auto* search = static_cast<Search*>(data);
  // Returning 0 moves dl_iterate_phdr on to the next object; the match is the exact path string
  // that dladdr reported.
  if (info->dlpi_name == nullptr || std::string_view(info->dlpi_name) != search->name) return 0;
  for (int i = 0; i < info->dlpi_phnum && watchedCount < 8; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    // Only loaded, executable segments hold code that a return address can point into.
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    // dlpi_addr is the load bias; adding it to p_vaddr turns the segment's link-time address into
    // its runtime address.
    watchedBegin[watchedCount] = info->dlpi_addr + segment.p_vaddr;
    watchedEnd[watchedCount] = info->dlpi_addr + segment.p_vaddr + segment.p_memsz;
    ++watchedCount;
  }
  // A nonzero return stops the iteration at the first object with that name.
  return 1;
}
#endif

}  // namespace

#if defined(__linux__) && !defined(FFGL_HOST_NO_ALLOCATION_HOOKS)

extern "C" {
// glibc's own allocator entry points; calling these instead of malloc keeps the definitions below
// from calling themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

// Default visibility exports this definition, so the dynamic linker binds a plug-in's malloc calls
// to it rather than to glibc's.
__attribute__((visibility("default"))) void* malloc(std::size_t size) {
  Note(__builtin_return_address(0));
  return __libc_malloc(size);
}
__attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) {
  Note(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
__attribute__((visibility("default"))) void* realloc(void* pointer, std::size_t size) {
  Note(__builtin_return_address(0));
  return __libc_realloc(pointer, size);
}
}

namespace {
void* NewOrThrow(std::size_t size, const void* caller) {
  Note(caller);
  // A zero-byte request becomes one byte, so operator new still returns a distinct non-null
  // pointer as the language requires.
  void* memory = __libc_malloc(size == 0 ? 1 : size);
  // The throwing forms report failure as std::bad_alloc; the nothrow forms below return null
  // instead.
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
}  // namespace

// The return address is taken in operator new itself, so Note sees the caller's call site rather
// than a site inside NewOrThrow.
void* operator new(std::size_t size) { return NewOrThrow(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return NewOrThrow(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Note(__builtin_return_address(0));
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  Note(__builtin_return_address(0));
  return __libc_malloc(size == 0 ? 1 : size);
}

bool allocations::Available() { return true; }
const char* allocations::WhyUnavailable() { return ""; }

#else

bool allocations::Available() { return false; }
const char* allocations::WhyUnavailable() {
#if defined(_WIN32)
  // A DLL binds malloc to its C runtime by import, never to the executable.
  return "a Windows plug-in's allocations cannot be routed through the validator";
#else
  return "a sanitizer build brings its own malloc";
#endif
}

#endif

void allocations::WatchObjectOf(const void* symbol) {
  // Resetting first means a failed lookup leaves nothing watched, and a later call replaces the
  // earlier ranges instead of adding to them.
  watchedCount = 0;
#if defined(__linux__)
  Dl_info info{};
  // dladdr returns 0 when the address lies in no loaded object, and nothing is then watched.
  if (dladdr(symbol, &info) == 0 || info.dli_fname == nullptr) return;
  Search search{info.dli_fname};
  dl_iterate_phdr(CollectSegments, &search);
#else
  (void)symbol;
#endif
}

void allocations::Arm(bool on) { armed = on; }

std::uint64_t allocations::Count() { return counted; }

long long allocations::LiveHeapBytes() {
#if defined(FFGL_HOST_SANITIZER_HEAP)
  return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  // uordblks is the total of allocated bytes in glibc's arenas; mallinfo2 reports it as size_t and
  // exists from glibc 2.33 on.
  return static_cast<long long>(mallinfo2().uordblks);
#elif defined(_WIN32)
  // The C runtimes allocate from Win32 heaps: sum the busy blocks of all.
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  // A count above 64 means the handles did not fit the buffer, and a partial sum would be wrong,
  // so the answer is -1.
  if (count == 0 || count > 64) return -1;
  long long busy = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (!HeapLock(heaps[i])) return -1;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      // Only busy entries count; cbData is the size of the block's data.
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) busy += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return busy;
#else
  return -1;
#endif
}

bool allocations::TakeHeapBlocks(std::vector<HeapBlock>& blocks) {
  blocks.clear();
#if defined(_WIN32)
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  if (count == 0 || count > 64) return false;
  bool complete = true;
  for (DWORD i = 0; i < count && complete; ++i) {
    if (!HeapLock(heaps[i])) return false;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) == 0) continue;
      // A push_back beyond capacity would allocate on a heap that is being walked, so the walk
      // stops and the list is reported as incomplete.
      if (blocks.size() == blocks.capacity()) {
        complete = false;
        break;
      }
      blocks.push_back({reinterpret_cast<std::uintptr_t>(entry.lpData), entry.cbData});
    }
    HeapUnlock(heaps[i]);
  }
  std::sort(blocks.begin(), blocks.end(),
            [](const HeapBlock& a, const HeapBlock& b) { return a.address < b.address; });
  return complete;
#else
  return false;
#endif
}
