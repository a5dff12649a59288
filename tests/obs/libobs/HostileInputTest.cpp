// What OBS may hand the filter beyond what a slider gives: the smallest and
// a very large source, and settings that are not numbers a float can hold.
// None of it may crash OBS or leave its graphics state changed, and the
// frames stay the plug-in's wherever the plug-in's answer is sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "FilteredImage.h"
#include "HostRun.h"
#include "ObsFrames.h"
#include "ObsSession.h"
#include "PluginReference.h"

namespace {

constexpr int tolerance = 2;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
constexpr Values moving = {0.75, 0.2, 0.7, 0.6, 0.1, 0.5, 0.45, 0.3, 0.0};

void Update(obs_source_t* filter, const Values& values) {
  obs_data_t* settings = SettingsOf(values);
  obs_source_update(filter, settings);
  obs_data_release(settings);
}

// The wave stands still here (Speed 0.5): a large picture takes OBS long
// enough to load that the next tick covers many frames, each of which the
// reference would have to render.
TEST(HostileInput, SourcesFromOnePixelTo4096SquareMatchThePlugIn) {
  const ScratchDir scratch;
  Values still = moving;
  still[speedIndex] = 0.5;
  for (const int side : {1, 4096}) {
    const std::string what = std::to_string(side) + "x" + std::to_string(side);
    const std::string png = scratch / (what + ".png");
    WritePicture(png, TestPicture(side, side));
    const FilteredImage filtered(png, still);
    ASSERT_TRUE(filtered.FilterMade()) << what;
    ObsSession::Get().RunTicks(2);
    EXPECT_EQ(StateChangedByDrawing(filtered.Image()), "") << what;
    const Picture obs = DrawSource(filtered.Image());
    ExpectWithin(
        Premultiplied(PluginFrame(png, side, side, ParameterArguments(still), ObsSession::fps, 0)),
        obs, tolerance, what);
  }
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Every number of the filter's settings at one hostile value, on a small
// picture: the filter made, ticked a few times and drawn, OBS's graphics
// state unchanged by the drawing.
class HostileSettings : public testing::Test {
 protected:
  static constexpr int width = 96;
  static constexpr int height = 54;

  void SetUp() override { WritePicture(png, TestPicture(width, height)); }

  std::unique_ptr<FilteredImage> Filtered(double everyNumber, double processAlpha,
                                          const std::string& what) {
    Values values;
    values.fill(everyNumber);
    values[8] = processAlpha;
    ObsSession::Get().CatchUp();
    auto filtered = std::make_unique<FilteredImage>(png, values);
    EXPECT_TRUE(filtered->FilterMade()) << what;
    ObsSession::Get().RunTicks(3);
    EXPECT_EQ(StateChangedByDrawing(filtered->Image()), "") << what;
    return filtered;
  }

  Picture Plugin(const Values& values) const {
    return Premultiplied(
        PluginFrame(png, width, height, ParameterArguments(values), ObsSession::fps, 0));
  }

  const ScratchDir scratch;
  const std::string png = scratch / "picture.png";
};

// A setting that is not a number a float can hold (NaN, an infinity, or
// beyond float's range) cannot come from a slider; the filter takes the
// parameter's default for it. The plug-in would carry a NaN Speed into its
// running phase for good.
TEST_F(HostileSettings, WithNoFloatCountAsTheDefaults) {
  const Picture atDefaults = Plugin(defaults);
  for (const double bad : {nan, infinity, -infinity, 1e300, -1e300}) {
    const std::string what = "every number " + Number(bad);
    const auto filtered = Filtered(bad, 0.0, what);
    ExpectWithin(atDefaults, DrawSource(filtered->Image()), tolerance, what);
  }
}

// Numbers a float holds but the formulas cannot use (the wave's step or
// argument overflows) give whatever the plug-in's formulas give, without
// harm: and once the settings are sound again, the wave goes on from a
// sound phase.
TEST_F(HostileSettings, ThatAreHugeLeaveTheWaveSoundAfterwards) {
  // Speed 0.5 does not move the phase the huge Speed left: frame 0.
  Values still = moving;
  still[speedIndex] = 0.5;
  const Picture expected = Plugin(still);
  for (const double huge : {3e38, -3e38, 1e20}) {
    const std::string what = "every number " + Number(huge);
    const auto filtered = Filtered(huge, 1.0, what);
    EXPECT_EQ(DrawSource(filtered->Image()).rgba.size(), std::size_t(width * height * 4)) << what;
    Update(filtered->Filter(), still);
    ObsSession::Get().RunTicks(1);
    ExpectWithin(expected, DrawSource(filtered->Image()), tolerance,
                 what + ", then sound settings");
  }
}

}  // namespace
