// A Kdenlive project and a Shotcut project, each as that editor saves it
// (its own keyframe notation, Phase and Frequence keyframed), rendered by
// melt the way the editors render them: the project's MLT XML with an
// avformat consumer added, the frei0r filter found through FREI0R_PATH. Every
// frame must equal what the FreeFrame GL plug-in draws at the same values
// and time, rendered by ffgl-host, within 1/255.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "Scratch.h"
#include "XvfbServer.h"

namespace {

constexpr int width = 96;
constexpr int height = 54;
constexpr int fps = 25;  // the projects' profile
constexpr int frames = 50;

struct EditorProject {
  const char* editor;
  // In tests/editors/projects/, with @ROOT@, @CLIP@, @WIDTH@ and @HEIGHT@
  // in place of the saving machine's folder, video file and size.
  const char* fixture;
  // The same values for ffgl-host: a constant, or keyframes in seconds of
  // the clip, linear between them, as both editors write '=' keyframes.
  std::vector<std::string> plugInValues;
  // Whether the project blends its track over the black background track
  // (Kdenlive's qtblend does; Shotcut's bottom track is not blended), which
  // is what the editor shows where the effect's mask leaves alpha below 1.
  bool overBlack;
};

// Kdenlive keeps one set of keyframe positions for all of an effect's
// animated parameters and saves even a constant as keyframes; Shotcut saves a
// constant as a plain number and keyframes only what was keyframed.
const EditorProject projects[] = {
    {"Kdenlive",
     "zentrelfx.kdenlive",
     {"speed=0.75", "phase=0s:0.2,1s:0.9,1.52s:0.9", "frequence=0s:0.3,1s:0.5,1.52s:0.6",
      "saturation=0.6", "rgbdecal=0.1", "amplitude=0.45", "range=0.55", "threshold=0.3",
      "process alpha=0"},
     true},
    {"Shotcut",
     "zentrelfx.mlt",
     {"speed=0.75", "phase=0s:0.2,1s:0.9", "frequence=0s:0.3,1.52s:0.6", "saturation=0.6",
      "rgbdecal=0.1", "amplitude=0.45", "range=0.55", "threshold=0.3", "process alpha=0"},
     false},
};

std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// A clip of distinct opaque frames (footage has no alpha) as RGBA rawvideo
// in NUT, so that neither melt nor ffgl-host converts colours on the way in.
// A clip rather than a still: MLT's Qt image producer, which stills go
// through, now and then leaves melt without a single frame.
bool WriteClip(const ScratchDirectory& scratch) {
  {
    std::ofstream raw(scratch.File("clip.raw"), std::ios::binary);
    for (int k = 0; k < frames; ++k) {
      Picture frame = MakePattern(width, height, 20 + k);
      for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
      raw.write(reinterpret_cast<const char*>(frame.rgba.data()),
                static_cast<std::streamsize>(frame.rgba.size()));
    }
  }
  const std::string log = scratch.File("clip.log");
  const bool made = RunShell(Quoted(FFMPEG) + " -v error -y -f rawvideo -pix_fmt rgba -s " +
                                 std::to_string(width) + "x" + std::to_string(height) + " -r " +
                                 std::to_string(fps) + " -i " + Quoted(scratch.File("clip.raw")) +
                                 " -c:v rawvideo -f nut " + Quoted(scratch.File("clip.nut")),
                             log) == 0;
  if (!made) ADD_FAILURE() << "making the clip: " << ReadText(log);
  return made;
}

// Source over opaque black: colours weighted by alpha, alpha 1.
Picture OverBlack(Picture picture) {
  for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
    const int alpha = picture.rgba[i + 3];
    for (std::size_t c = i; c < i + 3; ++c) {
      picture.rgba[c] = static_cast<std::uint8_t>((picture.rgba[c] * alpha + 127) / 255);
    }
    picture.rgba[i + 3] = 255;
  }
  return picture;
}

std::string Numbered(const char* pattern, int number) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, number);
  return name;
}

class MeltRendersProject : public testing::TestWithParam<EditorProject> {};

TEST_P(MeltRendersProject, EveryFrameMatchesThePlugIn) {
  const EditorProject& project = GetParam();
  const ScratchDirectory scratch(std::string("editors-") + project.editor);
  ASSERT_TRUE(WriteClip(scratch));

  const std::string fixture = ReadText(std::string(PROJECTS_DIR) + "/" + project.fixture);
  ASSERT_FALSE(fixture.empty()) << project.fixture;
  std::string filled = Replaced(fixture, "@ROOT@", scratch.File(""));
  filled = Replaced(filled, "@CLIP@", "clip.nut");
  filled = Replaced(filled, "@WIDTH@", std::to_string(width));
  filled = Replaced(filled, "@HEIGHT@", std::to_string(height));
  // What an editor's export adds to its copy of the project: the consumer,
  // here lossless RGBA pictures, rendering on one thread that drops no frame.
  filled.insert(filled.rfind("</mlt>"),
                "  <consumer mlt_service=\"avformat\" target=\"melt%04d.png\" vcodec=\"png\" "
                "pix_fmt=\"rgba\" real_time=\"-1\"/>\n");
  std::ofstream(scratch.File(project.fixture)) << filled;

  // melt as Shotcut runs its export jobs; relative resources resolve against
  // the project's folder, as in the editors.
  const std::string meltLog = scratch.File("melt.log");
  ASSERT_EQ(RunShell("cd " + Quoted(scratch.File("")) + " && FREI0R_PATH=" + Quoted(FREI0R_DIR) +
                         " " + Quoted(MELT) + " -verbose -progress2 -abort " +
                         Quoted("xml:" + std::string(project.fixture)),
                     meltLog),
            0)
      << ReadText(meltLog);

  // ffgl-host sets the plug-in's clock to each frame's time in the clip.
  std::string plugIn = Quoted(FFGL_HOST) + " render " + Quoted(ZENTREL_PLUGIN) + " -i " +
                       Quoted(scratch.File("clip.nut")) + " --quiet -o " +
                       Quoted(scratch.File("gl%04d.png"));
  for (const std::string& value : project.plugInValues) plugIn += " -p " + Quoted(value);
  const std::string plugInLog = scratch.File("ffgl-host.log");
  ASSERT_EQ(RunShell(plugIn, plugInLog), 0) << ReadText(plugInLog);

  // melt numbers its files from 1, ffgl-host from 0; both hold frame k at k / fps s.
  for (int k = 0; k < frames; ++k) {
    const Picture rendered = ReadPng(scratch.File(Numbered("melt%04d.png", k + 1)));
    ASSERT_EQ(rendered.width, width) << "melt left out frame " << k << ": " << ReadText(meltLog);
    Picture expected = ReadPng(scratch.File(Numbered("gl%04d.png", k)));
    ASSERT_EQ(expected.width, width) << "ffgl-host left out frame " << k;
    if (project.overBlack) expected = OverBlack(expected);
    EXPECT_LE(LargestDifference(rendered, expected), 1) << "frame " << k;
  }
  EXPECT_TRUE(ReadPng(scratch.File(Numbered("melt%04d.png", frames + 1))).rgba.empty())
      << "melt rendered more than the project's " << frames << " frames";
}

void PrintTo(const EditorProject& project, std::ostream* out) { *out << project.editor; }

INSTANTIATE_TEST_SUITE_P(Editors, MeltRendersProject, testing::ValuesIn(projects),
                         [](const testing::TestParamInfo<EditorProject>& info) {
                           return std::string(info.param.editor);
                         });

}  // namespace

// Kdenlive's projects blend tracks with Qt, which MLT loads only with a
// display.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new XvfbServer);
  return RUN_ALL_TESTS();
}
