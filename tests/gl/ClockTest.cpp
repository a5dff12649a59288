#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <set>

#include "ColourWaveReference.h"
#include "RenderFixture.h"

namespace {

// Reads the plug-in's `time` uniform straight from its program, so the
// clock is checked exactly rather than through the pixels.
class Clock : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    if (IsSkipped()) return;
    if (!ClockIsFixed()) GTEST_SKIP() << "the host cannot fix the plug-in's clock here";
    getUniformfv = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(Context().ProcAddress("glGetUniformfv"));
    ASSERT_NE(getUniformfv, nullptr);
    input = MakeFloatTexture({0.5f, 0.5f, 0.5f, 1.0f}, 1, 1, 1, 1);
    target = MakeFloatTarget(1, 1);
  }
  void TearDown() override {
    target.reset();
    if (input != 0) glDeleteTextures(1, &input);
    RenderFixture::TearDown();
  }

  // The instance and the program it made at set-up.
  std::pair<void*, GLuint> CreateWithProgram() {
    std::set<GLuint> before;
    for (GLuint name = 1; name < 256; ++name) {
      if (GL().IsProgram(name)) before.insert(name);
    }
    void* instance = CreateInstance();
    for (GLuint name = 1; name < 256; ++name) {
      if (GL().IsProgram(name) && before.count(name) == 0) return {instance, name};
    }
    ADD_FAILURE() << "no program appeared at set-up";
    return {instance, 0};
  }

  float Time(GLuint program) {
    float value = std::numeric_limits<float>::quiet_NaN();
    getUniformfv(program, GL().GetUniformLocation(program, "time"), &value);
    return value;
  }

  TextureRecord Input() const { return TextureRecord{1, 1, 1, 1, input}; }

  PFNGLGETUNIFORMFVPROC getUniformfv = nullptr;
  GLuint input = 0;
  std::unique_ptr<FloatTarget> target;
};

TEST_F(Clock, TimeGrowsBySpeedFactorTimesDelta) {
  struct Case {
    float speed;
    float radiansPerSecond;
  };
  const Case cases[] = {{0.0f, -64.0f}, {0.25f, -8.0f}, {0.5f, 0.0f}, {0.75f, 8.0f}, {1.0f, 64.0f}};
  for (const Case& c : cases) {
    auto [instance, program] = CreateWithProgram();
    SetParam(instance, 0, c.speed);
    ASSERT_EQ(RenderAt(instance, 0.5, Input()), MixedValue{ResultSuccess});
    EXPECT_EQ(Time(program), c.radiansPerSecond * 0.5f) << "speed " << c.speed;
    ASSERT_EQ(RenderAt(instance, 0.75, Input()), MixedValue{ResultSuccess});
    EXPECT_EQ(Time(program), c.radiansPerSecond * 0.75f) << "speed " << c.speed;
    EXPECT_EQ(Call(*plugin, HostCall::ParamRead, 0, instance), MixedFromFloat(c.speed))
        << "the clock never writes Speed back";
    DestroyInstance(instance);
  }
}

// Rounded to single precision even where the compiler keeps floats in wider
// registers (x87): a store to memory is the one rounding it cannot skip.
float Single(double value) {
  volatile float stored = static_cast<float>(value);
  return stored;
}

// The frame delta as the effect takes it: seconds from the performance
// counter (nanoseconds here) in double, the difference narrowed to single.
float FrameDelta(double fromSeconds, double toSeconds) {
  const auto seconds = [](double at) {
    return static_cast<double>(std::llround(at * 1e9)) / 1e6 / 1000.0;
  };
  return Single(seconds(toSeconds) - seconds(fromSeconds));
}

// One step of the clock in single precision: the product of two floats is
// exact in double and then rounded, and so is the sum.
float SinglePrecisionStep(float accumulator, float factor, float delta) {
  const float product = Single(static_cast<double>(factor) * delta);
  return Single(static_cast<double>(accumulator) + product);
}

// Factors that are not powers of two, at uneven frame intervals, with the
// wave turned back and forth so that the sum keeps cancelling: every product
// rounds, and a build that keeps products and sums in wider registers (x87)
// drifts away from the 64-bit build.
TEST_F(Clock, UnevenFramesSumInSinglePrecisionAsEveryBuildDoes) {
  const float speeds[] = {0.6f, 0.9f, 0.1f, 0.35f, 0.999f};
  // The factor each build uses, from one frame exactly half a second after
  // set-up, whose time is the factor halved; a build may round the cube
  // differently in the last bit.
  std::map<float, float> factors;
  for (float speed : speeds) {
    auto [instance, program] = CreateWithProgram();
    SetParam(instance, 0, speed);
    ASSERT_EQ(RenderAt(instance, 0.5, Input()), MixedValue{ResultSuccess});
    const float factor = Time(program) * 2.0f;
    const float reference = ReferenceSpeedFactor(speed);
    EXPECT_LE(std::abs(factor - reference),
              std::nextafter(std::abs(reference), INFINITY) - std::abs(reference))
        << "speed " << speed << ": factor " << factor << ", reference " << reference;
    factors[speed] = factor;
    DestroyInstance(instance);
  }

  struct Frame {
    double seconds;
    float speed;
  };
  const Frame frames[] = {{0.13, 0.9f},   {0.29, 0.1f}, {0.41, 0.9f},   {0.7, 0.1f},
                          {0.93, 0.6f},   {1.3, 0.35f}, {1.37, 0.999f}, {2.0, 0.1f},
                          {2.11, 0.9f},   {2.75, 0.1f}, {3.3, 0.35f},   {3.301, 0.6f},
                          {4.05, 0.999f}, {5.2, 0.1f},  {7.77, 0.9f},   {8.03, 0.1f}};
  auto [instance, program] = CreateWithProgram();
  float expected = 0.0f;
  double previous = 0.0;
  for (const Frame& frame : frames) {
    SetParam(instance, 0, frame.speed);
    ASSERT_EQ(RenderAt(instance, frame.seconds, Input()), MixedValue{ResultSuccess});
    expected =
        SinglePrecisionStep(expected, factors[frame.speed], FrameDelta(previous, frame.seconds));
    previous = frame.seconds;
    EXPECT_EQ(Time(program), expected)
        << "frame at " << frame.seconds << " s, speed " << frame.speed;
  }
  DestroyInstance(instance);
}

TEST_F(Clock, FrameWithoutInputStillAdvancesTheClock) {
  auto [instance, program] = CreateWithProgram();
  SetParam(instance, 0, 1.0f);
  const FrameRecord noInput{0, nullptr};
  EXPECT_EQ(RenderAt(instance, 0.5, noInput), MixedValue{ResultFailure});
  ASSERT_EQ(RenderAt(instance, 0.75, Input()), MixedValue{ResultSuccess});
  EXPECT_EQ(Time(program), 64.0f * 0.5f + 64.0f * 0.25f);
  DestroyInstance(instance);
}

TEST_F(Clock, NonFiniteSpeedDoesNotPoisonTheWave) {
  auto [instance, program] = CreateWithProgram();
  SetParam(instance, 0, std::numeric_limits<float>::quiet_NaN());
  ASSERT_EQ(RenderAt(instance, 0.25, Input()), MixedValue{ResultSuccess});
  SetParam(instance, 0, std::numeric_limits<float>::infinity());
  ASSERT_EQ(RenderAt(instance, 0.5, Input()), MixedValue{ResultSuccess});
  SetParam(instance, 0, 0.75f);
  ASSERT_EQ(RenderAt(instance, 1.0, Input()), MixedValue{ResultSuccess});
  EXPECT_EQ(Time(program), 8.0f * 0.5f) << "only the finite frame moved the wave";
  EXPECT_TRUE(std::isinf(FloatFromMixed(Call(*plugin, HostCall::ParamRead, 0, instance))) == false);
  DestroyInstance(instance);
}

}  // namespace
