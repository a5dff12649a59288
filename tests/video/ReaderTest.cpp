// The reader against ffmpeg and ffprobe on the same clips: what it says
// about the stream, the pictures and times of the frames, seeking, and its
// errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "MediaTools.h"
#include "video/VideoReader.h"

namespace {

const std::string x264 = " -c:v libx264 -preset ultrafast";

std::vector<double> Times(const std::string& file) {
  std::istringstream in(VideoFrameTimes(file));
  std::vector<double> times;
  for (double t = 0; in >> t;) times.push_back(t);
  return times;
}

// ffmpeg's decode of every frame to RGBA8, each pixel's colour computed in
// full from the chroma sample that covers it (not its fast default path).
std::vector<std::uint8_t> FfmpegRgba(const std::string& file) {
  const ScratchDir dir;
  const std::string raw = dir / "frames.rgba";
  RunFfmpeg("-i " + Quote(file) + " -sws_flags neighbor+full_chroma_int+accurate_rnd" +
            " -f rawvideo -pix_fmt rgba " + Quote(raw));
  return ReadFileBytes(raw);
}

struct ColourCase {
  const char* name;
  std::string encode;  // ffmpeg arguments after the sources
};

class ReaderColour : public testing::TestWithParam<ColourCase> {};

// Limited and full range, BT.601 (untagged) and BT.709: each frame as ffmpeg
// decodes it, at the time ffprobe gives.
TEST_P(ReaderColour, FramesMatchFfmpegDecode) {
  const ScratchDir dir;
  const std::string clip = dir / "clip.mp4";
  RunFfmpeg(TestSources("25", 0.4, "64x48") + " " + GetParam().encode + " -an " + Quote(clip));
  const std::vector<std::uint8_t> expected = FfmpegRgba(clip);
  const std::vector<double> times = Times(clip);

  std::string error;
  auto reader = video::VideoReader::Open(clip, error);
  ASSERT_TRUE(reader) << error;
  const std::size_t frameBytes = 64 * 48 * 4;
  video::VideoFrame frame;
  std::size_t index = 0;
  while (reader->Read(frame, error)) {
    ASSERT_LT(index, times.size());
    EXPECT_NEAR(frame.time, times[index], 1e-6) << "frame " << index;
    ASSERT_EQ(frame.rgba.size(), frameBytes);
    const std::vector<std::uint8_t> reference(expected.begin() + index * frameBytes,
                                              expected.begin() + (index + 1) * frameBytes);
    EXPECT_GT(RgbPsnr(frame.rgba, reference), 50.0) << "frame " << index;
    ++index;
  }
  EXPECT_EQ(error, "");
  EXPECT_EQ(index, times.size());
}

INSTANTIATE_TEST_SUITE_P(
    Tags, ReaderColour,
    testing::Values(ColourCase{"limited_bt601", x264 + " -pix_fmt yuv420p -qp 0"},
                    ColourCase{"full_range", x264 + " -pix_fmt yuvj420p -qp 0"},
                    ColourCase{"bt709", "-vf scale=out_color_matrix=bt709" + x264 +
                                            " -pix_fmt yuv444p -qp 0 -colorspace bt709"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reader, InfoFromTheContainer) {
  const ScratchDir dir;
  const std::string mp4 = dir / "clip.mp4";
  const std::string mkv = dir / "clip.mkv";
  RunFfmpeg(TestSources("30000/1001", 1) + x264 + " -c:a aac " + Quote(mp4));
  RunFfmpeg("-i " + Quote(mp4) + " -c copy " + Quote(mkv));

  std::string error;
  auto reader = video::VideoReader::Open(mp4, error);
  ASSERT_TRUE(reader) << error;
  const video::VideoInfo& info = reader->Info();
  EXPECT_EQ(info.width, 160);
  EXPECT_EQ(info.height, 96);
  EXPECT_EQ(info.frameRate.num, 30000);
  EXPECT_EQ(info.frameRate.den, 1001);
  EXPECT_EQ(info.frameCount, 30);
  EXPECT_NEAR(info.duration, 30 * 1001 / 30000.0, 1e-6);
  EXPECT_EQ(info.codec, "h264");

  // Matroska does not count frames.
  reader = video::VideoReader::Open(mkv, error);
  ASSERT_TRUE(reader) << error;
  EXPECT_EQ(reader->Info().frameCount, -1);
  EXPECT_EQ(reader->Info().timeBase.den, 1000);
}

// Seek lands on the frame shown at the time asked for, with the same
// picture as reading from the start gives.
TEST(Reader, SeekGivesTheFrameShownAtThatTime) {
  const ScratchDir dir;
  const std::string clip = dir / "clip.mp4";
  // Keyframes every 10 frames, so most targets need decoding from one, and
  // B-frames, so frames come out of the decoder in another order than in.
  RunFfmpeg(TestSources("25", 2) + x264 + " -g 10 -bf 2 -an " + Quote(clip));
  const std::vector<double> times = Times(clip);
  ASSERT_EQ(times.size(), 50u);

  std::string error;
  auto reader = video::VideoReader::Open(clip, error);
  ASSERT_TRUE(reader) << error;
  std::vector<std::vector<std::uint8_t>> pictures;
  video::VideoFrame frame;
  while (reader->Read(frame, error)) pictures.push_back(frame.rgba);
  ASSERT_EQ(pictures.size(), 50u);

  struct SeekCase {
    double time;
    int expectedFrame;  // -1: nothing left to read
  };
  const double step = 1.0 / 25;
  const SeekCase cases[] = {
      {times[0], 0},
      {times[17], 17},
      {times[17] + step / 2, 17},
      {times[20] - 1e-3, 19},
      {times[49], 49},
      {times[49] + step * 0.9, 49},
      {-1.0, 0},
      {times[49] + step * 1.5, -1},
      {times[3], 3},
  };
  for (const SeekCase& c : cases) {
    SCOPED_TRACE("seek to " + std::to_string(c.time));
    ASSERT_TRUE(reader->Seek(c.time, error)) << error;
    const bool got = reader->Read(frame, error);
    EXPECT_EQ(error, "");
    if (c.expectedFrame < 0) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_DOUBLE_EQ(frame.time, times[c.expectedFrame]);
    EXPECT_TRUE(frame.rgba == pictures[c.expectedFrame]);
    // Reading on continues with the next frame.
    if (c.expectedFrame + 1 < 50) {
      ASSERT_TRUE(reader->Read(frame, error)) << error;
      EXPECT_DOUBLE_EQ(frame.time, times[c.expectedFrame + 1]);
      EXPECT_TRUE(frame.rgba == pictures[c.expectedFrame + 1]);
    }
  }
}

// Bytes no container starts with.
void WriteGarbage(const std::string& path) {
  std::vector<std::uint8_t> bytes(4096);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  WriteFileBytes(path, bytes);
}

TEST(Reader, BadFilesGiveOneLineErrors) {
  const ScratchDir dir;
  const std::string missing = dir / "missing.mp4";
  const std::string garbage = dir / "garbage.mp4";
  const std::string truncated = dir / "truncated.mp4";
  const std::string audioOnly = dir / "audio.m4a";
  const std::string unknownCodec = dir / "unknown.mkv";
  WriteGarbage(garbage);
  RunFfmpeg(TestSources("25", 1) + x264 + " -c:a aac " + Quote(truncated));
  {
    // Cut before the index at the end of the file.
    std::vector<std::uint8_t> bytes = ReadFileBytes(truncated);
    bytes.resize(bytes.size() / 2);
    WriteFileBytes(truncated, bytes);
  }
  RunFfmpeg("-f lavfi -i sine=duration=1 -c:a aac " + Quote(audioOnly));
  const std::string cover = dir / "cover.png";
  const std::string coverOnly = dir / "cover.m4a";
  RunFfmpeg("-f lavfi -i testsrc2=size=64x64 -frames:v 1 " + Quote(cover));
  RunFfmpeg("-f lavfi -i sine=duration=1 -i " + Quote(cover) +
            " -map 0 -map 1 -c:a aac -c:v png -disposition:v attached_pic " + Quote(coverOnly));
  {
    // Matroska names codecs by text: one FFmpeg does not know.
    const std::string original = dir / "original.mkv";
    RunFfmpeg(TestSources("25", 1) + x264 + " -an " + Quote(original));
    std::vector<std::uint8_t> bytes = ReadFileBytes(original);
    const std::string id = "V_MPEG4/ISO/AVC";
    auto at = std::search(bytes.begin(), bytes.end(), id.begin(), id.end());
    ASSERT_NE(at, bytes.end());
    std::copy_n(std::string("V_ZENTREL/TEST!").begin(), id.size(), at);
    WriteFileBytes(unknownCodec, bytes);
  }

  const std::pair<std::string, std::string> cases[] = {
      {missing, "cannot read '" + missing + "': No such file or directory"},
      {garbage, "cannot read '" + garbage + "': Invalid data found when processing input"},
      {truncated, "cannot read '" + truncated + "': Invalid data found when processing input"},
      {audioOnly, "'" + audioOnly + "' has no video stream"},
      {coverOnly, "'" + coverOnly + "' has no video stream, only a cover picture"},
      {unknownCodec, "'" + unknownCodec + "': no decoder for its video codec (unknown)"},
  };
  for (const auto& [file, expected] : cases) {
    std::string error;
    EXPECT_EQ(video::VideoReader::Open(file, error), nullptr) << file;
    EXPECT_EQ(error, expected);
  }
}

}  // namespace
