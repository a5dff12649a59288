/*
 * Estimates how much memory this process can still obtain and turns an oversized request into a
 * one-line refusal. On Windows the estimate is the lower of available physical and virtual memory;
 * elsewhere it starts from the kernel's MemAvailable figure and is narrowed by the 32-bit address
 * space and any RLIMIT_AS limit, with 0 standing for unknown throughout.
 */
#include "hosting/MemoryCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

std::string GiB(std::uint64_t bytes) {
  char text[32];
  // 1u << 30 is one GiB, so 1610612736 bytes prints as "1.5 GiB".
  std::snprintf(text, sizeof text, "%.1f GiB", static_cast<double>(bytes) / (1u << 30));
  return text;
}

#if !defined(_WIN32)
// MemAvailable from /proc/meminfo (Linux); 0 elsewhere.
std::uint64_t MemAvailable() {
  std::FILE* file = std::fopen("/proc/meminfo", "r");
  if (file == nullptr) return 0;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, file) != nullptr) {
    // Other lines fail the match at their label and leave kib untouched; if no line matches, kib
    // stays 0 and the result is 0.
    if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) break;
  }
  std::fclose(file);
  return static_cast<std::uint64_t>(kib) * 1024;
}

// The address space this process already uses; 0 when unknown.
std::uint64_t AddressSpaceInUse() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  unsigned long long pages = 0;
  // The first field of statm is the total program size in pages, scaled to bytes by the page size
  // below.
  const bool read = std::fscanf(file, "%llu", &pages) == 1;
  std::fclose(file);
  return read
             ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE))
             : 0;
}
#endif

}  // namespace

std::uint64_t AvailableMemory() {
#if defined(_WIN32)
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  // A 32-bit process runs out of address space long before memory.
  return std::min<std::uint64_t>(status.ullAvailPhys, status.ullAvailVirtual);
#else
  std::uint64_t available = MemAvailable();
  if (sizeof(void*) == 4) {
    // A 32-bit process has at most 4 GiB of address space, some of it taken.
    const std::uint64_t space = (std::uint64_t{1} << 32) - AddressSpaceInUse();
    available = available == 0 ? space : std::min(available, space);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    const auto total = static_cast<std::uint64_t>(limit.rlim_cur);
    const std::uint64_t used = AddressSpaceInUse();
    // When usage already reaches the limit, cap is 1 rather than 0, so it still counts as known
    // and refuses any real request.
    const std::uint64_t cap = total > used ? total - used : 1;
    available = available == 0 ? cap : std::min(available, cap);
  }
  return available;
#endif
}

bool CheckMemoryFor(const std::string& what, std::uint64_t bytes, std::string& error) {
  const std::uint64_t available = AvailableMemory();
  if (available == 0 || bytes <= available) return true;
  error = what + " needs " + GiB(bytes) + " of frame buffers, more than the " + GiB(available) +
          " this process can have";
  return false;
}
