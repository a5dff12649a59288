// Frames of OBS's image source through the filter against the FreeFrame GL
// plug-in's frames of the same picture through `ffgl-host render`, at the
// same parameter values and the same phase: after the filter has had N
// ticks of OBS's video, the plug-in's frame N at the same frame rate.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FilteredImage.h"
#include "HostRun.h"
#include "ObsFrames.h"
#include "ObsSession.h"
#include "PluginReference.h"

namespace {

constexpr int tolerance = 2;  // of 255, on every channel of every pixel
constexpr int width = 160;
constexpr int height = 90;

class MatchesThePlugIn : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch = new ScratchDir;
    picture = *scratch / "picture.png";
    WritePicture(picture, TestPicture(width, height));
  }
  static void TearDownTestSuite() { delete scratch; }

  // OBS's frame after `ticks`, against the plug-in's after as many frames.
  void Expect(const char* what, const Values& values, int ticks) {
    ObsSession::Get().CatchUp();
    const FilteredImage filtered(picture, values);
    ASSERT_TRUE(filtered.FilterMade()) << what;
    const int frames = ObsSession::Get().RunTicks(ticks);
    const Picture obs = DrawSource(filtered.Image());
    const Picture plugin = Premultiplied(
        PluginFrame(picture, width, height, ParameterArguments(values), ObsSession::fps, frames));
    ExpectWithin(plugin, obs, tolerance,
                 std::string(what) + ", after " + std::to_string(ticks) + " ticks (" +
                     std::to_string(frames) + " frames)");
  }

  static ScratchDir* scratch;
  static std::string picture;
};
ScratchDir* MatchesThePlugIn::scratch = nullptr;
std::string MatchesThePlugIn::picture;

struct Case {
  const char* what;
  Values values;  // index order
  int ticks;
};

// Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
const Case cases[] = {
    {"defaults, standing still", defaults, 6},
    {"forwards at 8 rad/s", {0.75, 0.1, 0.7, 0.5, 0.0, 0.5, 0.5, 0.0, 0.0}, 15},
    {"backwards at 64 rad/s", {0.0, 0.5, 0.2, 0.9, 0.3, 0.8, 0.5, 0.0, 0.0}, 3},
    {"odd speed, longer run", {0.613, 0.5, 0.45, 0.5, 0.0, 0.5, 0.35, 0.0, 0.0}, 40},
    {"soft mask", {0.5, 0.5, 0.33, 0.5, 0.0, 0.5, 0.3, 0.5, 0.0}, 0},
    {"mask, alpha waved", {0.3, 0.5, 0.2, 0.5, 0.0, 0.7, 0.5, 0.6, 1.0}, 7},
    {"alpha waved, no mask", {0.5, 0.8, 0.2, 0.5, 0.0, 0.5, 0.6, 0.0, 1.0}, 0},
    {"grey, flat wave", {0.5, 0.5, 0.2, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0}, 0},
    {"grey with decal", {0.5, 0.0, 1.0, 0.0, 1.0, 0.5, 0.5, 0.0, 0.0}, 0},
    {"values outside [0, 1]", {1.2, -0.3, 1.4, 1.5, -0.5, 1.2, -0.2, 1.1, 0.0}, 4},
    {"all at one", {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, 9},
};

TEST_F(MatchesThePlugIn, OverATableOfParameterSets) {
  for (const Case& c : cases) Expect(c.what, c.values, c.ticks);
}

// A live host's clock: Speed moved while the wave runs goes on from the
// phase reached (the plug-in adds each frame's step at that frame's Speed),
// and Speed 0.5 holds it where it is.
TEST_F(MatchesThePlugIn, MovingSpeedCarriesTheWaveOnFromWhereItIs) {
  Values values = {0.75, 0.5, 0.6, 0.5, 0.0, 0.5, 0.5, 0.0, 0.0};
  ObsSession::Get().CatchUp();
  const FilteredImage filtered(picture, values);
  ASSERT_TRUE(filtered.FilterMade());
  // Frame by frame, the Speed each frame ran at; frame 0 has no step.
  std::vector<double> speeds = {values[speedIndex]};
  for (const double speed : {0.75, 0.25, 0.5, 0.9}) {
    values[speedIndex] = speed;
    obs_data_t* settings = SettingsOf(values);
    obs_source_update(filtered.Filter(), settings);
    obs_data_release(settings);
    const int frames = ObsSession::Get().RunTicks(6);
    speeds.insert(speeds.end(), std::size_t(frames), speed);
  }
  // The same Speeds as keyframes on the plug-in's frames.
  std::string keyframes = "speed=";
  for (std::size_t frame = 0; frame < speeds.size(); ++frame) {
    char key[48];
    std::snprintf(key, sizeof key, "%s%gs:%g", frame ? "," : "", double(frame) / ObsSession::fps,
                  speeds[frame]);
    keyframes += key;
  }
  std::vector<std::string> arguments = ParameterArguments(values);
  arguments.erase(arguments.begin());
  arguments.push_back(keyframes);
  const Picture obs = DrawSource(filtered.Image());
  const Picture plugin =
      PluginFrame(picture, width, height, arguments, ObsSession::fps, int(speeds.size()) - 1);
  ExpectWithin(plugin, obs, tolerance, "Speed moved four times");
}

}  // namespace
