// A preset saved from a plug-in's values reads back to the same values, and
// its text is the documented shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>

#include "Fixture.h"

namespace {

TEST(Preset, SavedTextIsTheDocumentedShape) {
  // Values as a plug-in hands them back: 32-bit floats widened to double.
  const std::vector<automation::ParameterValue> values = {
      {8, "Process Alpha", false, 1.0, ""},
      {0, "Speed", false, static_cast<double>(0.2f), ""},
      {9, "Label", true, 0.0, "caf\xc3\xa9 \"quoted\""},
      {1, "Phase", false, -2.5, ""},
  };
  const std::string text = automation::FormatPreset(values, {"ZentrelV1", "ZWV1"});
  EXPECT_EQ(text, R"({
  "version": 1,
  "plugin": {
    "name": "ZentrelV1",
    "id": "ZWV1"
  },
  "parameters": {
    "Speed": 0.2,
    "Phase": -2.5,
    "Process Alpha": 1.0,
    "Label": "café \"quoted\""
  }
}
)");
}

TEST(Preset, ReadsBackTheValuesItSaved) {
  const std::vector<automation::ParameterValue> saved = {
      {0, "Speed", false, static_cast<double>(0.7f), ""},
      {1, "Phase", false, 0.0, ""},
      {8, "Process Alpha", false, 1.0, ""},
      {9, "Label", true, 0.0, "a,b:c"},
  };
  automation::Automation automation(SampleParameters());
  std::string error;
  automation::PresetIdentity identity;
  ASSERT_TRUE(automation.AddPresetJson(automation::FormatPreset(saved, {"Zentrel", "ZWV1"}),
                                       "p.json", error, &identity))
      << error;
  EXPECT_EQ(identity.pluginName, "Zentrel");
  EXPECT_EQ(identity.pluginId, "ZWV1");
  const std::vector<automation::ParameterValue> read = automation.ValuesAt(123.0);
  ASSERT_EQ(read.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(read[i].index, saved[i].index);
    EXPECT_EQ(read[i].text, saved[i].text);
    // The plug-in gets the same 32-bit value back.
    EXPECT_EQ(static_cast<float>(read[i].number), static_cast<float>(saved[i].number));
  }
}

// Whatever a plug-in calls its parameters and whatever values it holds, the
// preset saved from them reads back: every value JSON can carry comes back
// to its own parameter, and one it cannot carry (a plug-in's infinite
// default) is left out, so the plug-in keeps its own.
struct RoundTrip {
  const char* what;
  std::vector<automation::ParameterValue> saved;  // every parameter, as FormatPreset gets them
  std::vector<std::uint32_t> leftOut;             // indices the preset cannot carry
};

constexpr float largest = std::numeric_limits<float>::max();

const RoundTrip roundTrips[] = {
    {"names alike but for case", {{0, "Gain", false, 0.5, ""}, {1, "gain", false, 0.25, ""}}, {}},
    {"an empty name", {{0, "", false, 0.5, ""}, {1, "Mix", false, 0.75, ""}}, {}},
    {"a name that is another index",
     {{0, "1", false, 0.125, ""}, {1, "Speed", false, 0.375, ""}},
     {}},
    {"a name that hides the only other key",
     {{0, "", false, 0.125, ""}, {1, "0", false, 0.375, ""}},
     {0}},
    {"a name that is not UTF-8", {{0, "caf\xe9", false, 0.3f, ""}}, {}},
    {"numbers at a float's edges",
     {{0, "a", false, largest, ""},
      {1, "b", false, -largest, ""},
      {2, "c", false, std::numeric_limits<float>::denorm_min(), ""},
      {3, "d", false, -0.0, ""},
      {4, "e", false, 0.1f, ""},
      {5, "f", false, 16777216.0, ""}},
     {}},
    {"defaults no JSON number holds",
     {{0, "inf", false, std::numeric_limits<double>::infinity(), ""},
      {1, "nan", false, std::numeric_limits<double>::quiet_NaN(), ""},
      {2, "kept", false, 0.5, ""}},
     {0, 1}},
    {"texts",
     {{0, "quoted", true, 0.0, "\"a\" \\ b"},
      {1, "lines", true, 0.0, "one\ntwo\tthree\x01"},
      {2, "empty", true, 0.0, ""},
      {3, "emoji", true, 0.0, "\xf0\x9f\x8c\x8a wave"}},
     {}},
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

class PresetRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(PresetRoundTrip, ReadsBackToTheSameParameters) {
  const RoundTrip& c = GetParam();
  std::vector<automation::ParameterInfo> parameters;
  for (const automation::ParameterValue& value : c.saved) {
    parameters.push_back({value.index, value.name, value.isText});
  }
  automation::Automation read(parameters);
  std::string error;
  const std::string text = automation::FormatPreset(c.saved, {"Fixture", "FIX1"});
  ASSERT_TRUE(read.AddPresetJson(text, "p.json", error)) << error << "\n" << text;
  std::vector<automation::ParameterValue> expected;
  for (const automation::ParameterValue& value : c.saved) {
    if (std::find(c.leftOut.begin(), c.leftOut.end(), value.index) == c.leftOut.end()) {
      expected.push_back(value);
    }
  }
  const std::vector<automation::ParameterValue> got = read.ValuesAt(0.0);
  ASSERT_EQ(got.size(), expected.size()) << text;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].index, expected[i].index) << text;
    EXPECT_EQ(got[i].text, expected[i].text) << text;
    // The same 32-bit value, sign of zero included.
    const float want = static_cast<float>(expected[i].number);
    const float have = static_cast<float>(got[i].number);
    EXPECT_EQ(std::memcmp(&want, &have, sizeof want), 0) << want << " read back as " << have;
  }
}

INSTANTIATE_TEST_SUITE_P(Awkward, PresetRoundTrip, testing::ValuesIn(roundTrips),
                         [](const testing::TestParamInfo<RoundTrip>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p != '\0'; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           }
                           return name;
                         });

TEST(Preset, ReadTextFileNamesAMissingFile) {
  std::string text, error;
  EXPECT_FALSE(automation::ReadTextFile("/nonexistent/p.json", text, error));
  EXPECT_EQ(error, "cannot read '/nonexistent/p.json': No such file or directory");
}

}  // namespace
