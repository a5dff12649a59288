// The filter's running phase against the plug-in's clock: the sum of
// SpeedFactor(Speed) x each frame's interval, in single precision. The
// filter keeps its phase within a turn, so phases are compared as angles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <colourwave/Mappings.h>

#include "WaveClock.h"

namespace {

using zentrel_obs::WaveClock;

// How far apart two phases are as angles, in radians.
double AngleBetween(double a, double b) {
  const double turn = 2.0 * 3.14159265358979323846;
  const double d = std::fmod(std::fabs(a - b), turn);
  return std::min(d, turn - d);
}

struct Stretch {
  const char* what;
  float speed;
  float seconds;  // per frame
  int frames;
};

TEST(WaveClock, FollowsThePlugInsSumFrameByFrame) {
  const Stretch runs[] = {
      {"forwards at 8 rad/s, 60 fps", 0.75f, 1.0f / 60, 90},
      {"backwards at 64 rad/s, 25 fps", 0.0f, 0.04f, 40},
      {"standing still", 0.5f, 1.0f / 30, 100},
      {"uneven frames at an odd speed", 0.613f, 0.0417f, 70},
      {"a speed beyond the slider", 1.3f, 1.0f / 50, 30},
  };
  WaveClock clock;
  float plugin = 0.0f;  // the plug-in's timeAccumulator
  for (const Stretch& run : runs) {
    for (int frame = 0; frame < run.frames; ++frame) {
      clock.Advance(run.speed, run.seconds);
      plugin += colourwave::SpeedFactor(run.speed) * run.seconds;
      ASSERT_LT(AngleBetween(clock.Phase(), plugin), 1e-4) << run.what << ", frame " << frame;
    }
  }
  EXPECT_LT(std::fabs(clock.Phase()), 2 * 3.1415927f);
}

// OBS runs for hours. A plain float sum loses small steps once it is large:
// after eight hours at full speed (1.8 million radians) a slow Speed would
// stop the wave. The filter's wave moves as it should.
TEST(WaveClock, StillMovesSlowlyAfterHoursAtFullSpeed) {
  WaveClock clock;
  float plainSum = 0.0f;
  const float frame = 1.0f / 60;
  for (int i = 0; i < 8 * 3600 * 60; ++i) {
    clock.Advance(1.0f, frame);
    plainSum += colourwave::SpeedFactor(1.0f) * frame;
  }
  const float before = clock.Phase();
  const float plainBefore = plainSum;
  const float slow = 0.55f;  // 0.064 rad/s
  for (int i = 0; i < 60; ++i) {
    clock.Advance(slow, frame);
    plainSum += colourwave::SpeedFactor(slow) * frame;
  }
  const double expected = double(colourwave::SpeedFactor(slow)) * 60 * frame;
  EXPECT_NEAR(AngleBetween(clock.Phase(), before), expected, 1e-5);
  // The premise: the plain sum's step is lost here.
  EXPECT_EQ(plainSum, plainBefore);
}

TEST(WaveClock, AStepThatIsNoNumberLeavesThePhase) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const struct {
    float speed;
    float seconds;
  } steps[] = {{nan, 0.04f},   {0.75f, nan},  {infinity, 0.04f}, {-infinity, 0.04f},
               {3e38f, 0.04f}, {1e20f, 1.0f}, {0.75f, infinity}};
  for (const auto& step : steps) {
    WaveClock clock;
    clock.Advance(0.75f, 0.1f);
    const float before = clock.Phase();
    clock.Advance(step.speed, step.seconds);
    EXPECT_EQ(clock.Phase(), before) << step.speed << " for " << step.seconds << " s";
    // And it goes on from there.
    clock.Advance(0.75f, 0.1f);
    EXPECT_NEAR(clock.Phase(), before + 0.8f, 1e-5);
  }
}

}  // namespace
