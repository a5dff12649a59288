/*
 * Helpers the video tests share for running ffmpeg and ffprobe, probing files, copying a clip
 * through the project's reader and writer, and comparing pictures. Clips are made and judged with
 * shell commands built from the FFMPEG and FFPROBE paths. Frames are decoded to raw bytes in a
 * scratch directory and scored by PSNR. CopyThrough is the one path that goes through
 * video::VideoReader and video::VideoWriter instead of the command-line tools.
 */
#include "MediaTools.h"

#include "video/FFmpegSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "video/VideoReader.h"

namespace {

// x264's banner and FFmpeg's warnings would bury the test report.
const bool quiet = (video::KeepLibraryLogToErrors(), true);

}  // namespace

void RunFfmpeg(const std::string& arguments) {
  // -nostdin keeps ffmpeg off the test's standard input, -y lets a command overwrite an existing
  // output, and -v error leaves only real errors in result.err for the failure message.
  const HostResult result = RunShell(Quote(FFMPEG) + " -nostdin -v error -y " + arguments);
  ASSERT_EQ(result.exitCode, 0) << "ffmpeg " << arguments << "\n" << result.err;
}

std::string Probe(const std::string& arguments, const std::string& file) {
  const HostResult result = RunShell(Quote(FFPROBE) + " -v error " + arguments + " " + Quote(file));
  // EXPECT rather than ASSERT, so stdout is still returned and the caller's own comparison fails
  // alongside this one.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

std::string VideoFrameTimes(const std::string& file) {
  return Probe("-select_streams v:0 -show_entries frame=pts_time -of default=nw=1:nk=1", file);
}

std::string VideoStreamFacts(const std::string& file) {
  return Probe(
      "-select_streams v:0 -count_frames -show_entries stream=nb_read_frames,r_frame_rate "
      "-of default=nw=1",
      file);
}

double ContainerDuration(const std::string& file) {
  // atof yields 0 when ffprobe prints nothing or a non-number, so a missing duration reads as 0
  // seconds.
  return std::atof(Probe("-show_entries format=duration -of csv=p=0", file).c_str());
}

std::string AudioDigest(const std::string& file) {
  // -c copy hashes the audio packets as stored, without decoding, so any change to the audio bytes
  // changes the digest.
  const HostResult result = RunShell(Quote(FFMPEG) + " -nostdin -v error -i " + Quote(file) +
                                     " -map 0:a -c copy -f md5 -");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

std::string AudioPacketTimes(const std::string& file) {
  return Probe("-select_streams a -show_entries packet=pts_time,duration_time -of csv=p=0", file);
}

std::string CopyThrough(const std::string& input, const std::string& output,
                        video::WriterSettings settings) {
  std::string error;
  auto reader = video::VideoReader::Open(input, error);
  if (!reader) return error;
  const video::VideoInfo& info = reader->Info();
  // Size, rate and time base always come from the reader and override the caller's settings;
  // copyStreamsFrom makes the writer take the input's other streams.
  settings.width = info.width;
  settings.height = info.height;
  settings.frameRate = info.frameRate;
  settings.timeBase = info.timeBase;
  settings.copyStreamsFrom = input;
  auto writer = video::VideoWriter::Open(output, settings, error);
  if (!writer) return error;
  video::VideoFrame frame;
  while (reader->Read(frame, error)) {
    if (!writer->Write(frame.rgba.data(), frame.time, frame.duration, error)) return error;
  }
  // Read returns false both at the end and on failure, so only a non-empty error tells the two
  // apart; Finish runs only after a clean end.
  if (!error.empty()) return error;
  if (!writer->Finish(error)) return error;
  return "";
}

double RgbPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double squares = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Skips every fourth byte (the alpha of RGBA) and compares only up to the shorter buffer's
    // length; a mean squared error of 1 gives 10·log10(65025) ≈ 48.13 dB.
    if (i % 4 == 3) continue;
    const double difference = static_cast<double>(a[i]) - b[i];
    squares += difference * difference;
    ++count;
  }
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 / (squares / count));
}

double BytePsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double squares = 0;
  const std::size_t count = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < count; ++i) {
    const double difference = static_cast<double>(a[i]) - b[i];
    squares += difference * difference;
  }
  // A size mismatch or empty input gives -INFINITY, so any EXPECT_GE threshold fails rather than
  // passing on a partial match.
  if (count == 0 || a.size() != b.size()) return -INFINITY;
  if (squares == 0) return INFINITY;
  return 10 * std::log10(255.0 * 255.0 / (squares / count));
}

std::vector<std::uint8_t> DecodedFrames(const std::string& file, const std::string& pixelFormat,
                                        const std::string& decoder) {
  const ScratchDir dir;
  const std::string raw = dir / "frames.raw";
  // -c:v before -i selects the decoder for the input, not an encoder, and an empty pixelFormat
  // leaves out -pix_fmt so the frames keep the stream's own layout.
  RunFfmpeg((decoder.empty() ? "" : "-c:v " + decoder + " ") + "-i " + Quote(file) +
            " -map 0:v:0 -f rawvideo " + (pixelFormat.empty() ? "" : "-pix_fmt " + pixelFormat) +
            " " + Quote(raw));
  return ReadFileBytes(raw);
}

std::vector<std::uint8_t> AlphaOf(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> alpha;
  // Starts at index 3 and steps by 4; a trailing incomplete group is dropped, so 10 bytes give the
  // bytes at 3 and 7.
  for (std::size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(rgba[i]);
  return alpha;
}

std::string TestSources(const std::string& rate, double seconds, const std::string& size) {
  // to_string prints six decimals, for example 0.4 becomes "0.400000", and video and sine share
  // that length.
  const std::string length = std::to_string(seconds);
  return "-f lavfi -i testsrc2=size=" + size + ":rate=" + rate + ":duration=" + length +
         " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + length;
}

// Leading space so it can be appended straight after TestSources.
const std::string fastX264 = " -c:v libx264 -preset ultrafast -pix_fmt yuv420p";

std::vector<RateClip> RateClips() {
  return {
      {"mp4_25fps", TestSources("25", 2) + fastX264 + " -c:a aac"},
      {"mp4_30fps", TestSources("30", 2) + fastX264 + " -c:a aac"},
      {"mp4_29_97fps", TestSources("30000/1001", 2) + fastX264 + " -c:a aac"},
      {"mp4_variable_rate", TestSources("30", 2) +
                                " -vf select='not(eq(mod(n\\,3)\\,1))' -fps_mode passthrough" +
                                fastX264 + " -c:a aac"},
  };
}
