// Clips in BT.709 and BT.601, limited and full range, through ffgl-host and
// a plug-in that draws its input unchanged: the Y'CbCr that comes out is as
// close to the source as an ffmpeg transcode with the same encoder gets
// (the codec's own loss), and it is tagged as the source was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "HostRun.h"
#include "MediaTools.h"

namespace {

struct ColourClip {
  const char* name;
  const char* matrix;  // swscale's name for the matrix the clip is made with
  const char* range;   // "tv" (limited) or "pc" (full)
  const char* tags;    // the matching tags
};

const char* const bt709Tags = "-colorspace bt709 -color_primaries bt709 -color_trc bt709";
const char* const bt601Tags =
    "-colorspace smpte170m -color_primaries smpte170m -color_trc smpte170m";

const ColourClip colourClips[] = {
    {"bt709_limited", "bt709", "tv", bt709Tags},
    {"bt709_full", "bt709", "pc", bt709Tags},
    {"bt601_limited", "bt601", "tv", bt601Tags},
    {"bt601_full", "bt601", "pc", bt601Tags},
};

// What the output must say about its colour: the source's words.
std::string ColourTags(const std::string& file) {
  return Probe(
      "-select_streams v:0 -show_entries "
      "stream=pix_fmt,color_range,color_space,color_transfer,color_primaries -of default=nw=1",
      file);
}

std::string WithoutPixelFormat(const std::string& tags) { return tags.substr(tags.find('\n') + 1); }

class ColourCarry : public testing::TestWithParam<ColourClip> {};

TEST_P(ColourCarry, ComesBackWithinTheCodecsOwnLoss) {
  const ColourClip& clip = GetParam();
  const ScratchDir dir;
  const std::string source = dir / "source.mp4";
  const std::string transcoded = dir / "ffmpeg.mp4";
  const std::string rendered = dir / "rendered.mp4";
  // Lossless 4:2:0, so that the source is exactly what the clip holds.
  RunFfmpeg("-f lavfi -i testsrc2=size=256x144:rate=25:duration=0.4 -vf scale=out_color_matrix=" +
            std::string(clip.matrix) + ":out_range=" + clip.range +
            ",format=yuv420p -c:v libx264 -preset ultrafast -qp 0 " + clip.tags + " -color_range " +
            clip.range + " " + Quote(source));
  // ffgl-host's default encoding of an .mp4: libx264 at CRF 18.
  RunFfmpeg("-i " + Quote(source) + " -c:v libx264 -crf 18 " + Quote(transcoded));
  const HostResult result =
      RunHost("render " + Quote(PASS_THROUGH) + " -i " + Quote(source) + " -o " + Quote(rendered));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::string sourceTags = ColourTags(source);
  EXPECT_EQ(WithoutPixelFormat(ColourTags(rendered)), WithoutPixelFormat(sourceTags));
  // yuv420p and yuvj420p lay out their planes alike: compared as they are.
  const std::vector<std::uint8_t> original = DecodedFrames(source, "");
  const double ours = BytePsnr(DecodedFrames(rendered, ""), original);
  const double ffmpeg = BytePsnr(DecodedFrames(transcoded, ""), original);
  std::printf("| %s | %.2f dB | %.2f dB |\n", clip.name, ours, ffmpeg);
  // The plug-in works on RGBA8, so the render passes through it where the
  // transcode does not: what that adds may be as much as the codec's own
  // loss, no more (twice the squared error: 3 dB). A wrong matrix or range
  // costs tens of dB.
  EXPECT_GE(ours, ffmpeg - 10 * std::log10(2.0))
      << "ffgl-host " << ours << " dB, ffmpeg " << ffmpeg << " dB";
}

INSTANTIATE_TEST_SUITE_P(Clips, ColourCarry, testing::ValuesIn(colourClips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
