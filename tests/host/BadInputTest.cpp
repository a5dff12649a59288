/*
 * Runs the host's render command on bad input, one parameterised case per fault. Each case needs a
 * non-zero exit and exactly one standard-error line, prefixed "ffgl-host render: " and containing
 * the case's text. The scratch directory must keep the same entries it had before the run. A
 * separate test puts the host under an address-space limit and expects an oversized frame to be
 * refused with a message rather than the process dying.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "HostRun.h"

namespace {

struct BadInputCase {
  const char* what;
  // Shell words after "render"; {dir} is the scratch directory.
  std::string arguments;
  // Bytes fed to standard input, when the case reads raw frames.
  std::size_t stdinBytes;
  const char* expected;  // part of the one error line
};

// Replaces every "{dir}", five characters, searching again from the start each time. For example,
// "{dir}/out.png" becomes the directory text followed by "/out.png".
std::string Expand(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
    text.replace(at, 5, dir);
  }
  return text;
}

// Quoted, because it is pasted into a shell command line.
const std::string zentrel = Quote(ZENTREL_PLUGIN);

// A raw frame of 8x4 RGBA8 is 128 bytes.
const BadInputCase badInputCases[] = {
    {"unreadable image", zentrel + " -i {dir}/missing.png -o {dir}/out.png", 0,
     "cannot read image"},
    {"corrupt image", zentrel + " -i {dir}/corrupt.png -o {dir}/out.png", 0, "cannot read image"},
    {"raw input shorter than a frame", zentrel + " -i - --size 8x4 -o {dir}/out.raw", 100,
     "raw input has the wrong length"},
    {"empty raw input", zentrel + " -i - --size 8x4 -o {dir}/out.raw", 0, "holds no frame"},
    {"raw input ending inside a later frame", zentrel + " -i - --size 8x4 -o {dir}/out%02d.png",
     128 * 2 + 60, "raw input has the wrong length"},
    {"unknown parameter name", zentrel + " -p NoSuchParam=1 -o {dir}/out.png", 0,
     "unknown parameter 'NoSuchParam'"},
    {"value with letters", zentrel + " -p Speed=abc -o {dir}/out.png", 0, "is not a number"},
    {"value with trailing junk", zentrel + " -p speed=1.2x -o {dir}/out.png", 0, "is not a number"},
    {"empty value", zentrel + " -p 0= -o {dir}/out.png", 0, "is not a number"},
    {"value beyond a float", zentrel + " -p speed=1e308 -o {dir}/out.png", 0,
     "value '1e308' of parameter 'Speed' is beyond a 32-bit float's range"},
    {"negative value beyond a float", zentrel + " -p 0=-3.5e38 -o {dir}/out.png", 0,
     "value '-3.5e38' of parameter 'Speed' is beyond a 32-bit float's range"},
    {"keyframe beyond a float", zentrel + " -p phase=0s:0,1s:1e39 -o {dir}/out.png", 0,
     "'1e39' is beyond a 32-bit float's range"},
    {"file that is no library", "{dir}/corrupt.png -o {dir}/out.png", 0, "cannot load plug-in"},
    {"library without plugMain", Quote(FIXTURE_NO_ENTRY) + " -o {dir}/out.png", 0,
     "has no plugMain"},
    {"plug-in refusing code 18", Quote(FIXTURE_REFUSE_INSTANCE) + " -o {dir}/out.png", 0,
     "refuses to create an instance (code 18)"},
    {"plug-in refusing a frame", Quote(FIXTURE_REFUSE_FRAME) + " -o {dir}/out.png", 0,
     "refuses to render frame 0 (code 17)"},
    {"plug-in refusing a frame of a sequence",
     Quote(FIXTURE_REFUSE_FRAME) + " --frames 3 -o {dir}/out%d.raw", 0,
     "refuses to render frame 0"},
    {"float output as PNG", zentrel + " --float -o {dir}/out.png", 0, "--float"},
    {"several frames into one PNG", zentrel + " --frames 3 -o {dir}/out.png", 0, "names one file"},
    {"raw frames into one PNG", zentrel + " -i - --size 8x4 -o {dir}/out.png", 128 * 2,
     "names one file"},
};

// Makes gtest name a failing case by its what rather than dumping the struct's bytes.
void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.what; }

class BadInputTest : public testing::TestWithParam<BadInputCase> {};

TEST_P(BadInputTest, OneErrorLineNonZeroExitAndNoOutput) {
  const BadInputCase& c = GetParam();
  ScratchDir dir;
  // Written for every case, so it is part of the earlier entries. It serves both as the corrupt
  // image and as the file that is no library.
  WriteFileBytes(dir / "corrupt.png", std::vector<std::uint8_t>(300, 0x5A));
  std::string stdinFile;
  if (c.stdinBytes > 0) {
    stdinFile = dir / "input.raw";
    std::vector<std::uint8_t> raw(c.stdinBytes);
    // Only the length matters to these cases; i * 7 wraps modulo 256 in the cast.
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7);
    WriteFileBytes(stdinFile, raw);
  }
  // Taken after the inputs are written, so only entries the run itself creates or removes make the
  // comparison fail.
  const std::vector<std::string> before = dir.Entries();

  const HostResult result = RunHost("render " + Expand(c.arguments, dir / ""), stdinFile);

  EXPECT_NE(result.exitCode, 0) << c.what;
  const std::vector<std::string> lines = result.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << c.what << ":\n" << result.err;
  // rfind from position 0 answers 0 only when the line starts with the prefix.
  EXPECT_EQ(lines[0].rfind("ffgl-host render: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
  // Neither the output nor a temporary file nor earlier frames are left.
  EXPECT_EQ(dir.Entries(), before) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Render, BadInputTest, testing::ValuesIn(badInputCases),
                         [](const testing::TestParamInfo<BadInputCase>& info) {
                           return CaseName(info.param.what);
                         });

}  // namespace

namespace {

// A size whose frame buffers the process cannot have is refused before they
// are asked for, instead of the process being killed. The address-space
// limit stands in for a small machine; a sanitizer needs more than any such
// limit allows for its own shadow memory.
TEST(RenderMemory, RefusesASizeWhoseBuffersCannotBeHad) {
#if defined(ZENTREL_SANITIZE)
  GTEST_SKIP() << "a sanitizer cannot run under an address-space limit";
#endif
  ScratchDir dir;
  // ulimit -v counts KiB, so 1500000 allows about 1.43 GiB, less than the 2.0 GiB the message
  // names for 8192x8192. The host must notice this before allocating.
  const HostResult result = RunShell("ulimit -v 1500000; " + Quote(FFGL_HOST) + " render " +
                                     zentrel + " --size 8192x8192 -o " + Quote(dir / "out.raw"));
  // Status 1 shows the host refused and exited normally, rather than being killed by the limit.
  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> lines = result.ErrLines();
  ASSERT_EQ(lines.size(), 1u) << result.err;
  EXPECT_NE(lines[0].find("8192x8192 needs 2.0 GiB of frame buffers"), std::string::npos)
      << lines[0];
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
