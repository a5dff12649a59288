// A clip made by the ffmpeg CLI, read and written again unchanged: the
// video keeps its frames, times, rate and duration; the audio comes through
// bit for bit with the same packet times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "MediaTools.h"
#include "video/VideoReader.h"

namespace {

struct RoundTripCase {
  const char* name;
  const char* container;      // extension of input and output
  std::string makeArguments;  // ffmpeg arguments producing the clip
  // How far audio may move against video. FFmpeg 5.1's Matroska muxer moves
  // the video 6.5 ms later against Opus on every copy (its shift away from
  // negative times ignores Opus's codec delay); `ffmpeg -c copy` does the same.
  double syncTolerance = 1e-6;
};

const std::string& x264 = fastX264;

std::vector<RoundTripCase> RoundTripCases() {
  std::vector<RoundTripCase> cases;
  for (const RateClip& clip : RateClips()) cases.push_back({clip.name, "mp4", clip.makeArguments});
  const std::vector<RoundTripCase> others = {
      {"mov_pcm_audio", "mov", TestSources("25", 2) + x264 + " -c:a pcm_s16le"},
      {"mkv_opus_audio", "mkv", TestSources("30000/1001", 2) + x264 + " -c:a libopus", 0.0075},
      {"webm_vp9", "webm",
       TestSources("25", 1) + " -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus",
       0.0075},
  };
  cases.insert(cases.end(), others.begin(), others.end());
  return cases;
}

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> numbers;
  std::string field;
  for (char c : text + "\n") {
    if (c == ',' || c == '\n') {
      if (!field.empty()) numbers.push_back(std::atof(field.c_str()));
      field.clear();
    } else {
      field += c;
    }
  }
  return numbers;
}

// Times measured from the first video frame: a muxer may move a whole file
// later (Matroska cannot hold the negative times of an audio codec's
// priming, and FFmpeg 5.1 adds Opus's delay again on each copy, as
// `ffmpeg -c copy` does), which keeps every stream in step.
std::vector<double> FromFirstFrame(std::vector<double> times, double firstFrame) {
  for (double& t : times) t -= firstFrame;
  return times;
}

void ExpectSameTimes(const std::vector<double>& actual, const std::vector<double>& expected,
                     double tolerance = 1e-6) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "entry " << i;
  }
}

TEST_P(RoundTrip, KeepsFramesTimesRateDurationAndAudio) {
  const RoundTripCase& c = GetParam();
  const ScratchDir dir;
  const std::string input = dir / (std::string("in.") + c.container);
  const std::string output = dir / (std::string("out.") + c.container);
  RunFfmpeg(c.makeArguments + " " + Quote(input));

  ASSERT_EQ(CopyThrough(input, output), "");
  EXPECT_EQ(dir.Entries().size(), 2u) << "a temporary file is left beside the output";

  EXPECT_EQ(VideoStreamFacts(output), VideoStreamFacts(input));
  const std::vector<double> inputFrames = Numbers(VideoFrameTimes(input));
  const std::vector<double> outputFrames = Numbers(VideoFrameTimes(output));
  ASSERT_FALSE(inputFrames.empty());
  ASSERT_EQ(outputFrames.size(), inputFrames.size());
  const double inputStart = inputFrames[0];
  const double outputStart = outputFrames[0];
  ExpectSameTimes(FromFirstFrame(outputFrames, outputStart),
                  FromFirstFrame(inputFrames, inputStart));
  EXPECT_NEAR(ContainerDuration(output) - outputStart, ContainerDuration(input) - inputStart,
              1e-3 + c.syncTolerance);

  const std::string audio = AudioDigest(input);
  ASSERT_NE(audio, "");
  EXPECT_EQ(AudioDigest(output), audio);
  ExpectSameTimes(FromFirstFrame(Numbers(AudioPacketTimes(output)), outputStart),
                  FromFirstFrame(Numbers(AudioPacketTimes(input)), inputStart), c.syncTolerance);
}

INSTANTIATE_TEST_SUITE_P(Clips, RoundTrip, testing::ValuesIn(RoundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Into another container the frames and audio stay, timestamps within the
// new container's unit. Matroska holds no negative times, so the muxer moves
// everything later by the AAC priming that starts before zero.
TEST(RoundTrip, Mp4IntoMatroskaKeepsFramesAndAudio) {
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  const std::string output = dir / "out.mkv";
  RunFfmpeg(TestSources("30000/1001", 2) + x264 + " -c:a aac " + Quote(input));
  ASSERT_EQ(CopyThrough(input, output), "");
  const auto inputTimes = VideoFrameTimes(input);
  const auto outputTimes = VideoFrameTimes(output);
  std::istringstream in(inputTimes), out(outputTimes);
  double a = 0, b = 0, inFirst = 0, outFirst = 0;
  int frames = 0;
  while (in >> a) {
    ASSERT_TRUE(out >> b);
    if (frames == 0) inFirst = a, outFirst = b;
    // Matroska counts milliseconds.
    EXPECT_NEAR(a - inFirst, b - outFirst, 0.0005 + 1e-9) << "frame " << frames;
    ++frames;
  }
  EXPECT_FALSE(out >> b) << "extra frames";
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(AudioDigest(output), AudioDigest(input));
  // The audio keeps its place against the video.
  const double audioStart = std::atof(
      Probe("-select_streams a -show_entries packet=pts_time -read_intervals %+#1 -of csv=p=0",
            output)
          .c_str());
  EXPECT_NEAR(audioStart - outFirst, -1024.0 / 48000, 0.001);
}

// WebM takes no AAC: the writer says so and writes the video alone.
TEST(RoundTrip, AudioTheContainerCannotHoldIsLeftOutWithANote) {
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  const std::string output = dir / "out.webm";
  RunFfmpeg(TestSources("25", 1) + x264 + " -c:a aac " + Quote(input));
  std::string error;
  auto reader = video::VideoReader::Open(input, error);
  ASSERT_TRUE(reader) << error;
  video::WriterSettings settings;
  settings.width = reader->Info().width;
  settings.height = reader->Info().height;
  settings.copyStreamsFrom = input;
  settings.encoderOptions = {{"deadline", "realtime"}, {"cpu-used", "8"}};
  auto writer = video::VideoWriter::Open(output, settings, error);
  ASSERT_TRUE(writer) << error;
  EXPECT_EQ(writer->EncoderName(), "libvpx-vp9");
  ASSERT_EQ(writer->Notes().size(), 1u);
  EXPECT_EQ(writer->Notes()[0], "audio stream 1 (aac) left out: the webm container cannot hold it");
  video::VideoFrame frame;
  while (reader->Read(frame, error)) {
    ASSERT_TRUE(writer->Write(frame.rgba.data(), frame.time, frame.duration, error)) << error;
  }
  ASSERT_TRUE(writer->Finish(error)) << error;
  EXPECT_EQ(Probe("-show_entries stream=codec_type -of csv=p=0", output), "video\n");
  EXPECT_EQ(Probe("-count_frames -show_entries stream=nb_read_frames -of csv=p=0", output), "25\n");
}

// With a near-lossless setting (lossless H.264 in 4:4:4) the pictures come
// back above 40 dB PSNR on RGB, by ffmpeg's own measure, in every frame.
// (In 4:2:0 the chroma resampling alone costs testsrc2's sharp colour edges
// about 39 dB, as it does in ffmpeg.)
TEST(RoundTrip, NearLosslessEncodeStaysAbove40dB) {
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  const std::string output = dir / "out.mp4";
  RunFfmpeg(TestSources("25", 1, "320x180") + x264 + " -qp 0 -an " + Quote(input));
  video::WriterSettings settings;
  settings.quality = 0;
  settings.pixelFormat = "yuv444p";
  ASSERT_EQ(CopyThrough(input, output, settings), "");
  const HostResult psnr =
      RunShell(Quote(FFMPEG) + " -nostdin -i " + Quote(output) + " -i " + Quote(input) +
               " -lavfi '[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr' -f null - 2>&1 | "
               "grep -o 'min:[0-9.inf]*'");
  ASSERT_EQ(psnr.exitCode, 0) << psnr.err;
  const double minimum = std::atof(psnr.out.substr(4).c_str());
  EXPECT_GT(minimum, 40.0) << psnr.out;
}

}  // namespace

namespace {

struct Packet {
  double time = 0;
  double duration = 0;
  std::string hash;
};

// Key=value lines, as side data (AAC's skip samples) would break up a CSV row.
std::vector<Packet> AudioPackets(const std::string& file) {
  std::istringstream lines(Probe(
      "-select_streams a -show_data_hash md5 -show_entries packet=pts_time,duration_time,data_hash "
      "-of default=nw=1",
      file));
  std::vector<Packet> packets;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "pts_time") {
      packets.emplace_back();
      packets.back().time = std::atof(value.c_str());
    } else if (key == "duration_time" && !packets.empty()) {
      packets.back().duration = std::atof(value.c_str());
    } else if (key == "data_hash" && !packets.empty()) {
      packets.back().hash = value;
    }
  }
  return packets;
}

// A cut from 0.5 s to 1.5 s: the frames of that range from time zero on, and
// the audio packets that overlap it, unchanged and moved back by 0.5 s.
TEST(RoundTrip, CutKeepsTheRangeFromTimeZero) {
  const ScratchDir dir;
  const std::string input = dir / "in.mp4";
  const std::string output = dir / "out.mp4";
  RunFfmpeg(TestSources("25", 2) + x264 + " -c:a aac " + Quote(input));
  const double from = 0.5, to = 1.5;

  std::string error;
  auto reader = video::VideoReader::Open(input, error);
  ASSERT_TRUE(reader) << error;
  video::WriterSettings settings;
  settings.width = reader->Info().width;
  settings.height = reader->Info().height;
  settings.frameRate = reader->Info().frameRate;
  settings.timeBase = reader->Info().timeBase;
  settings.copyStreamsFrom = input;
  settings.from = from;
  settings.to = to;
  auto writer = video::VideoWriter::Open(output, settings, error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(reader->Seek(from, error)) << error;
  video::VideoFrame frame;
  while (reader->Read(frame, error) && frame.time < to) {
    ASSERT_TRUE(writer->Write(frame.rgba.data(), frame.time, frame.duration, error)) << error;
  }
  ASSERT_EQ(error, "");
  ASSERT_TRUE(writer->Finish(error)) << error;

  const std::vector<double> frames = Numbers(VideoFrameTimes(output));
  ASSERT_EQ(frames.size(), 25u);
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(frames[i], i * 0.04, 1e-6);

  std::vector<Packet> expected;
  for (const Packet& packet : AudioPackets(input)) {
    if (packet.time + packet.duration > from + 1e-9 && packet.time < to) expected.push_back(packet);
  }
  const std::vector<Packet> copied = AudioPackets(output);
  ASSERT_EQ(copied.size(), expected.size());
  for (std::size_t i = 0; i < copied.size(); ++i) {
    EXPECT_EQ(copied[i].hash, expected[i].hash) << "packet " << i;
    EXPECT_NEAR(copied[i].time, expected[i].time - from, 1e-6) << "packet " << i;
  }
}

}  // namespace
