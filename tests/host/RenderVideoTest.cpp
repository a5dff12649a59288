// `ffgl-host render` on video files, judged by the ffmpeg and ffprobe tools:
// clips made with testsrc2 and a sine, through the real plug-in and the
// recording fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "MediaTools.h"
#include "RenderErrorCase.h"
#include "image/ImageCodec.h"

namespace {

const std::string zentrel = Quote(ZENTREL_PLUGIN);
// The shared fast libx264 arguments from MediaTools, used for every clip made in this file.
const std::string& x264 = fastX264;

// Parses one number per non-empty line with atof, so a line that is not a number counts as 0.
std::vector<double> Lines(const std::string& text) {
  std::vector<double> numbers;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) numbers.push_back(std::atof(line.c_str()));
  }
  return numbers;
}

// `name` names the test, and `container` is the extension given to both the input and the output.
struct ClipCase {
  const char* name;
  const char* container;
  std::string makeArguments;  // ffmpeg arguments before the clip's name
};

// Every rate clip is tried as mp4. Two more clips cover a mov container with PCM audio and a mkv
// container with FLAC audio at 30000/1001 fps.
std::vector<ClipCase> ClipCases() {
  std::vector<ClipCase> cases;
  for (const RateClip& clip : RateClips()) cases.push_back({clip.name, "mp4", clip.makeArguments});
  const std::vector<ClipCase> others = {
      {"mov_pcm_audio", "mov", TestSources("25", 1) + x264 + " -c:a pcm_s16le"},
      {"mkv_flac_audio", "mkv", TestSources("30000/1001", 1) + x264 + " -c:a flac"},
  };
  cases.insert(cases.end(), others.begin(), others.end());
  return cases;
}

class RenderVideo : public testing::TestWithParam<ClipCase> {};

// Frame count, rate, every frame's time and the container's duration as
// the input's; the audio packets bit for bit.
TEST_P(RenderVideo, KeepsFramesTimesRateDurationAndAudio) {
  const ClipCase& c = GetParam();
  const ScratchDir dir;
  const std::string input = dir / (std::string("in.") + c.container);
  const std::string output = dir / (std::string("out.") + c.container);
  RunFfmpeg(c.makeArguments + " " + Quote(input));

  const HostResult result =
      RunHost("render " + zentrel + " -p speed=0.9 -i " + Quote(input) + " -o " + Quote(output));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // Two entries are the input and the output; any third entry is a leftover temporary.
  EXPECT_EQ(dir.Entries().size(), 2u) << "a temporary file is left beside the output";

  EXPECT_EQ(VideoStreamFacts(output), VideoStreamFacts(input));
  const std::vector<double> inputFrames = Lines(VideoFrameTimes(input));
  const std::vector<double> outputFrames = Lines(VideoFrameTimes(output));
  ASSERT_EQ(outputFrames.size(), inputFrames.size());
  for (std::size_t i = 0; i < inputFrames.size(); ++i) {
    // ffprobe prints times to the microsecond, hence the 1e-6 tolerance.
    EXPECT_NEAR(outputFrames[i], inputFrames[i], 1e-6) << "frame " << i;
  }
  EXPECT_NEAR(ContainerDuration(output), ContainerDuration(input), 1e-3);
  const std::string audio = AudioDigest(input);
  // A non-empty digest shows that the input carries audio, so the equality below is not between
  // two empty digests.
  ASSERT_NE(audio, "");
  EXPECT_EQ(AudioDigest(output), audio);
}

INSTANTIATE_TEST_SUITE_P(Clips, RenderVideo, testing::ValuesIn(ClipCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The clock the plug-in reads is each frame's own time, gaps and all.
TEST(RenderVideoClock, FollowsEachFrameOfAVariableRate) {
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  // This uses the fourth rate clip. Its uneven frame gaps are what the test is about, so
  // reordering RateClips changes what is checked.
  RunFfmpeg(RateClips()[3].makeArguments + " " + Quote(input));
  const HostResult result =
      RunShell("FIXTURE_RECORD_FILE=" + Quote(dir / "seen.txt") + " " + Quote(FFGL_HOST) +
               " render " + Quote(FIXTURE_RECORD) + " -p Level=0s:0,2s:1 -i " + Quote(input) +
               " -o " + Quote(dir / "out.mp4"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<double> times = Lines(VideoFrameTimes(input));
  std::ifstream seen(dir / "seen.txt");
  std::size_t frame = 0;
  // Each record line is a level and the raw clock. The clock minus 1000 is the time since the
  // start. Input times are counted from the first frame, since a clip need not start at zero.
  // Level rises from 0 at 0 s to 1 at 2 s, so it equals t / 2 while every frame lies within 2 s.
  for (double level = 0, clock = 0; seen >> level >> clock; ++frame) {
    ASSERT_LT(frame, times.size());
    // ffprobe prints times to the microsecond.
    const double t = times[frame] - times[0];
    EXPECT_NEAR(clock - 1000.0, t, 1e-6) << "frame " << frame;
    EXPECT_NEAR(level, t / 2.0, 1e-6) << "frame " << frame;
  }
  // Every input frame reached the plug-in, and no extra frame did.
  EXPECT_EQ(frame, times.size());
}

// Width and height are dropped. Both images compared are decoded the same way, so row order does
// not matter to the comparison.
std::vector<std::uint8_t> DecodePng(const std::string& path) {
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  std::string error;
  EXPECT_TRUE(DecodeImageFile(path, pixels, width, height, error)) << error;
  return pixels;
}

// Frame 30 of a 25 fps clip is shown at 1.2 s: `--time 1.2` renders it
// alone, as the whole render did. Lossless FFV1 (BGRA) must give the same
// bytes; libx264 at --quality 0 loses only its 4:2:0 chroma, which on this
// effect's sharp colour edges leaves an RGB PSNR near 30 dB.
TEST(RenderVideoTime, OneFrameMatchesTheSameFrameOfTheWholeRender) {
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  // Two seconds at 25 fps give 50 frames, and frame 30 falls at 1.2 s.
  RunFfmpeg(TestSources("25", 2) + x264 + " -c:a aac " + Quote(input));
  HostResult result = RunHost("render " + zentrel + " -i " + Quote(input) + " --time 1.2 -o " +
                              Quote(dir / "single.png"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::uint8_t> single = DecodePng(dir / "single.png");

  const struct {
    const char* output;
    const char* options;
    double minimumPsnr;
  } encodings[] = {{"out.mkv", "--codec ffv1", INFINITY}, {"out.mp4", "--quality 0", 28.0}};
  for (const auto& encoding : encodings) {
    result = RunHost("render " + zentrel + " -i " + Quote(input) + " " + encoding.options + " -o " +
                     Quote(dir / encoding.output));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // `eq(n\,30)` selects the frame with zero-based index 30, and the comma is escaped for the
    // filter syntax. RGBA output keeps the pixel layout comparable with the host's PNG.
    RunFfmpeg("-i " + Quote(dir / encoding.output) +
              " -vf select='eq(n\\,30)' -frames:v 1 -pix_fmt rgba " + Quote(dir / "frame.png"));
    EXPECT_GE(RgbPsnr(DecodePng(dir / "frame.png"), single), encoding.minimumPsnr)
        << encoding.options;
  }
}

// A cut: the frames from 0.6 s (frame 15) for 1 s, starting at time zero.
TEST(RenderVideoCut, StartAndDurationKeepThatRange) {
  // From 0.6 s for 1 s at 25 fps is 25 frames. Their times are rebased to 0, 0.04, 0.08 and so on.
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  RunFfmpeg(TestSources("25", 2) + x264 + " -c:a aac " + Quote(input));
  const HostResult result = RunHost("render " + zentrel + " -i " + Quote(input) +
                                    " --start 0.6 --duration 1 -o " + Quote(dir / "cut.mp4"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<double> frames = Lines(VideoFrameTimes(dir / "cut.mp4"));
  ASSERT_EQ(frames.size(), 25u);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(frames[i], i * 0.04, 1e-6);
}

// "time into a video" fails because --time must write a picture. In "disk full", the trap ignores
// SIGXFSZ, so exceeding the small `ulimit -f` makes writes fail with EFBIG instead of killing the
// host.
const RenderErrorCase videoErrorCases[] = {
    {"missing video", zentrel + " -i {dir}missing.mp4 -o {dir}out.mp4", "missing.mp4"},
    {"corrupt video", zentrel + " -i {dir}corrupt.mp4 -o {dir}out.mp4", "corrupt.mp4"},
    {"no video stream", zentrel + " -i {dir}sound.m4a -o {dir}out.mp4", "no video stream"},
    {"unknown container", zentrel + " -i {dir}in.mp4 -o {dir}out.xyz",
     "cannot tell a video container"},
    {"unknown codec", zentrel + " -i {dir}in.mp4 --codec nosuch -o {dir}out.mp4", "nosuch"},
    {"unknown encoder option",
     zentrel + " -i {dir}in.mp4 --encoder-option nosuch=1 -o {dir}out.mp4", "nosuch"},
    {"time past the end", zentrel + " -i {dir}in.mp4 --time 9 -o {dir}out.png", "no frame at 9"},
    {"time into a video", zentrel + " -i {dir}in.mp4 --time 1 -o {dir}out.mp4", "--time"},
    // Writes beyond the limit fail with EFBIG, as on a full disk.
    {"disk full", zentrel + " -i {dir}in.mp4 -o {dir}out.mp4", "File too large",
     "trap '' XFSZ; ulimit -f 20; "},
    {"plug-in failing mid-file", Quote(FIXTURE_RECORD) + " -i {dir}in.mp4 -o {dir}out.mp4",
     "refuses to render frame 7", "FIXTURE_FAIL_AT=7 "},
};

class RenderVideoError : public testing::TestWithParam<RenderErrorCase> {};

TEST_P(RenderVideoError, OneLineNonZeroAndNoOutput) {
  const ScratchDir dir;
  // All inputs are made before the run, so they belong to the "before" listing: a 1 s clip, an
  // audio-only file for "no video stream" and 4000 bytes of one repeated value.
  RunFfmpeg(TestSources("25", 1) + x264 + " -c:a aac " + Quote(dir / "in.mp4"));
  RunFfmpeg("-f lavfi -i sine=duration=1 " + Quote(dir / "sound.m4a"));
  WriteFileBytes(dir / "corrupt.mp4", std::vector<std::uint8_t>(4000, 0x5A));
  ExpectRenderFails(GetParam(), dir);
}

INSTANTIATE_TEST_SUITE_P(Render, RenderVideoError, testing::ValuesIn(videoErrorCases),
                         [](const testing::TestParamInfo<RenderErrorCase>& info) {
                           return CaseName(info.param.what);
                         });

}  // namespace

namespace {

// Interrupted while writing a video file: the writer's temporary goes too.
TEST(RenderVideoInterrupt, SigintLeavesNoFile) {
  const ScratchDir dir;
  // 460800 bytes are 50 frames of 64x36 RGBA. `sleep 3` keeps stdin open so that the host is still
  // running. The loop polls for up to 30 s until the directory holds a file, then sends SIGINT and
  // prints the status.
  const std::string script = "{ head -c 460800 /dev/zero; sleep 3; } 2>/dev/null | " +
                             Quote(FFGL_HOST) + " render " + zentrel +
                             " -i - --size 64x36 --quiet -o " + Quote(dir / "out.mp4") +
                             " & pid=$!\n"
                             "for i in $(seq 300); do [ -n \"$(ls -A " +
                             Quote(dir / "") +
                             ")\" ] && break; sleep 0.1; done\n"
                             "sleep 0.3; kill -INT $pid; wait $pid; echo \"status $?\"";
  const HostResult result = RunShell(script);
  // 130 means the host ended through SIGINT or exited with that same status.
  EXPECT_EQ(result.out, "status 130\n") << result.err;  // 128 + SIGINT
  EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace
