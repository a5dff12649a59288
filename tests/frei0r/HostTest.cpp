// The built filter inside real frei0r hosts, found through FREI0R_PATH:
// ffmpeg, MLT's melt and GStreamer. Each host's frames must equal the
// kernel's own output for the same picture, parameters and times; ffmpeg's
// must also match the GL plug-in's, rendered by ffgl-host at each frame's
// time, since ffmpeg does not pass the time frei0r asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "Scratch.h"
#include "kernel/ColourWaveKernel.h"

namespace {

using zentrelfx::ParamValues;

constexpr int width = 48;
constexpr int height = 24;
constexpr int fps = 10;

// Speed, Phase, Frequence, Saturation, RGBDecal, Amplitude, Range, Threshold, Process Alpha
const ParamValues params = {0.75f, 0.3f, 0.45f, 0.6f, 0.1f, 0.5f, 0.5f, 0.3f, 1.0f};

Picture Expected(const Picture& in, double seconds) {
  Picture out = in;
  zentrelfx::WaveRgba8(zentrelfx::PrepareWaveFrame(params, seconds), in.rgba.data(),
                       out.rgba.data(), in.rgba.size() / 4);
  return out;
}

std::string WithFilterPath(const std::string& command) {
  return "FREI0R_PATH=" + Quoted(ZENTRELFX_DIR) + " " + command;
}

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

struct ClipFormat {
  int width = ::width;
  int height = ::height;
  int fps = ::fps;
};

// A clip of distinct frames as RGBA rawvideo in NUT, so no host converts
// colours on the way in.
std::vector<Picture> WriteClip(const ScratchDirectory& scratch, const std::string& name, int frames,
                               const ClipFormat& format = {}) {
  std::vector<Picture> clip;
  std::ofstream raw(scratch.File("clip.raw"), std::ios::binary);
  for (int k = 0; k < frames; ++k) {
    clip.push_back(MakePattern(format.width, format.height, 10 + k));
    raw.write(reinterpret_cast<const char*>(clip.back().rgba.data()),
              static_cast<std::streamsize>(clip.back().rgba.size()));
  }
  raw.close();
  const std::string log = scratch.File("clip.log");
  const int status = RunShell(
      Quoted(FFMPEG) + " -v error -y -f rawvideo -pix_fmt rgba -s " + std::to_string(format.width) +
          "x" + std::to_string(format.height) + " -r " + std::to_string(format.fps) + " -i " +
          Quoted(scratch.File("clip.raw")) + " -c:v rawvideo -f nut " + Quoted(scratch.File(name)),
      log);
  if (status != 0) {
    ADD_FAILURE() << "making the clip: " << ReadText(log);
    return {};
  }
  return clip;
}

// melt takes the picture size and frame rate from a profile file.
void WriteMeltProfile(const std::string& path, const ClipFormat& format = {}) {
  std::ofstream profile(path);
  profile << "description=zentrelfx test\nframe_rate_num=" << format.fps
          << "\nframe_rate_den=1\nwidth=" << format.width << "\nheight=" << format.height
          << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
             "display_aspect_num="
          << format.width << "\ndisplay_aspect_den=" << format.height << "\ncolorspace=709\n";
}

std::string MeltFilterArguments() {
  const char* names[] = {"Speed",     "Phase", "Frequence", "Saturation",   "RGBDecal",
                         "Amplitude", "Range", "Threshold", "Process Alpha"};
  std::string arguments = " -attach frei0r.zentrelfx";
  for (std::size_t i = 0; i < params.size(); ++i) {
    arguments += " " + Quoted(std::string(names[i]) + "=" + Number(params[i]));
  }
  return arguments;
}

std::string MeltOutput(const ScratchDirectory& scratch) {
  return " -consumer " + Quoted("avformat:" + scratch.File("melt%04d.png")) +
         " vcodec=png pix_fmt=rgba";
}

// The first `rows` rows of a picture.
Picture TopRows(const Picture& picture, int rows) {
  Picture top{picture.width, rows, {}};
  top.rgba.assign(picture.rgba.begin(),
                  picture.rgba.begin() + static_cast<std::ptrdiff_t>(picture.width) * rows * 4);
  return top;
}

// The GL plug-in's frame of the clip at `seconds`, with the same parameters.
Picture RenderWithThePlugIn(const ScratchDirectory& scratch, const std::string& clip,
                            double seconds) {
  char time[32];
  std::snprintf(time, sizeof time, "%.9g", seconds);
  std::string command = Quoted(FFGL_HOST) + " render " + Quoted(ZENTREL_PLUGIN) + " -i " +
                        Quoted(scratch.File(clip)) + " --time " + time + " --quiet";
  for (std::size_t i = 0; i < params.size(); ++i) {
    command += " -p " + std::to_string(i) + "=" + Number(params[i]);
  }
  command += " -o " + Quoted(scratch.File("gl.png"));
  const std::string log = scratch.File("gl.log");
  if (RunShell(command, log) != 0) {
    ADD_FAILURE() << "ffgl-host render at " << time << " s: " << ReadText(log);
    return {};
  }
  return ReadPng(scratch.File("gl.png"));
}

int LinesContaining(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos;
  return count;
}

struct FfmpegCase {
  const char* what;
  ClipFormat format;
  const char* fpsSetting;  // ZENTRELFX_FPS, or null for unset
  bool timeLost;           // ffmpeg passes no time: the filter counts frames
};

// ffmpeg 5.1 hands the filter its frames with their times, in milliseconds,
// where a frame's rows are padded as its output frames' are (raw RGBA 1280
// wide). Where they are not (854 wide), it copies each frame first, losing
// the time, and the filter counts frames.
const FfmpegCase ffmpegCases[] = {
    // Large enough for the filter's worker threads, which ffmpeg's unloading
    // of the filter then stops.
    {"1280 wide: the time of each frame", {1280, 64, 10}, nullptr, false},
    {"854 wide: frames counted at the default 25 per second", {854, 16, 25}, nullptr, true},
    {"854 wide: frames counted at ZENTRELFX_FPS", {854, 16, 10}, "10", true},
};

TEST(Ffmpeg, ClipsShowTheWaveOfTheGLPlugInAtEachFramesTime) {
  if (std::string(FFMPEG).empty()) GTEST_SKIP() << "ffmpeg not found";
  constexpr int frames = 5;
  // The command a user types, parameters in index order.
  std::string filter = "frei0r=zentrelfx:filter_params=";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) filter += "|";
    // ffmpeg takes a frei0r boolean as y or n.
    filter += i == 8 ? (params[i] >= 1.0f ? "y" : "n") : Number(params[i]);
  }
  for (const FfmpegCase& c : ffmpegCases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory scratch("ffmpeg");
    const std::vector<Picture> clip = WriteClip(scratch, "clip.nut", frames, c.format);
    ASSERT_EQ(clip.size(), std::size_t{frames});
    const std::string setting =
        c.fpsSetting != nullptr ? "ZENTRELFX_FPS=" + Quoted(c.fpsSetting) : "-u ZENTRELFX_FPS";
    const std::string log = scratch.File("ffmpeg.log");
    ASSERT_EQ(RunShell("env " + setting + " " +
                           WithFilterPath(Quoted(FFMPEG) + " -v error -y -i " +
                                          Quoted(scratch.File("clip.nut")) + " -vf " +
                                          Quoted(filter) + " -f rawvideo -pix_fmt rgba " +
                                          Quoted(scratch.File("out.raw"))),
                       log),
              0)
        << ReadText(log);
    // One line, once, when the time is lost; none otherwise.
    const std::string said = ReadText(log);
    EXPECT_EQ(LinesContaining(said, "zentrelfx:"), c.timeLost ? 1 : 0) << said;
    if (c.timeLost) {
      EXPECT_EQ(LinesContaining(said, "at " + std::to_string(c.format.fps) + " per second"), 1)
          << said;
    }

    // The padded rows also mean that ffmpeg hands the filter only the first
    // width * height * 4 bytes of its frame: the end of the last row or two
    // is never processed, for any frei0r filter. Compare the rows before.
    const int paddedRow = (c.format.width * 4 + 63) / 64 * 64;
    const int wholeRows = c.format.width * 4 * (c.format.height - 1) / paddedRow + 1;
    std::ifstream raw(scratch.File("out.raw"), std::ios::binary);
    for (int k = 0; k < frames; ++k) {
      Picture got{c.format.width, c.format.height, std::vector<std::uint8_t>(clip[k].rgba.size())};
      raw.read(reinterpret_cast<char*>(got.rgba.data()),
               static_cast<std::streamsize>(got.rgba.size()));
      ASSERT_TRUE(raw) << "frame " << k << " missing";
      const double seconds = static_cast<double>(k) / c.format.fps;
      EXPECT_EQ(LargestDifference(TopRows(got, wholeRows),
                                  TopRows(Expected(clip[k], seconds), wholeRows)),
                0)
          << "frame " << k;
      const Picture gl = RenderWithThePlugIn(scratch, "clip.nut", seconds);
      ASSERT_EQ(gl.width, c.format.width) << "frame " << k;
      EXPECT_LE(LargestDifference(TopRows(got, wholeRows), TopRows(gl, wholeRows)), 1)
          << "frame " << k;
    }
  }
}

TEST(Melt, AStillPictureWithParametersSetByName) {
  if (std::string(MELT).empty()) GTEST_SKIP() << "melt not found";
  const ScratchDirectory scratch("melt-still");
  const Picture in = MakePattern(width, height, 2);
  ASSERT_TRUE(WritePng(scratch.File("in.png"), in));
  WriteMeltProfile(scratch.File("profile"));
  const std::string log = scratch.File("melt.log");
  ASSERT_EQ(RunShell(WithFilterPath(Quoted(MELT) + " -silent -profile " +
                                    Quoted(scratch.File("profile")) + " " +
                                    Quoted(scratch.File("in.png")) + " out=3" +
                                    MeltFilterArguments() + MeltOutput(scratch)),
                     log),
            0)
      << ReadText(log);
  // melt numbers its files from 1; file n holds the frame at (n - 1) / fps s.
  for (int k = 0; k < 4; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "melt%04d.png", k + 1);
    const Picture got = ReadPng(scratch.File(name));
    ASSERT_EQ(got.width, width) << name << ": " << ReadText(log);
    EXPECT_EQ(LargestDifference(got, Expected(in, static_cast<double>(k) / fps)), 0) << name;
  }
}

struct MeltCase {
  const char* what;
  ClipFormat format;
  const char* filterProperties;    // after the parameters
  const char* consumerProperties;  // after the consumer
};

// MLT may run the one instance from several slice threads at once, one band
// each (threads=2), or frames on several threads with an instance each
// (real_time=-2); at 640x216 each band is large enough for the filter to
// split it over its own threads as well.
const MeltCase meltCases[] = {
    {"one thread", {}, "", ""},
    {"MLT's slices, threads=2", {640, 216, fps}, " threads=2", ""},
    {"frames in parallel, real_time=-2", {640, 216, fps}, "", " real_time=-2"},
};

TEST(Melt, Clips) {
  if (std::string(MELT).empty() || std::string(FFMPEG).empty()) {
    GTEST_SKIP() << "melt or ffmpeg not found";
  }
  for (const MeltCase& c : meltCases) {
    SCOPED_TRACE(c.what);
    const ScratchDirectory scratch("melt-clip");
    constexpr int frames = 5;
    const std::vector<Picture> clip = WriteClip(scratch, "clip.nut", frames, c.format);
    ASSERT_EQ(clip.size(), std::size_t{frames});
    WriteMeltProfile(scratch.File("profile"), c.format);
    const std::string log = scratch.File("melt.log");
    ASSERT_EQ(RunShell(WithFilterPath(
                           Quoted(MELT) + " -silent -profile " + Quoted(scratch.File("profile")) +
                           " " + Quoted(scratch.File("clip.nut")) + MeltFilterArguments() +
                           c.filterProperties + MeltOutput(scratch) + c.consumerProperties),
                       log),
              0)
        << ReadText(log);
    // melt estimates the clip one frame short; every frame it renders counts.
    int rendered = 0;
    for (int k = 0; k < frames; ++k) {
      char name[32];
      std::snprintf(name, sizeof name, "melt%04d.png", k + 1);
      const Picture got = ReadPng(scratch.File(name));
      if (got.rgba.empty()) break;
      ++rendered;
      EXPECT_EQ(LargestDifference(got, Expected(clip[k], static_cast<double>(k) / c.format.fps)), 0)
          << name;
    }
    EXPECT_GE(rendered, frames - 1) << ReadText(log);
  }
}

TEST(GStreamer, FramesThroughTheFrei0rElement) {
  if (std::string(GST_LAUNCH).empty()) GTEST_SKIP() << "gst-launch-1.0 not found";
  const ScratchDirectory scratch("gstreamer");
  const Picture in = MakePattern(width, height, 3);
  ASSERT_TRUE(WritePng(scratch.File("in.png"), in));
  // GStreamer names the element's properties after the parameters, in
  // lower case with dashes; its frei0r booleans are true or false.
  const char* properties[] = {"speed",     "phase", "frequence", "saturation",   "rgbdecal",
                              "amplitude", "range", "threshold", "process-alpha"};
  std::string element = "frei0r-filter-zentrelfx";
  for (std::size_t i = 0; i < params.size(); ++i) {
    element += std::string(" ") + properties[i] + "=" +
               (i == 8 ? (params[i] >= 1.0f ? "true" : "false") : Number(params[i]));
  }
  // A registry of its own, so that GStreamer scans FREI0R_PATH afresh.
  const std::string pipeline =
      "filesrc location=" + Quoted(scratch.File("in.png")) +
      " ! pngdec ! imagefreeze num-buffers=2 ! videoconvert ! video/x-raw,format=RGBA,framerate=" +
      std::to_string(fps) + "/1 ! " + element +
      " ! videoconvert ! video/x-raw,format=RGBA ! pngenc ! multifilesink location=" +
      Quoted(scratch.File("gst%d.png"));
  const std::string log = scratch.File("gst.log");
  ASSERT_EQ(RunShell("GST_REGISTRY=" + Quoted(scratch.File("registry.bin")) + " " +
                         WithFilterPath(Quoted(GST_LAUNCH) + " -q " + pipeline),
                     log),
            0)
      << ReadText(log);
  for (int k = 0; k < 2; ++k) {
    const std::string name = "gst" + std::to_string(k) + ".png";
    const Picture got = ReadPng(scratch.File(name));
    ASSERT_EQ(got.width, width) << name << ": " << ReadText(log);
    EXPECT_EQ(LargestDifference(got, Expected(in, static_cast<double>(k) / fps)), 0) << name;
  }
}

}  // namespace
