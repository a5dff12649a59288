// A preset saved from a plug-in's values reads back to the same values, and
// its text is the documented shape.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

TEST(Preset, ReadTextFileNamesAMissingFile) {
  std::string text, error;
  EXPECT_FALSE(automation::ReadTextFile("/nonexistent/p.json", text, error));
  EXPECT_EQ(error, "cannot read '/nonexistent/p.json': No such file or directory");
}

}  // namespace
