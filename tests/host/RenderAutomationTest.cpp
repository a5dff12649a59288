// Parameters over time as the plug-in sees them: the recording fixture
// writes, per frame, the value code 8 gave it and the clock it read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "HostRun.h"
#include "RenderErrorCase.h"

namespace {

// One recorded frame: the level the fixture was given and its clock, moved so that the first frame
// of a render is at zero.
struct Seen {
  float level = 0.0f;
  double clock = 0.0;  // seconds since the fixed start the host sets up
};

// The fixed clock starts at 1000 s; see the host's frame clock.
constexpr double clockStart = 1000.0;

// Reads one "level clock" pair per line. A recorded clock of 1000.3 becomes 0.3. A missing file
// yields an empty vector, which the callers' size assertions catch.
std::vector<Seen> ReadRecord(const std::string& path) {
  std::vector<Seen> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    double level = 0.0;
    std::string clock;
    fields >> level >> clock;
    // strtod on an empty clock field gives 0, so a line holding only a level reads as clock -1000
    // rather than being dropped.
    frames.push_back({static_cast<float>(level), std::strtod(clock.c_str(), nullptr) - clockStart});
  }
  return frames;
}

// The variable assignment in front of the command is shell syntax that applies to the host alone,
// so this text must go to RunShell, not RunHost.
std::string RecordRun(const ScratchDir& dir, const std::string& arguments) {
  return "FIXTURE_RECORD_FILE=" + Quote(dir / "seen.txt") + " " + Quote(FFGL_HOST) + " render " +
         Quote(FIXTURE_RECORD) + " " + arguments;
}

// Linear between two keys, held outside: the interpolation written out
// again here as the reference.
double Interpolate(const std::vector<std::pair<double, double>>& keys, double t) {
  // Keys must be non-empty and sorted by time. The first key at or after t is chosen. For t = 0.4
  // between (0.2, 0.1) and (0.65, 0.9): f = 0.2 / 0.45 ≈ 0.444, giving 0.1 + 0.444 * 0.8 ≈ 0.456.
  if (t <= keys.front().first) return keys.front().second;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      const double f = (t - keys[i - 1].first) / (keys[i].first - keys[i - 1].first);
      return keys[i - 1].second + f * (keys[i].second - keys[i - 1].second);
    }
  }
  // Past the last key the last value holds: t = 1.1 gives -0.5.
  return keys.back().second;
}

// Twelve frames at 10 fps cover t = 0.0 to 1.1. That is before the first key (frames 0 to 2 hold
// 0.1), both ramps, and after the last key (frames 9 to 11 hold -0.5). The level is compared
// exactly, so the reference must give the very float the host passes on.
TEST(RenderAutomation, KeyframesReachThePluginFrameByFrame) {
  const ScratchDir dir;
  const HostResult result =
      RunShell(RecordRun(dir, "--fps 10 --frames 12 -p level=0.2s:0.1,0.65s:0.9,0.9s:-0.5 -o " +
                                  Quote(dir / "out%02d.png")));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<Seen> seen = ReadRecord(dir / "seen.txt");
  ASSERT_EQ(seen.size(), 12u);
  const std::vector<std::pair<double, double>> keys = {{0.2, 0.1}, {0.65, 0.9}, {0.9, -0.5}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // At 10 fps frame i is shown at i / 10 seconds.
    const double t = static_cast<double>(i) / 10.0;
    EXPECT_EQ(seen[i].level, static_cast<float>(Interpolate(keys, t))) << "frame " << i;
    EXPECT_NEAR(seen[i].clock, t, 1e-9) << "frame " << i;
  }
}

// The preset names the parameter "Level" and the automation file names it "level". The ramp can
// only replace the preset's 0.3 if both reach the same parameter.
TEST(RenderAutomation, PresetThenAutomationFileThenOptions) {
  const ScratchDir dir;
  std::ofstream(dir / "preset.json") << R"({"parameters": {"Level": 0.3}})";
  std::ofstream(dir / "auto.json") << R"({"parameters": {"level": [{"time": 0, "value": 0},
                                          {"time": 1, "value": 1}]}})";
  // The automation file replaces the preset's value; keyframes over 1 s.
  HostResult result = RunShell(RecordRun(
      dir, "--fps 4 --frames 5 --preset " + Quote(dir / "preset.json") + " --automation " +
               Quote(dir / "auto.json") + " -o " + Quote(dir / "a%d.png")));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<Seen> seen = ReadRecord(dir / "seen.txt");
  ASSERT_EQ(seen.size(), 5u);
  // At 4 fps the frames fall at 0, 0.25, 0.5, 0.75 and 1 s. On the 0-to-1 ramp the levels are i /
  // 4, and each is exact in float.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].level, i / 4.0f);

  // A -p option replaces both; --save-preset writes what the plug-in held.
  std::remove((dir / "seen.txt").c_str());
  result = RunShell(RecordRun(dir, "--preset " + Quote(dir / "preset.json") + " --automation " +
                                       Quote(dir / "auto.json") + " -p 0=0.75 --save-preset " +
                                       Quote(dir / "saved.json") + " -o " + Quote(dir / "b.png")));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // With no --frames the run records one frame, so a single line also shows the old record was
  // removed.
  seen = ReadRecord(dir / "seen.txt");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].level, 0.75f);
  // The text is searched with one space after the colon, so the preset writer's spacing is part of
  // this check.
  const std::vector<std::uint8_t> saved = ReadFileBytes(dir / "saved.json");
  EXPECT_NE(std::string(saved.begin(), saved.end()).find("\"Level\": 0.75"), std::string::npos);
}

const std::string recorder = Quote(FIXTURE_RECORD);

// Its plug-in name and id differ from the fixture's, which the expected error text gives as
// 'Fixture' (FIX1).
const char* const foreignPreset =
    R"({"version": 1, "plugin": {"name": "OtherFx", "id": "OTHR"}, "parameters": {"Level": 0.3}})";

// Without --force, even a `sheet` run refuses the preset with status 1 and one stderr line. With
// --force, a render applies its Level of 0.3.
TEST(RenderAutomation, APresetFromAnotherPluginAppliesOnlyWithForce) {
  const ScratchDir dir;
  std::ofstream(dir / "foreign.json") << foreignPreset;
  const HostResult refused = RunHost("sheet " + recorder + " --thumb 8x8 --preset " +
                                     Quote(dir / "foreign.json") + " -o " + Quote(dir / "s.png"));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.ErrLines().size(), 1u) << refused.err;
  EXPECT_NE(refused.err.find("was saved from another plug-in"), std::string::npos) << refused.err;

  const HostResult forced = RunShell(RecordRun(
      dir, "--force --preset " + Quote(dir / "foreign.json") + " -o " + Quote(dir / "out.png")));
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  const std::vector<Seen> seen = ReadRecord(dir / "seen.txt");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].level, 0.3f);
}

// A plug-in's parameters may have no name (code 5 answers null) or a name
// cut at 16 bytes, and values may sit at a float's edge: the preset saved
// from them reads back to the same values, the unnamed one by its index.
TEST(RenderAutomation, ASavedPresetReadsBackWhateverTheParametersAreCalled) {
  // The first run saves a.json, and the second loads it and saves b.json. Identical bytes show
  // that the values survive a round trip. 3.4028235e38 is the largest finite float.
  const ScratchDir dir;
  const std::string odd = "render " + Quote(FIXTURE_ODD_ANSWERS) + " --size 4x2 ";
  HostResult result = RunHost(odd + "-p 0=0.25 -p 1=3.4028235e38 --save-preset " +
                              Quote(dir / "a.json") + " -o " + Quote(dir / "a.raw"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  result = RunHost(odd + "--preset " + Quote(dir / "a.json") + " --save-preset " +
                   Quote(dir / "b.json") + " -o " + Quote(dir / "b.raw"));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::uint8_t> a = ReadFileBytes(dir / "a.json");
  EXPECT_EQ(ReadFileBytes(dir / "b.json"), a);
  const auto saved = nlohmann::json::parse(a.begin(), a.end());
  EXPECT_EQ(saved["parameters"],
            nlohmann::json::parse(R"({"0": 0.25, "ABCDEFGHIJKLMNOP": 3.4028235e38})"))
      << saved.dump();
}

const RenderErrorCase automationErrorCases[] = {
    {"keyframe times not increasing", recorder + " -p Level=1s:0.2,0.5s:0.9 -o {dir}out.png",
     "must increase"},
    {"keyframe value not a number", recorder + " -p Level=0s:abc -o {dir}out.png", "Level"},
    {"automation file naming no parameter",
     recorder + " --automation {dir}unknown.json -o {dir}out.png", "Brightness"},
    {"automation file that is no JSON", recorder + " --automation {dir}broken.json -o {dir}out.png",
     "broken.json"},
    {"missing preset", recorder + " --preset {dir}missing.json -o {dir}out.png", "missing.json"},
    {"saved preset taken back when the run fails",
     recorder + " --save-preset {dir}saved.json --frames 4 --fps 10 -o {dir}out%d.png", "frame 2",
     "FIXTURE_FAIL_AT=2 "},
    {"plug-in failing mid-sequence", recorder + " --frames 6 -o {dir}out%d.png", "frame 3",
     "FIXTURE_FAIL_AT=3 "},
    {"preset saved from another plug-in", recorder + " --preset {dir}foreign.json -o {dir}out.png",
     "foreign.json' was saved from another plug-in, 'OtherFx' (OTHR), not 'Fixture' (FIX1); "
     "--force applies it anyway"},
};

class AutomationErrorTest : public testing::TestWithParam<RenderErrorCase> {};

// These files are written before the run, so they belong to the "before" listing. The check is
// that the run adds and removes nothing. broken.json stops partway through, so it is not JSON.
TEST_P(AutomationErrorTest, OneLineBeforeAnyOutputAndNothingLeft) {
  const ScratchDir dir;
  std::ofstream(dir / "unknown.json") << R"({"parameters": {"Brightness": 1}})";
  std::ofstream(dir / "broken.json") << R"({"parameters": )";
  std::ofstream(dir / "foreign.json") << foreignPreset;
  ExpectRenderFails(GetParam(), dir);
}

// Each test takes its name from CaseName applied to the case's description.
INSTANTIATE_TEST_SUITE_P(Render, AutomationErrorTest, testing::ValuesIn(automationErrorCases),
                         [](const testing::TestParamInfo<RenderErrorCase>& info) {
                           return CaseName(info.param.what);
                         });

}  // namespace
