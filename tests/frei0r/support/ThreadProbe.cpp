// Loads the filter as a host does and renders frames large enough to be
// split, printing the process's thread count before the first frame, after
// it and after the last: "before first last". For the tests of
// ZENTRELFX_THREADS, which the filter reads once per process.
#include <dirent.h>

#include <cstdio>
#include <vector>

#include "Frei0rLibrary.h"

namespace {

int ThreadCount() {
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  int count = 0;
  while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
  closedir(tasks);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: frei0r_thread_probe zentrelfx.so\n");
    return 2;
  }
  Frei0rLibrary library(argv[1]);
  if (!library.Error().empty()) {
    std::fprintf(stderr, "frei0r_thread_probe: %s\n", library.Error().c_str());
    return 1;
  }
  library.init();
  constexpr unsigned width = 512, height = 256;
  f0r_instance_t instance = library.construct(width, height);
  if (instance == nullptr) return 1;
  std::vector<std::uint32_t> in(width * height, 0x80402010u), out(in.size());
  const int before = ThreadCount();
  library.update(instance, 0.0, in.data(), out.data());
  const int first = ThreadCount();
  for (int frame = 1; frame < 20; ++frame)
    library.update(instance, frame / 25.0, in.data(), out.data());
  std::printf("%d %d %d\n", before, first, ThreadCount());
  library.destruct(instance);
  library.deinit();
  return 0;
}
