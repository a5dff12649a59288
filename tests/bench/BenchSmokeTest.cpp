#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "image/ImageCodec.h"

namespace {

struct HostOutput {
  int exitCode = -1;
  std::string out;
};

HostOutput RunHost(const std::string& arguments) {
  // Its stderr goes to the test log, so that a failed run shows its reason.
  const std::string command = std::string("'") + FFGL_HOST + "' " + arguments;
  HostOutput run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string plugin = std::string("'") + ZENTREL_PLUGIN + "'";

class ScratchFile {
 public:
  explicit ScratchFile(const std::string& name)
      : path(std::filesystem::temp_directory_path() /
             ("zentrel-bench-" + std::to_string(getpid()) + "-" + name)) {}
  ~ScratchFile() { std::filesystem::remove(path); }
  std::string Path() const { return path.string(); }

 private:
  std::filesystem::path path;
};

// 32-bit code on a kernel that hands it to qemu (see enable-i386-exec.sh).
bool RunsUnderQemu() {
#if defined(__i386__)
  return std::filesystem::exists("/proc/sys/fs/binfmt_misc/zentrel-i386");
#else
  return false;
#endif
}

TEST(BenchCommand, TimesEachSizeAndCountsNoAllocation) {
  if (RunsUnderQemu()) {
    // A second, smaller size crashes inside llvmpipe's compiled shader code
    // on a driver thread there; the same run is clean natively and under
    // valgrind on x86-64.
    GTEST_SKIP() << "bench over several sizes crashes in llvmpipe under qemu-i386";
  }
  const HostOutput run = RunHost("bench " + plugin + " --size 64x64 --size 32x16 --frames 3");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // One result row per size, in the order asked for; the plug-in allocates
  // nothing per frame.
  const std::size_t first = run.out.find("\n64x64 ");
  const std::size_t second = run.out.find("\n32x16 ");
  ASSERT_NE(first, std::string::npos) << run.out;
  ASSERT_NE(second, std::string::npos) << run.out;
  EXPECT_LT(first, second);
  const std::string row = run.out.substr(first + 1, run.out.find('\n', first + 1) - first - 1);
  if (run.out.find("allocations: not counted") == std::string::npos) {
    EXPECT_EQ(row.substr(row.find_last_of(' ') + 1), "0.000") << row;
  }
}

TEST(SheetCommand, WritesOneRowPerParameterAndOneColumnPerValue) {
  const ScratchFile sheet("sheet.png");
  const HostOutput run =
      RunHost("sheet " + plugin + " --columns 3 --thumb 40x20 -o '" + sheet.Path() + "'");
  ASSERT_EQ(run.exitCode, 0);
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  std::string error;
  ASSERT_TRUE(DecodeImageFile(sheet.Path(), pixels, width, height, error)) << error;
  // Three thumbnails across beside a label column; nine rows of thumbnails
  // with a value line under each, below a title line.
  EXPECT_GE(width, 3 * 40 + 60);
  EXPECT_LE(width, 3 * 40 + 250);
  EXPECT_GE(height, 9 * (20 + 8) + 8);
  EXPECT_LE(height, 9 * (20 + 20) + 40);
}

TEST(BenchAndSheet, RefuseBadArgumentsWithoutOutput) {
  const ScratchFile sheet("refused.png");
  const std::string out = "'" + sheet.Path() + "'";
  const std::vector<std::string> cases = {
      "bench " + plugin + " --size 0x64",
      "bench " + plugin + " --size 64",
      "bench " + plugin + " --frames 0",
      "bench",
      "bench /nonexistent/plugin.so --size 8x8 --frames 1",
      "sheet " + plugin,
      "sheet " + plugin + " --columns 1 -o " + out,
      "sheet " + plugin + " --thumb 4x4 -o " + out,
      "sheet /nonexistent/plugin.so -o " + out,
  };
  for (const std::string& arguments : cases) {
    EXPECT_NE(RunHost(arguments).exitCode, 0) << arguments;
    EXPECT_FALSE(std::filesystem::exists(sheet.Path())) << arguments;
  }
}

}  // namespace
