// What -p options, automation files and presets set, in which order they
// win, and the one-line error for each kind of bad input.
#include <gtest/gtest.h>

#include "Fixture.h"

namespace {

// A preset sets Speed, Phase and Label. An automation file then replaces Phase with keys of 0 at 0
// s and 1 at 2 s, and two -p options follow. Speed keeps its preset value because nothing later
// names it.
TEST(Sources, LaterSourcesReplaceEarlierValuesAndOthersStay) {
  automation::Automation automation(SampleParameters());
  std::string error;
  ASSERT_TRUE(automation.AddPresetJson(
      R"({"parameters": {"Speed": 0.1, "Phase": 0.2, "Label": "preset"}})", "p.json", error))
      << error;
  ASSERT_TRUE(automation.AddAutomationJson(R"({"parameters": {"Phase": [{"time": 0, "value": 0},
      {"time": 2, "value": 1}]}})",
                                           "a.json", error))
      << error;
  ASSERT_TRUE(automation.AddOption("label=a:b,c", error)) << error;  // text keeps ':' and ','
  ASSERT_TRUE(automation.AddOption("8=1.5", error)) << error;        // by index; out of range kept

  // At 1 s Phase is halfway between its keys, 0 + (1 - 0) * 1/2 = 0.5. The list follows the
  // parameters' index order, not the order in which they were set, and the lowercase 'label' still
  // reached 'Label'.
  const std::vector<automation::ParameterValue> values = automation.ValuesAt(1.0);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].name, "Speed");
  EXPECT_EQ(values[0].number, 0.1);
  EXPECT_EQ(values[1].name, "Phase");
  EXPECT_EQ(values[1].number, 0.5);
  // The option '8=1.5' named index 8, which is Process Alpha, and 1.5 arrives unchanged even
  // though it lies outside [0, 1].
  EXPECT_EQ(values[2].name, "Process Alpha");
  EXPECT_EQ(values[2].number, 1.5);
  EXPECT_EQ(values[3].name, "Label");
  EXPECT_TRUE(values[3].isText);
  EXPECT_EQ(values[3].text, "a:b,c");
}

// With no source added nothing is automated, so ValuesAt at 0 s answers an empty list.
TEST(Sources, NothingNamedNothingSent) {
  const automation::Automation automation(SampleParameters());
  EXPECT_TRUE(automation.ValuesAt(0.0).empty());
}

struct OptionError {
  const char* option;
  const char* error;
};

// Each rejected -p option gives exactly its one-line message and leaves the fresh Automation with
// no tracks. '7=0.5' fails because the sample indices jump from 1 to 8. Equal keyframe times count
// as not increasing, and '1e308' parses as a double but exceeds a float.
TEST(Sources, BadOptionsGiveOneLine) {
  const OptionError cases[] = {
      {"Speed", "-p takes NAME=VALUE, not 'Speed'"},
      {"=0.5", "-p takes NAME=VALUE, not '=0.5'"},
      {"Sped=0.5", "unknown parameter 'Sped'"},
      {"7=0.5", "unknown parameter '7'"},
      {"Speed=", "value '' of parameter 'Speed' is not a number"},
      {"Speed=0.5x", "value '0.5x' of parameter 'Speed' is not a number"},
      {"Speed=nan", "value 'nan' of parameter 'Speed' is not a number"},
      {"Speed=1e308",
       "value '1e308' of parameter 'Speed' is beyond a 32-bit float's range (at most 3.4e38 "
       "either way)"},
      {"Speed=0s:0,1s:-1e39",
       "keyframe '1s:-1e39' of 'Speed': '-1e39' is beyond a 32-bit float's range (at most 3.4e38 "
       "either way)"},
      {"Speed=0s:0.2,4s:0.9,4s:1", "keyframe times of 'Speed' must increase: 4s follows 4s"},
      {"Speed=2s:0.2,1s:0.9", "keyframe times of 'Speed' must increase: 1s follows 2s"},
      {"Speed=0s:0.2,4x:0.9",
       "keyframe '4x:0.9' of 'Speed': '4x' is not a time in seconds (e.g. 1.5s)"},
      {"Speed=0s:0.2,4s:", "keyframe '4s:' of 'Speed': '' is not a number"},
      {"Speed=0s:0.2,", "keyframe '' of 'Speed' is not TIME:VALUE (e.g. 1.5s:0.8)"},
      {"Speed=0s:0.2,4s", "keyframe '4s' of 'Speed' is not TIME:VALUE (e.g. 1.5s:0.8)"},
  };
  // A new Automation for each case, so tracks left by one case cannot mask another case that
  // should set nothing.
  for (const OptionError& c : cases) {
    automation::Automation automation(SampleParameters());
    std::string error;
    EXPECT_FALSE(automation.AddOption(c.option, error)) << c.option;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(automation.Tracks().empty()) << c.option;
  }
}

// A JSON text and the exact error line it must produce.
struct FileError {
  const char* json;
  const char* error;
};

// Errors in an automation file carry the file name given, and bad JSON passes the parser's own
// message through. '1e999' fails inside the parser, while '1e308' parses and is then caught by the
// float range check, which reprints it as 1e+308. The keyframe-order message carries no file name
// and is the same line that -p gives.
TEST(Sources, BadAutomationFilesGiveOneLineAndSetNothing) {
  const FileError cases[] = {
      {"{",
       "'a.json' is not JSON: parse error at line 1, column 2: syntax error while parsing "
       "object key - unexpected end of input; expected string literal"},
      {"[1]", "'a.json' holds no JSON object"},
      {"{}", "'a.json' has no \"parameters\""},
      {R"({"paramters": {}})", "'a.json': unknown key \"paramters\""},
      {R"({"version": 2, "parameters": {}})",
       "'a.json': version 2 is not one this ffgl-host reads (1)"},
      {R"({"parameters": []})", "'a.json': \"parameters\" must be an object of values by name"},
      {R"({"parameters": {"Speed": 0.5, "Sped": 1}})", "'a.json': unknown parameter 'Sped'"},
      {R"({"parameters": {"Speed": "0.5"}})",
       "'a.json', parameter 'Speed': give a number or a list of keyframes, not \"0.5\""},
      {R"({"parameters": {"Speed": 1e999}})",
       "'a.json' is not JSON: number overflow parsing '1e999'"},
      {R"({"parameters": {"Speed": 1e308}})",
       "'a.json', parameter 'Speed': 1e+308 is beyond a 32-bit float's range (at most 3.4e38 "
       "either way)"},
      {R"({"parameters": {"Speed": [{"time": 0, "value": 0}, {"time": 1, "value": 3.5e38}]}})",
       "'a.json', parameter 'Speed': 3.5e+38 is beyond a 32-bit float's range (at most 3.4e38 "
       "either way)"},
      {R"({"parameters": {"Label": 3}})",
       "'a.json', parameter 'Label': a text parameter takes a string"},
      {R"({"parameters": {"Speed": []}})", "'a.json', parameter 'Speed': no keyframes"},
      {R"({"parameters": {"Speed": [{"time": 0}]}})",
       "'a.json', parameter 'Speed': each keyframe is {\"time\": SECONDS, \"value\": NUMBER}, not "
       "{\"time\":0}"},
      {R"({"parameters": {"Speed": [{"time": 1, "value": 0}, {"time": 0.5, "value": 1}]}})",
       "keyframe times of 'Speed' must increase: 0.5s follows 1s"},
  };
  for (const FileError& c : cases) {
    automation::Automation automation(SampleParameters());
    std::string error;
    EXPECT_FALSE(automation.AddAutomationJson(c.json, "a.json", error)) << c.json;
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(automation.Tracks().empty()) << c.json;
  }
}

// A preset takes only single numbers, or strings for text parameters. Keyframe lists and booleans
// are refused, and a "plugin" key must hold an object. Tracks are not checked in this test.
TEST(Sources, PresetsHoldSingleValues) {
  const FileError cases[] = {
      {R"({"parameters": {"Speed": [{"time": 0, "value": 1}]}})",
       "'p.json', parameter 'Speed': a preset holds single values; keyframes belong in an "
       "automation file"},
      {R"({"parameters": {"Speed": true}})",
       "'p.json', parameter 'Speed': give a number, not true"},
      {R"({"parameters": {"Label": 1}})",
       "'p.json', parameter 'Label': a text parameter takes a string"},
      {R"({"plugin": "x", "parameters": {}})", "'p.json': \"plugin\" must be an object"},
      {R"({"parameters": {"Speed": -1e300}})",
       "'p.json', parameter 'Speed': -1e+300 is beyond a 32-bit float's range (at most 3.4e38 "
       "either way)"},
  };
  for (const FileError& c : cases) {
    automation::Automation automation(SampleParameters());
    std::string error;
    EXPECT_FALSE(automation.AddPresetJson(c.json, "p.json", error)) << c.json;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
