// How OBS's stored settings map onto the effect's values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FilterSettings.h"

namespace {

using colourwave::parameters;
using zentrel_obs::ValueFromSetting;

// Scene collections store the values under these keys: a user's saved
// scenes depend on them never changing.
TEST(FilterSettings, KeysAreTheNamesInLowerCase) {
  // Listed in parameter-index order, because each parameter is looked up by its index.
  const char* const keys[] = {"speed",     "phase", "frequence", "saturation",   "rgbdecal",
                              "amplitude", "range", "threshold", "process_alpha"};
  for (const auto& parameter : parameters) {
    EXPECT_EQ(zentrel_obs::SettingKey(parameter), keys[parameter.index]);
  }
}

// Finite values inside float range pass through, including 3e38 and 0.0. NaN, both infinities, and
// magnitudes beyond float range such as 1e39 and -1e300 give 0.2, the fallback these cases expect
// for Frequence.
TEST(FilterSettings, NumbersAreTakenAsThePlugInTakesThemAndNoFloatIsTheDefault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const auto& frequence = parameters[colourwave::Frequence];
  const struct {
    double stored;
    float expected;
  } cases[] = {
      {0.2, 0.2f},      {1.7, 1.7f},       {-3.0, -3.0f}, {3e38, 3e38f},  {nan, 0.2f},
      {infinity, 0.2f}, {-infinity, 0.2f}, {1e39, 0.2f},  {-1e300, 0.2f}, {0.0, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueFromSetting(c.stored, frequence), c.expected) << c.stored;
  }
}

TEST(FilterSettings, ASwitchIsOneOrZeroAndOnlyOnFromOneBelowTwo) {
  EXPECT_EQ(zentrel_obs::SwitchValue(true), 1.0f);
  EXPECT_EQ(zentrel_obs::SwitchValue(false), 0.0f);
  colourwave::ParamDefinition aSwitch = parameters[colourwave::ProcessAlpha];
  for (const auto& [value, on] : {std::pair{0.0f, false},
                                  {0.5f, false},
                                  {0.999f, false},
                                  {1.0f, true},
                                  {1.5f, true},
                                  {2.0f, false}}) {
    aSwitch.defaultValue = value;
    EXPECT_EQ(zentrel_obs::SwitchDefault(aSwitch), on) << value;
  }
}

}  // namespace
