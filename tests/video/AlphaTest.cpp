// Footage with alpha through ffgl-host and a plug-in that draws its input
// unchanged: the plug-in gets the alpha, outputs whose codec holds alpha keep
// it, and one that cannot says so in one line naming codecs that would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "HostRun.h"
#include "MediaTools.h"

namespace {

// testsrc2 with alpha rising from 0 at the left edge to 255 at the right.
const std::string withAlpha =
    "-f lavfi -i testsrc2=size=128x72:rate=25:duration=0.2,format=rgba,"
    "geq=r='r(X\\,Y)':g='g(X\\,Y)':b='b(X\\,Y)':a='255*X/W' ";

struct AlphaSource {
  const char* name;
  const char* file;
  std::string encode;   // ffmpeg arguments after the source
  const char* decoder;  // the decoder that reads its alpha, if not the usual one
};

const AlphaSource alphaSources[] = {
    {"prores_4444", "in.mov", "-c:v prores_ks -profile:v 4444 -pix_fmt yuva444p10le ", ""},
    {"qtrle", "in.mov", "-c:v qtrle -pix_fmt argb ", ""},
    {"png_in_mov", "in.mov", "-c:v png -pix_fmt rgba ", ""},
    {"vp9_in_webm", "in.webm", "-c:v libvpx-vp9 -pix_fmt yuva420p -deadline realtime -cpu-used 8 ",
     "libvpx-vp9"},
};

int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int largest = 0;
  for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
  return largest;
}

class AlphaInput : public testing::TestWithParam<AlphaSource> {};

// The frame the plug-in drew, as a PNG, against ffmpeg's decode of the
// clip's first frame.
TEST_P(AlphaInput, ReachesThePlugIn) {
  const AlphaSource& c = GetParam();
  const ScratchDir dir;
  const std::string input = dir / c.file;
  RunFfmpeg(withAlpha + c.encode + Quote(input));
  std::vector<std::uint8_t> expected = AlphaOf(DecodedFrames(input, "rgba", c.decoder));
  expected.resize(128 * 72);
  ASSERT_GE(*std::max_element(expected.begin(), expected.end()), 250);

  const HostResult result = RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(input) +
                                    " --time 0 -o " + Quote(dir / "drawn.png"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // ProRes keeps alpha in more than 8 bits: one step of rounding apart.
  EXPECT_LE(LargestDifference(AlphaOf(DecodedFrames(dir / "drawn.png", "rgba")), expected), 1);
}

INSTANTIATE_TEST_SUITE_P(Sources, AlphaInput, testing::ValuesIn(alphaSources),
                         [](const auto& info) { return std::string(info.param.name); });

struct AlphaOutput {
  const char* name;
  const char* file;
  const char* options;
  const char* decoder;
  double minimumPsnr;  // of the alpha channel; infinite: lossless
};

const AlphaOutput alphaOutputs[] = {
    {"qtrle", "out.mov", "--codec qtrle", "", INFINITY},
    {"png_in_mov", "out.mov", "--codec png", "", INFINITY},
    {"ffv1", "out.mkv", "--codec ffv1", "", INFINITY},
    // ProRes codes alpha in 16 bits: a step of rounding here and there.
    {"prores_ks", "out.mov", "--codec prores_ks", "", 45.0},
    {"webm", "out.webm", "", "libvpx-vp9", 30.0},
};

class AlphaKept : public testing::TestWithParam<AlphaOutput> {};

TEST_P(AlphaKept, ByCodecsThatHoldIt) {
  const AlphaOutput& c = GetParam();
  const ScratchDir dir;
  const std::string input = dir / "in.mov";
  const std::string output = dir / c.file;
  RunFfmpeg(withAlpha + "-c:v qtrle -pix_fmt argb " + Quote(input));
  const HostResult result = RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(input) + " " +
                                    c.options + " -o " + Quote(output));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_GE(BytePsnr(AlphaOf(DecodedFrames(output, "rgba", c.decoder)),
                     AlphaOf(DecodedFrames(input, "rgba"))),
            c.minimumPsnr);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AlphaKept, testing::ValuesIn(alphaOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// The note's codecs, each of which must keep the alpha in that container.
std::vector<std::string> NamedCodecs(const std::string& note) {
  const std::regex named("(--codec |, | or )([a-z0-9_-]+)");
  std::vector<std::string> codecs;
  const std::string list = note.substr(note.find('(') + 1);
  for (std::sregex_iterator at(list.begin(), list.end(), named), end; at != end; ++at) {
    codecs.push_back((*at)[2]);
  }
  return codecs;
}

class AlphaDropped : public testing::TestWithParam<const char*> {};

TEST_P(AlphaDropped, SaysSoInOneLineNamingCodecsThatKeepIt) {
  const ScratchDir dir;
  const std::string input = dir / "in.mov";
  const std::string output = dir / (std::string("out.") + GetParam());
  RunFfmpeg(withAlpha + "-c:v qtrle -pix_fmt argb " + Quote(input));
  const HostResult result =
      RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(input) + " -o " + Quote(output));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
  const std::string note = result.ErrLines()[0];
  EXPECT_EQ(note.rfind("ffgl-host render: note: alpha left out: libx264 in the ", 0), 0u) << note;
  EXPECT_EQ(Probe("-show_entries stream=pix_fmt -of csv=p=0", output), "yuv420p\n");

  const std::vector<std::string> codecs = NamedCodecs(note);
  ASSERT_FALSE(codecs.empty()) << note;
  const std::vector<std::uint8_t> alpha = AlphaOf(DecodedFrames(input, "rgba"));
  for (const std::string& codec : codecs) {
    SCOPED_TRACE(codec);
    const std::string kept = dir / (codec + "." + GetParam());
    const HostResult again = RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(input) +
                                     " --codec " + codec + " -o " + Quote(kept));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err, "");
    const std::string decoder = codec == "libvpx-vp9" ? codec : "";
    EXPECT_GE(BytePsnr(AlphaOf(DecodedFrames(kept, "rgba", decoder)), alpha), 30.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Containers, AlphaDropped, testing::Values("mp4", "mov", "mkv"));

// An input without alpha gets no alpha track in a container that could
// hold one, and no note.
TEST(AlphaAbsent, AddsNoAlphaToTheOutput) {
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  const std::string output = dir / "out.webm";
  RunFfmpeg(
      "-f lavfi -i testsrc2=size=128x72:rate=25:duration=0.2 -c:v libx264 -preset "
      "ultrafast -pix_fmt yuv420p " +
      Quote(input));
  const HostResult result =
      RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(input) + " -o " + Quote(output));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Probe("-show_entries stream=pix_fmt:stream_tags=alpha_mode -of csv=p=0", output),
            "yuv420p\n");
}

}  // namespace
