// The kernel's arithmetic against the independent double-precision
// reference: float output within 1e-4 (relative above 1), 8-bit output
// rounded to the nearest step, over the GL pixel tests' parameter table and
// wave phases far beyond one turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ColourWaveReference.h"
#include "Pictures.h"
#include "WaveCases.h"
#include "WaveExpectation.h"
#include "hwy/targets.h"
#include "kernel/ColourWaveKernel.h"

namespace {

using zentrelfx::ParamValues;

// The texels of the GL pixel tests, then three more so that the last
// pixels of a frame fill only part of a vector.
const std::vector<Rgba> texels = [] {
  std::vector<Rgba> all = waveTexels;
  all.insert(all.end(), {{0.2, 0.9, 0.55, 0.4}, {0.99, 0.98, 0.01, 0.6}, {0.33, 0.66, 0.0, 0.1}});
  return all;
}();

// Cases of the kernel's own beside the GL pixel tests' table: at Saturation
// 0.5 without the mask a frame goes through per-frame tables, whose alpha
// may be kept, waved or weighted; and arguments of the sine far above those
// of parameters in [0, 1].
const ParamCase kernelCases[] = {
    {"tables, alpha weighted (Process Alpha 2)", With([](WaveParams& p) {
       p.processAlpha = 2.0;
       p.speed = 0.7;
     }),
     0.4},
    {"tables, Process Alpha -1", With([](WaveParams& p) {
       p.processAlpha = -1.0;
       p.frequence = 0.7;
     }),
     0.0},
    {"tables, alpha waved, RGBDecal", With([](WaveParams& p) {
       p.processAlpha = 1.0;
       p.rgbDecal = 0.4;
       p.speed = 0.2;
     }),
     1.3},
    {"sine arguments up to 190 (Frequence 6)", With([](WaveParams& p) {
       p.frequence = 6.0;
       p.saturation = 0.7;
       p.threshold = 0.2;
     }),
     0.0},
};

// Radians per second, ((2 * Speed - 1) * 4)^3, in double.
double SpeedRadiansPerSecond(double speed) { return std::pow((speed * 2.0 - 1.0) * 4.0, 3.0); }

ParamValues ValuesOf(const WaveParams& p) {
  return {static_cast<float>(p.speed),       static_cast<float>(p.phase),
          static_cast<float>(p.frequence),   static_cast<float>(p.saturation),
          static_cast<float>(p.rgbDecal),    static_cast<float>(p.amplitude),
          static_cast<float>(p.range),       static_cast<float>(p.threshold),
          static_cast<float>(p.processAlpha)};
}

// The reference, given the parameters as the float values the filter keeps.
WaveParams AsStored(const WaveParams& p) {
  const ParamValues v = ValuesOf(p);
  return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
}

int ModeOf(double processAlpha) { return static_cast<int>(std::trunc(processAlpha)); }

std::vector<float> FloatTexels() {
  std::vector<float> data;
  for (const Rgba& texel : texels) {
    for (double channel : texel) data.push_back(static_cast<float>(channel));
  }
  return data;
}

void ExpectFloatOutputMatches(const WaveParams& params, double seconds, const char* what) {
  const std::vector<float> in = FloatTexels();
  std::vector<float> out(in.size(), -7.0f);
  zentrelfx::WaveRgbaFloat(zentrelfx::PrepareWaveFrame(ValuesOf(params), seconds), in.data(),
                           out.data(), texels.size());
  const WaveParams stored = AsStored(params);
  const double time = SpeedRadiansPerSecond(stored.speed) * seconds;
  for (std::size_t i = 0; i < texels.size(); ++i) {
    Rgba texel;
    for (int c = 0; c < 4; ++c) texel[c] = in[i * 4 + c];
    const Rgba expected = ColourWave(texel, stored, time, ModeOf(stored.processAlpha));
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(out[i * 4 + c], expected[c], 1e-4 * std::max(1.0, std::abs(expected[c])))
          << what << ": texel " << i << " channel " << c;
    }
  }
}

// Each test runs once for every instruction set the kernel was compiled for
// and this machine runs, since a host's machine may pick any of them.
class Kernel : public ::testing::TestWithParam<std::int64_t> {
 protected:
  void SetUp() override { hwy::SetSupportedTargetsForTest(GetParam()); }
  void TearDown() override { hwy::SetSupportedTargetsForTest(0); }
};

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, Kernel,
                         ::testing::ValuesIn(hwy::SupportedAndGeneratedTargets()),
                         [](const ::testing::TestParamInfo<std::int64_t>& info) {
                           return std::string(hwy::TargetName(info.param));
                         });

TEST_P(Kernel, FloatMatchesTheReferenceOverTheParameterTable) {
  for (const ParamCase& c : paramCases) ExpectFloatOutputMatches(c.params, c.seconds, c.what);
  for (const ParamCase& c : kernelCases) ExpectFloatOutputMatches(c.params, c.seconds, c.what);
}

// The phase grows with time without bound; a clip at full speed (64 rad/s)
// passes 1e4 radians after 2.6 minutes and 1e9 after 180 days.
TEST_P(Kernel, FloatStaysWithinTheToleranceAtLargePhases) {
  WaveParams p;
  p.frequence = 0.5;
  p.threshold = 0.4;
  p.rgbDecal = 0.2;
  for (double phase : {1e2, 1e3, 1e4, -1e4, 1e6, 1e9}) {
    p.speed = phase > 0 ? 1.0 : 0.0;  // +64 or -64 radians per second
    const double seconds = std::abs(phase) / 64.0;
    const std::string what = "phase " + std::to_string(phase);
    ExpectFloatOutputMatches(p, seconds, what.c_str());
  }
}

// What a GL RGBA8 framebuffer keeps: the reference clamped to [0, 1] and
// rounded to the nearest of 256 steps. The float result may sit 1e-4 from
// the reference, which moves it by 0.03 of a step.
TEST_P(Kernel, Rgba8RoundsTheReferenceToTheNearestStep) {
  const Picture picture = MakePattern(37, 11, 3);  // 407 pixels: several vectors and a tail
  const std::size_t pixels = picture.rgba.size() / 4;
  std::vector<ParamCase> cases(std::begin(paramCases), std::end(paramCases));
  cases.insert(cases.end(), std::begin(kernelCases), std::end(kernelCases));
  for (const ParamCase& c : cases) {
    std::vector<std::uint8_t> out(picture.rgba.size());
    zentrelfx::WaveRgba8(zentrelfx::PrepareWaveFrame(ValuesOf(c.params), c.seconds),
                         picture.rgba.data(), out.data(), pixels);
    const WaveParams stored = AsStored(c.params);
    const double time = SpeedRadiansPerSecond(stored.speed) * c.seconds;
    for (std::size_t i = 0; i < pixels; ++i) {
      Rgba texel;
      for (int ch = 0; ch < 4; ++ch) texel[ch] = picture.rgba[i * 4 + ch] / 255.0;
      const Rgba expected = ColourWave(texel, stored, time, ModeOf(stored.processAlpha));
      for (int ch = 0; ch < 4; ++ch) {
        const double steps = std::clamp(expected[ch], 0.0, 1.0) * 255.0;
        ASSERT_LE(std::abs(out[i * 4 + ch] - steps), 0.53)
            << c.what << ": pixel " << i << " channel " << ch << " reference " << expected[ch];
      }
    }
  }
}

// Every frame length from none to several vectors, through the arithmetic
// (the mask) and through the tables (alpha kept, alpha waved): the last
// pixels come out as they do in the middle of a frame, and nothing beyond
// the frame changes.
TEST_P(Kernel, Rgba8AtAnyPixelCountWritesExactlyTheFrame) {
  const Picture picture = MakePattern(71, 1, 5);
  const struct {
    const char* what;
    WaveParams params;
  } cases[] = {
      {"the mask", With([](WaveParams& p) { p.threshold = 0.3; })},
      {"tables", WaveParams{}},
      {"tables, alpha waved", With([](WaveParams& p) { p.processAlpha = 1.0; })},
  };
  for (const auto& c : cases) {
    const zentrelfx::WaveFrame frame = zentrelfx::PrepareWaveFrame(ValuesOf(c.params), 0.0);
    std::vector<std::uint8_t> whole(picture.rgba.size());
    zentrelfx::WaveRgba8(frame, picture.rgba.data(), whole.data(), 71);
    ASSERT_EQ(CompareWithReference(picture, whole.data(), c.params, 0.0), "") << c.what;
    for (std::size_t count = 0; count <= 71; ++count) {
      const std::uint8_t guard = 0xA5;
      std::vector<std::uint8_t> out(count * 4 + 64, guard);
      const std::vector<std::uint8_t> in(picture.rgba.begin(), picture.rgba.begin() + count * 4);
      zentrelfx::WaveRgba8(frame, in.data(), out.data(), count);
      for (std::size_t b = 0; b < count * 4; ++b) {
        ASSERT_EQ(out[b], whole[b]) << c.what << ": " << count << " pixels, byte " << b;
      }
      for (std::size_t b = count * 4; b < out.size(); ++b) {
        ASSERT_EQ(out[b], guard) << c.what << ": " << count << " pixels: byte " << b
                                 << " past the frame written";
      }
    }
  }
}

// A wave with no number (here a NaN time) has no 8-bit step: it becomes 0,
// on every instruction set. Alpha, not waved in mode 0, stays as it came.
TEST_P(Kernel, Rgba8TurnsNaNIntoZero) {
  const Picture picture = MakePattern(23, 1, 7);
  zentrelfx::ParamValues values = zentrelfx::DefaultParamValues();
  values[0] = 0.75f;
  std::vector<std::uint8_t> out(picture.rgba.size());
  zentrelfx::WaveRgba8(zentrelfx::PrepareWaveFrame(values, std::nan("")), picture.rgba.data(),
                       out.data(), 23);
  for (std::size_t i = 0; i < out.size(); i += 4) {
    EXPECT_EQ(out[i] | out[i + 1] | out[i + 2], 0) << "pixel " << i / 4;
    EXPECT_EQ(out[i + 3], picture.rgba[i + 3]) << "pixel " << i / 4;
  }
}

TEST_P(Kernel, Rgba8InPlaceGivesTheSameFrame) {
  Picture picture = MakePattern(19, 7, 2);
  const zentrelfx::WaveFrame frame =
      zentrelfx::PrepareWaveFrame(zentrelfx::DefaultParamValues(), 0.0);
  std::vector<std::uint8_t> separate(picture.rgba.size());
  zentrelfx::WaveRgba8(frame, picture.rgba.data(), separate.data(), 19 * 7);
  zentrelfx::WaveRgba8(frame, picture.rgba.data(), picture.rgba.data(), 19 * 7);
  EXPECT_EQ(picture.rgba, separate);
}

}  // namespace
