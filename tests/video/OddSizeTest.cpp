// A 161x97 clip into encoders that differ on odd sides in 4:2:0: whatever
// ffmpeg itself encodes at that size ffgl-host encodes too, at that size;
// what ffmpeg refuses ffgl-host refuses before writing anything, in one line
// naming what would work.
#include <gtest/gtest.h>

#include <string>

#include "HostRun.h"
#include "MediaTools.h"

namespace {

struct OddSizeCase {
  // The name is used both for ffmpeg's -c:v and for ffgl-host's --codec, and the output's
  // extension picks the container.
  const char* encoder;
  const char* output;
};

const OddSizeCase oddSizeCases[] = {
    {"libx264", "out.mp4"}, {"libx265", "out.mp4"}, {"libvpx-vp9", "out.webm"},
    {"libvpx", "out.webm"}, {"mpeg4", "out.mp4"},   {"libtheora", "out.mkv"},
};

class OddSize : public testing::TestWithParam<OddSizeCase> {};

TEST_P(OddSize, EncodedWhereTheEncoderTakesItElseNamesWhatWould) {
  const OddSizeCase& c = GetParam();
  const ScratchDir dir;
  const std::string input = dir / "in.mkv";
  const std::string output = dir / c.output;
  // ffv1 is lossless and takes odd sizes, so the input really is 161x97.
  RunFfmpeg("-f lavfi -i testsrc=size=161x97:rate=25:duration=0.2 -c:v ffv1 " + Quote(input));
  const std::string options = std::string(" -c:v ") + c.encoder +
                              " -pix_fmt yuv420p -deadline realtime -cpu-used 8 -f null -";
  // ffmpeg encodes to the null muxer without writing a file, and its exit status alone decides
  // which branch ffgl-host must match.
  const bool ffmpegTakesIt =
      RunShell(Quote(FFMPEG) + " -nostdin -v error -i " + Quote(input) + options).exitCode == 0;

  const HostResult result = RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(input) +
                                    " --codec " + c.encoder + " -o " + Quote(output));
  if (ffmpegTakesIt) {
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The size must stay 161x97 exactly, not be rounded to even sides.
    EXPECT_EQ(Probe("-show_entries stream=width,height -of csv=p=0", output), "161,97\n");
    return;
  }
  EXPECT_NE(result.exitCode, 0);
  // The refusal must be the last line of stderr and must contain the encoder name, the size and
  // yuv420p.
  const std::string line = result.ErrLines().empty() ? "" : result.ErrLines().back();
  EXPECT_NE(line.find("ffgl-host render: the " + std::string(c.encoder) +
                      " encoder refuses 161x97 in yuv420p"),
            std::string::npos)
      << result.err;
  for (const char* remedy : {"--size 160x96", "--codec ffv1", ".png"}) {
    EXPECT_NE(line.find(remedy), std::string::npos) << remedy << " not in: " << line;
  }
  // Refusing before writing means the scratch directory still holds only the input.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"in.mkv"});
}

INSTANTIATE_TEST_SUITE_P(Encoders, OddSize, testing::ValuesIn(oddSizeCases),
                         [](const auto& info) { return CaseName(info.param.encoder); });

}  // namespace
