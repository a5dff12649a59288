/*
 * Renders a 4x4 float texture of the shared texels through the built plug-in on real GL and
 * compares every channel read back with the double-precision ColourWave. For each case, a fresh
 * instance gets its nine parameters by index and renders one frame at the case's seconds. The
 * reference is then evaluated at the speed factor times those seconds. Cases whose speed is not
 * 0.5 are skipped where the clock cannot be fixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "ColourWaveReference.h"
#include "WaveCases.h"
#include "RenderFixture.h"

namespace {

// The 16 texels fill the 4x4 image exactly, and ExpectMatches relies on pixel i of the read-back
// lining up with texel i.
const std::vector<Rgba>& texels = waveTexels;
constexpr int imageWidth = 4;
constexpr int imageHeight = 4;

// Four floats per texel in RGBA order, 64 for the 16 texels, each narrowed from double to float.
std::vector<float> TexelData() {
  std::vector<float> data;
  for (const Rgba& texel : texels) {
    for (double channel : texel) data.push_back(static_cast<float>(channel));
  }
  return data;
}

class Pixels : public RenderFixture {
 protected:
  // Index i is the i-th field in WaveParams order, speed at 0 through processAlpha at 8, so
  // reordering either side swaps parameters.
  void Apply(void* instance, const WaveParams& p) {
    const double values[] = {p.speed,     p.phase, p.frequence, p.saturation,  p.rgbDecal,
                             p.amplitude, p.range, p.threshold, p.processAlpha};
    for (std::uint32_t i = 0; i < 9; ++i) SetParam(instance, i, static_cast<float>(values[i]));
  }

  // Every pixel of a render of the texel image against the reference.
  void ExpectMatches(const std::vector<float>& pixels, const WaveParams& p, double time,
                     const char* what) {
    // Truncation gives 0.999 -> 0, 1.5 -> 1, 2.0 -> 2, the outer mix weight the reference uses.
    const int mode = ReferenceMode(p.processAlpha);
    // The GL works in single precision; the wave's argument reaches about 40
    // radians here, so a few ulps of it show in the fourth decimal place.
    constexpr double tolerance = 1e-4;
    for (std::size_t i = 0; i < texels.size(); ++i) {
      const Rgba expected = ColourWave(texels[i], p, time, mode);
      for (int c = 0; c < 4; ++c) {
        // The tolerance grows with large values: an expected 2.4 is allowed 2.4e-4, anything
        // within [-1, 1] only 1e-4.
        EXPECT_NEAR(pixels[i * 4 + c], expected[c],
                    tolerance * std::max(1.0, std::abs(expected[c])))
            << what << ": texel " << i << " channel " << c;
      }
    }
  }
};

TEST_F(Pixels, EveryPixelMatchesTheReference) {
  const GLuint texture =
      MakeFloatTexture(TexelData(), imageWidth, imageHeight, imageWidth, imageHeight);
  auto target = MakeFloatTarget(imageWidth, imageHeight);
  for (const ParamCase& c : paramCases) {
    // At speed 0.5 the bracket (0.5*2-1)*4 is 0, so time is 0 whatever the clock does; every other
    // speed needs a held clock.
    if (c.params.speed != 0.5 && !ClockIsFixed()) {
      std::printf("skipped '%s': the host cannot fix the plug-in's clock here\n", c.what);
      continue;
    }
    void* instance = CreateInstance();
    Apply(instance, c.params);
    ASSERT_EQ(RenderAt(instance, c.seconds,
                       TextureRecord{imageWidth, imageHeight, imageWidth, imageHeight, texture}),
              MixedValue{ResultSuccess});
    // Speed 0.75 gives bracket 2 and factor 8, so 0.25 s is time 2; speed 0.9 gives bracket 3.2
    // and factor 32.768, so time 8.192.
    const double time =
        static_cast<double>(ReferenceSpeedFactor(static_cast<float>(c.params.speed))) * c.seconds;
    ExpectMatches(target->Read(), c.params, time, c.what);
    DestroyInstance(instance);
  }
  glDeleteTextures(1, &texture);
}

TEST_F(Pixels, DefaultsGiveTheKnownValues) {
  // sin(2 x 3.1415 x v + 3.1415): 3.1415 is not pi, so 0 maps to about 0.0000927.
  const GLuint texture = MakeFloatTexture({0.25f, 0.5f, 0.75f, 1.0f}, 1, 1, 1, 1);
  auto target = MakeFloatTarget(1, 1);
  void* instance = CreateInstance();
  ASSERT_EQ(RenderAt(instance, 0.0, TextureRecord{1, 1, 1, 1, texture}), MixedValue{ResultSuccess});
  const std::vector<float> pixel = target->Read();
  // With defaults the doubled saturation of 1 leaves the texel as it is, and the mask is 1. Red,
  // at 1.5 x 3.1415, is near -1. Green, at 6.283, falls 0.000185 short of a full turn. Blue, at
  // 2.5 x 3.1415, is near 1. Mode 0 passes alpha through.
  EXPECT_NEAR(pixel[0], -1.0, 1e-4);
  EXPECT_NEAR(pixel[1], -0.000185, 2e-5);
  EXPECT_NEAR(pixel[2], 1.0, 1e-4);
  EXPECT_NEAR(pixel[3], 1.0, 1e-6);
  DestroyInstance(instance);
  glDeleteTextures(1, &texture);
}

// Threshold 0.5 puts the mask's ramp from 0.25 to 0.75 inside the texel range, so some texels pass
// through unchanged. Any magenta sampled from outside the image would miss the reference.
TEST_F(Pixels, ImageSmallerThanItsTextureShowsOnlyTheImage) {
  // 4x4 image in an 8x8 texture whose other texels are magenta.
  const GLuint texture = MakeFloatTexture(TexelData(), imageWidth, imageHeight, 8, 8);
  auto target = MakeFloatTarget(imageWidth, imageHeight);
  void* instance = CreateInstance();
  WaveParams p;
  p.threshold = 0.5;
  Apply(instance, p);
  ASSERT_EQ(RenderAt(instance, 0.0, TextureRecord{imageWidth, imageHeight, 8, 8, texture}),
            MixedValue{ResultSuccess});
  ExpectMatches(target->Read(), p, 0.0, "4x4 image in an 8x8 texture");
  DestroyInstance(instance);
  glDeleteTextures(1, &texture);
}

}  // namespace
