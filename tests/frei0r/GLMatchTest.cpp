// The filter's 8-bit frames against the FreeFrame GL plug-in's RGBA8 renders
// of the same picture, parameters and times on Mesa's llvmpipe, through
// ffgl-host render (which holds the plug-in's clock: frame k is at k / fps),
// on every instruction set the kernel has and this machine runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Pictures.h"
#include "Scratch.h"
#include "hwy/targets.h"
#include "kernel/ColourWaveKernel.h"

namespace {

struct Case {
  const char* what;
  zentrelfx::ParamValues values;  // index order
};

// Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
const Case cases[] = {
    {"moving wave at the defaults", {0.75f, 0.5f, 0.2f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f}},
    {"mask, mode 0", {0.8f, 0.3f, 0.45f, 0.5f, 0.1f, 0.5f, 0.5f, 0.5f, 0.0f}},
    {"mask, mode 1", {0.3f, 0.7f, 0.35f, 0.7f, 0.2f, 0.6f, 0.4f, 0.4f, 1.0f}},
    {"grey, backwards", {0.1f, 0.2f, 0.6f, 0.0f, 0.0f, 0.45f, 0.55f, 0.0f, 1.0f}},
    {"over-saturated, outer weight 2", {0.65f, 0.9f, 0.3f, 0.9f, 0.3f, 0.5f, 0.5f, 0.6f, 2.0f}},
    {"values outside [0, 1]", {1.2f, -0.3f, 1.4f, 1.5f, -0.5f, 1.2f, -0.2f, 1.1f, 0.0f}},
};

constexpr int fps = 4;
constexpr int frames = 4;  // times 0, 0.25, 0.5, 0.75 s

TEST(MatchesTheGLPlugIn, WithinOneStepOnEveryChannelOfEveryPixel) {
  const ScratchDirectory scratch("glmatch");
  const Picture in = MakePattern(48, 32, 1);
  ASSERT_TRUE(WritePng(scratch.File("in.png"), in));
  for (const Case& c : cases) {
    std::string command = Quoted(FFGL_HOST) + " render " + Quoted(ZENTREL_PLUGIN) + " -i " +
                          Quoted(scratch.File("in.png")) + " --fps " + std::to_string(fps) +
                          " --frames " + std::to_string(frames) + " --quiet";
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      char value[32];
      std::snprintf(value, sizeof value, "%.9g", c.values[i]);
      command += " -p " + std::to_string(i) + "=" + value;
    }
    command += " -o " + Quoted(scratch.File("gl%04d.png"));
    const std::string log = scratch.File("log.txt");
    ASSERT_EQ(RunShell(command, log), 0) << c.what << ": " << ReadText(log);

    for (int k = 0; k < frames; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "gl%04d.png", k);
      const Picture gl = ReadPng(scratch.File(name));
      ASSERT_EQ(gl.width, in.width) << c.what << ", frame " << k;
      for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        Picture cpu = in;
        zentrelfx::WaveRgba8(zentrelfx::PrepareWaveFrame(c.values, static_cast<double>(k) / fps),
                             in.rgba.data(), cpu.rgba.data(), in.rgba.size() / 4);
        EXPECT_LE(LargestDifference(cpu, gl), 1)
            << c.what << ", frame " << k << ", " << hwy::TargetName(target);
      }
      hwy::SetSupportedTargetsForTest(0);
    }
  }
}

}  // namespace
