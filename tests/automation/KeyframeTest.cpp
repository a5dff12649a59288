// Keyframes from -p and from an automation file give the same values: exact
// at each key, on the straight line between keys, held outside them. The
// expected values are worked out by hand from the keys (binary fractions,
// so exact in floating point).
#include <gtest/gtest.h>

#include "Fixture.h"

namespace {

// Keys 0 s: 0.25, 4 s: 0.75, 6 s: -0.5.
struct Sample {
  double seconds;
  double value;
};
constexpr Sample samples[] = {
    {-1.0, 0.25},    // held before the first key
    {0.0, 0.25},     // at a key
    {1.0, 0.375},    // 0.25 + 0.5 * 1/4
    {2.0, 0.5},      // halfway
    {3.5, 0.6875},   // 0.25 + 0.5 * 7/8
    {4.0, 0.75},     // at a key
    {5.0, 0.125},    // 0.75 - 1.25 * 1/2
    {5.5, -0.1875},  // 0.75 - 1.25 * 3/4: values outside [0, 1] pass through
    {6.0, -0.5},     // the last key
    {60.0, -0.5},    // held after it
};

void ExpectSamples(const automation::Automation& automation) {
  for (const Sample& sample : samples) {
    EXPECT_EQ(NumberAt(automation, 1, sample.seconds), sample.value)
        << "at " << sample.seconds << " s";
  }
}

TEST(Keyframes, FromTheCommandLine) {
  automation::Automation automation(SampleParameters());
  std::string error;
  ASSERT_TRUE(automation.AddOption("Phase=0s:0.25,4s:0.75,6000ms:-0.5", error)) << error;
  ExpectSamples(automation);
}

TEST(Keyframes, FromAnAutomationFile) {
  automation::Automation automation(SampleParameters());
  std::string error;
  ASSERT_TRUE(automation.AddAutomationJson(R"({"parameters": {"phase": [
      {"time": 0, "value": 0.25}, {"time": 4, "value": 0.75}, {"time": 6, "value": -0.5}]}})",
                                           "a.json", error))
      << error;
  ExpectSamples(automation);
}

TEST(Keyframes, OneKeyIsAConstantAndTimesTakeUnits) {
  automation::Automation automation(SampleParameters());
  std::string error;
  ASSERT_TRUE(automation.AddOption("Speed=2s:0.75", error)) << error;
  ASSERT_TRUE(automation.AddOption("Phase=0:0,250ms:1", error)) << error;
  EXPECT_EQ(NumberAt(automation, 0, 0.0), 0.75);
  EXPECT_EQ(NumberAt(automation, 0, 100.0), 0.75);
  EXPECT_EQ(NumberAt(automation, 1, 0.125), 0.5);
  EXPECT_EQ(NumberAt(automation, 1, 0.25), 1.0);
}

}  // namespace
