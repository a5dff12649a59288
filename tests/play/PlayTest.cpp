// ffgl-host play, run as a user runs it but scripted, in a private Xvfb: its
// frames against `render` at the same clock, its panel over the frame, and
// its refusals. Every run must close its window cleanly: exit 0, nothing on
// standard error (under the sanitizer presets, no leak report either).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "XvfbServer.h"
#include "image/ImageCodec.h"

namespace {

const ::testing::Environment* const xvfb = ::testing::AddGlobalTestEnvironment(new XvfbServer);

struct Picture {
  std::vector<std::uint8_t> pixels;  // RGBA8, bottom row first
  int width = 0;
  int height = 0;
};

Picture Load(const std::string& path) {
  Picture picture;
  std::string error;
  EXPECT_TRUE(DecodeImageFile(path, picture.pixels, picture.width, picture.height, error)) << error;
  return picture;
}

// The largest difference of any channel of any pixel in x0 <= x < x1,
// y0 <= y < y1 (rows counted from the top), in steps of 1/255.
int LargestDifference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  int largest = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const std::size_t at = (static_cast<std::size_t>(a.height - 1 - y) * a.width + x) * 4;
      for (int c = 0; c < 4; ++c) {
        largest = std::max(largest, std::abs(a.pixels[at + c] - b.pixels[at + c]));
      }
    }
  }
  return largest;
}

std::string Expand(std::string text, const std::string& dir) {
  for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
    text.replace(at, 5, dir);
  }
  return text;
}

const std::string zentrel = Quote(ZENTREL_PLUGIN);

void ExpectClean(const HostResult& result) {
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
}

// Inputs the cases share: a picture with a gradient in every channel,
// alpha included, and a one-second 10 fps clip of ffmpeg's test source
// stored losslessly beside its frames as PNG files.
class PlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ScratchDir();
    const int width = 96;
    const int height = 64;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
        p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
        p[2] = static_cast<std::uint8_t>((x + y) * 255 / (width + height - 2));
        p[3] = static_cast<std::uint8_t>(255 - y * 2);
      }
    }
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(pixels.data(), width, height, png));
    WriteFileBytes((*dir) / "gradient.png", png);
    const std::string source = " -f lavfi -i testsrc2=size=160x120:rate=10:duration=1 ";
    const HostResult made = RunShell(
        Quote(FFMPEG) + " -loglevel error -y" + source + "-c:v png " + Quote((*dir) / "clip.mkv") +
        " && " + Quote(FFMPEG) + " -loglevel error -y" + source + Quote((*dir) / "frame%02d.png"));
    ASSERT_EQ(made.exitCode, 0) << made.err;
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }

  static ScratchDir* dir;
};

ScratchDir* PlayTest::dir = nullptr;

struct MatchCase {
  const char* what;
  std::string play;    // after "play PLUGIN"; makes {dir}/play.png
  std::string render;  // after "render PLUGIN"; makes {dir}/render%04d.png
  int lastFrame;       // whose render file to compare
};

// Parameters other than Speed leave no trace in later frames, so a change at
// frame k shows in the last frame exactly as if it had been set from the start.
const MatchCase matchCases[] = {
    {"test picture with a slider moved at frame 5", "-p speed=0.8 --set frequence=0.7@5 --frames 8",
     "-p speed=0.8 -p frequence=0.7 --frames 8", 7},
    {"picture with a switch turned on at frame 2 at 25 fps",
     "-i {dir}/gradient.png --fps 25 --frames 6 -p amplitude=0.8 --set 'process alpha=1@2'",
     "-i {dir}/gradient.png --fps 25 --frames 6 -p amplitude=0.8 -p 'process alpha=1'", 5},
    {"window larger than the picture", "-i {dir}/gradient.png --size 150x90 --frames 3",
     "-i {dir}/gradient.png --size 150x90 --frames 3", 2},
    // Frame 27 at 20 fps is 1.35 s: 0.35 s into the second loop of a 1 s
    // clip, which shows its fourth frame.
    {"video in its second loop", "-i {dir}/clip.mkv --fps 20 --frames 28 --set phase=0.3@27",
     "-i {dir}/frame04.png --fps 20 --frames 28 -p phase=0.3", 27},
};

void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.what; }

class PlayMatchesRender : public PlayTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(PlayMatchesRender, SnapshotEqualsRenderWithinOneStep) {
  const MatchCase& c = GetParam();
  const std::string d = (*dir) / ".";
  const std::string snapshot = (*dir) / "play.png";
  std::filesystem::remove(snapshot);
  ExpectClean(
      RunHost("play " + zentrel + " " + Expand(c.play, d) + " --snapshot " + Quote(snapshot)));
  ExpectClean(RunHost("render " + zentrel + " " + Expand(c.render, d) + " --quiet -o " +
                      Quote((*dir) / "render%04d.png")));
  char name[32];
  std::snprintf(name, sizeof name, "render%04d.png", c.lastFrame);
  const Picture played = Load(snapshot);
  const Picture rendered = Load((*dir) / name);
  ASSERT_EQ(played.width, rendered.width);
  ASSERT_EQ(played.height, rendered.height);
  EXPECT_LE(LargestDifference(played, rendered, 0, 0, played.width, played.height), 1);
}

INSTANTIATE_TEST_SUITE_P(Play, PlayMatchesRender, ::testing::ValuesIn(matchCases),
                         [](const auto& info) { return CaseName(info.param.what); });

// Keys pressed by the script act on the clock as a user's would: the frame
// shown last is the one render gives at the clock's tick.
const MatchCase keyCases[] = {
    // Paused at frame 2 (tick 2), held, then one step: tick 3.
    {"pause then step", "-p speed=0.8 --frames 6 --key space@2 --key right@5",
     "-p speed=0.8 --frames 4", 3},
    // Running again after a pause resumes from the tick it held.
    {"pause then resume", "-p speed=0.8 --frames 7 --key space@1 --key space@4",
     "-p speed=0.8 --frames 4", 3},
    // A new instance at frame 4: frame 7 is its fourth.
    {"reset the clock", "-p speed=0.8 -p frequence=0.6 --frames 8 --key r@4",
     "-p speed=0.8 -p frequence=0.6 --frames 4", 3},
    // Escape before frame 3 ends the run with frame 2 as the last.
    {"escape", "-p speed=0.3 --frames 50 --key escape@3", "-p speed=0.3 --frames 3", 2},
};

INSTANTIATE_TEST_SUITE_P(Keys, PlayMatchesRender, ::testing::ValuesIn(keyCases),
                         [](const auto& info) { return CaseName(info.param.what); });

// S saves the plug-in's frame and P the values, under names not yet taken.
TEST_F(PlayTest, SavesFramesAndPresetsWithoutOverwriting) {
  const ScratchDir work;
  WriteFileBytes(work / "ZentrelFx-0001.png", {1, 2, 3});
  const HostResult result = RunShell(
      "cd " + Quote(work / ".") + " && " + Quote(FFGL_HOST) + " play " + zentrel +
      " -p speed=0.8 -p frequence=0.7 --frames 5 --key s@3 --key p@3 --key s@4 </dev/null");
  ExpectClean(result);
  EXPECT_EQ(result.out,
            "saved ZentrelFx-0002.png\nsaved ZentrelFx-0001.json\nsaved ZentrelFx-0003.png\n");
  EXPECT_EQ(ReadFileBytes(work / "ZentrelFx-0001.png"), (std::vector<std::uint8_t>{1, 2, 3}));
  ExpectClean(RunHost("render " + zentrel +
                      " -p speed=0.8 -p frequence=0.7 --frames 5 --quiet -o " +
                      Quote(work / "render%d.png")));
  for (const auto& [saved, rendered] :
       {std::pair<const char*, const char*>{"ZentrelFx-0002.png", "render3.png"},
        {"ZentrelFx-0003.png", "render4.png"}}) {
    const Picture a = Load(work / saved);
    const Picture b = Load(work / rendered);
    ASSERT_EQ(a.width, b.width);
    EXPECT_LE(LargestDifference(a, b, 0, 0, a.width, a.height), 1) << saved;
  }
  const std::vector<std::uint8_t> preset = ReadFileBytes(work / "ZentrelFx-0001.json");
  const std::string text(preset.begin(), preset.end());
  EXPECT_NE(text.find("\"Frequence\": 0.7"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Speed\": 0.8"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Phase\": 0.5"), std::string::npos) << text;
}

// The panel covers the top left of the window and nothing else: beyond it
// the window shows the plug-in's frame untouched.
TEST_F(PlayTest, PanelDrawsOverTheFrameOnly) {
  const std::string frame = (*dir) / "frame.png";
  const std::string window = (*dir) / "window.png";
  ExpectClean(RunHost("play " + zentrel + " --frames 3 -p frequence=0.7 --snapshot " +
                      Quote(frame) + " --window-snapshot " + Quote(window)));
  const Picture plain = Load(frame);
  const Picture shown = Load(window);
  ASSERT_EQ(plain.width, 640);
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 360);
  EXPECT_GT(LargestDifference(plain, shown, 20, 20, 200, 120), 40);
  EXPECT_EQ(LargestDifference(plain, shown, 540, 300, 640, 360), 0);
#if defined(PLAY_WINDOW_SCREENSHOT)
  // The README's picture of the window, rewritten by every run.
  std::filesystem::copy_file(window, PLAY_WINDOW_SCREENSHOT,
                             std::filesystem::copy_options::overwrite_existing);
#endif
}

TEST_F(PlayTest, PanelTogglesOffWithNoPanel) {
  const std::string frame = (*dir) / "frame.png";
  const std::string window = (*dir) / "window.png";
  ExpectClean(RunHost("play " + zentrel + " --frames 2 --no-panel --snapshot " + Quote(frame) +
                      " --window-snapshot " + Quote(window)));
  const Picture plain = Load(frame);
  const Picture shown = Load(window);
  EXPECT_EQ(LargestDifference(plain, shown, 0, 0, plain.width, plain.height), 0);
}

struct RefusalCase {
  const char* what;
  std::string arguments;  // after "play"; {dir} is the scratch directory
  int status;
  const char* expected;  // part of the one error line
};

const RefusalCase refusalCases[] = {
    {"missing image", zentrel + " -i {dir}/missing.png --frames 1", 1, "cannot read image"},
    {"missing video", zentrel + " -i {dir}/missing.mp4 --frames 1", 1, "missing.mp4"},
    {"unknown parameter", zentrel + " -p NoSuchParam=1 --frames 1", 1,
     "unknown parameter 'NoSuchParam'"},
    {"unknown parameter in a scripted change", zentrel + " --set NoSuchParam=1@0 --frames 1", 1,
     "unknown parameter 'NoSuchParam'"},
    {"scripted value that is no number", zentrel + " --set speed=fast@0 --frames 1", 1,
     "is not a number"},
    {"scripted change without a frame", zentrel + " --set speed=1 --frames 1", 2, "--set"},
    {"scripted key that does not exist", zentrel + " --key f@1 --frames 3", 2, "--key"},
    {"scripted change without a fixed clock", zentrel + " --set speed=1@3", 2, "--frames or --fps"},
    {"plug-in refusing a frame", Quote(FIXTURE_REFUSE_FRAME) + " --frames 3", 1,
     "refuses to render frame 0 (code 17)"},
    {"plug-in refusing an instance", Quote(FIXTURE_REFUSE_INSTANCE) + " --frames 3", 1,
     "refuses to create an instance (code 18)"},
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.what; }

class PlayRefuses : public PlayTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PlayRefuses, WithOneLineAndNoSnapshot) {
  const RefusalCase& c = GetParam();
  const std::string snapshot = (*dir) / "refused.png";
  const HostResult result = RunHost("play " + Expand(c.arguments, (*dir) / ".") + " --snapshot " +
                                    Quote(snapshot) + " --window-snapshot " + Quote(snapshot));
  EXPECT_EQ(result.exitCode, c.status);
  ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
  EXPECT_NE(result.err.find(c.expected), std::string::npos) << result.err;
  EXPECT_EQ(result.err.rfind("ffgl-host play: ", 0), 0u) << result.err;
  EXPECT_FALSE(std::filesystem::exists(snapshot));
}

INSTANTIATE_TEST_SUITE_P(Play, PlayRefuses, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST_F(PlayTest, RefusesWithoutADisplay) {
  const HostResult result = RunShell("env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(FFGL_HOST) +
                                     " play " + zentrel + " --frames 1 </dev/null");
  EXPECT_EQ(result.exitCode, 1);
  ASSERT_EQ(result.ErrLines().size(), 1u) << result.err;
  EXPECT_NE(result.err.find("cannot open a window"), std::string::npos) << result.err;
}

}  // namespace
