// The built filter inside real frei0r hosts, found through FREI0R_PATH:
// ffmpeg, MLT's melt and GStreamer. Each host's frames must equal the
// kernel's own output for the same picture, parameters and times.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Pictures.h"
#include "Scratch.h"
#include "kernel/ColourWaveKernel.h"

namespace {

using zentrelfx::ParamValues;

// ffmpeg 5.1 pads a row to a multiple of 64 bytes, while frei0r frames have
// none, so its frei0r filter sees whole frames only when a row is 16 pixels
// wide or a multiple of that.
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

// A clip of distinct frames as RGBA rawvideo in NUT, so no host converts
// colours on the way in.
std::vector<Picture> WriteClip(const ScratchDirectory& scratch, const std::string& name,
                               int frames) {
  std::vector<Picture> clip;
  std::ofstream raw(scratch.File("clip.raw"), std::ios::binary);
  for (int k = 0; k < frames; ++k) {
    clip.push_back(MakePattern(width, height, 10 + k));
    raw.write(reinterpret_cast<const char*>(clip.back().rgba.data()),
              static_cast<std::streamsize>(clip.back().rgba.size()));
  }
  raw.close();
  const std::string log = scratch.File("clip.log");
  const int status = RunShell(Quoted(FFMPEG) + " -v error -y -f rawvideo -pix_fmt rgba -s " +
                                  std::to_string(width) + "x" + std::to_string(height) + " -r " +
                                  std::to_string(fps) + " -i " + Quoted(scratch.File("clip.raw")) +
                                  " -c:v rawvideo -f nut " + Quoted(scratch.File(name)),
                              log);
  if (status != 0) {
    ADD_FAILURE() << "making the clip: " << ReadText(log);
    return {};
  }
  return clip;
}

// melt takes the picture size and frame rate from a profile file.
void WriteMeltProfile(const std::string& path) {
  std::ofstream profile(path);
  profile << "description=zentrelfx test\nframe_rate_num=" << fps
          << "\nframe_rate_den=1\nwidth=" << width << "\nheight=" << height
          << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
             "display_aspect_num="
          << width << "\ndisplay_aspect_den=" << height << "\ncolorspace=709\n";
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

TEST(Ffmpeg, FramesOfAClipMatchTheKernelAtTheTimesFfmpegPasses) {
  if (std::string(FFMPEG).empty()) GTEST_SKIP() << "ffmpeg not found";
  const ScratchDirectory scratch("ffmpeg");
  constexpr int frames = 5;
  const std::vector<Picture> clip = WriteClip(scratch, "clip.nut", frames);
  ASSERT_EQ(clip.size(), std::size_t{frames});

  std::string filterParams;
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) filterParams += "|";
    // ffmpeg takes a frei0r boolean as y or n.
    filterParams += i == 8 ? (params[i] >= 1.0f ? "y" : "n") : Number(params[i]);
  }
  const std::string log = scratch.File("ffmpeg.log");
  ASSERT_EQ(
      RunShell(WithFilterPath(Quoted(FFMPEG) + " -v error -y -i " +
                              Quoted(scratch.File("clip.nut")) + " -vf " +
                              Quoted("frei0r=filter_name=zentrelfx:filter_params=" + filterParams) +
                              " -f rawvideo -pix_fmt rgba " + Quoted(scratch.File("out.raw"))),
               log),
      0)
      << ReadText(log);

  std::ifstream raw(scratch.File("out.raw"), std::ios::binary);
  for (int k = 0; k < frames; ++k) {
    Picture got{width, height, std::vector<std::uint8_t>(clip[k].rgba.size())};
    raw.read(reinterpret_cast<char*>(got.rgba.data()),
             static_cast<std::streamsize>(got.rgba.size()));
    ASSERT_TRUE(raw) << "frame " << k << " missing";
    // ffmpeg 5.1 hands frei0r filters the frame time in milliseconds.
    const double milliseconds = 1000.0 * k / fps;
    EXPECT_EQ(LargestDifference(got, Expected(clip[k], milliseconds)), 0) << "frame " << k;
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

TEST(Melt, AClip) {
  if (std::string(MELT).empty() || std::string(FFMPEG).empty()) {
    GTEST_SKIP() << "melt or ffmpeg not found";
  }
  const ScratchDirectory scratch("melt-clip");
  constexpr int frames = 5;
  const std::vector<Picture> clip = WriteClip(scratch, "clip.nut", frames);
  ASSERT_EQ(clip.size(), std::size_t{frames});
  WriteMeltProfile(scratch.File("profile"));
  const std::string log = scratch.File("melt.log");
  ASSERT_EQ(
      RunShell(WithFilterPath(
                   Quoted(MELT) + " -silent -profile " + Quoted(scratch.File("profile")) + " " +
                   Quoted(scratch.File("clip.nut")) + MeltFilterArguments() + MeltOutput(scratch)),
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
    EXPECT_EQ(LargestDifference(got, Expected(clip[k], static_cast<double>(k) / fps)), 0) << name;
  }
  EXPECT_GE(rendered, frames - 1) << ReadText(log);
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
