#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostRun.h"
#include "video/VideoWriter.h"

// The ffmpeg and ffprobe command-line tools as the tests' reference: they
// make the clips and judge what the reader and writer did.

// Runs `ffmpeg -v error -y ARGUMENTS`; the test fails with ffmpeg's message
// if it does.
void RunFfmpeg(const std::string& arguments);

// ffprobe's answer to `ARGUMENTS FILE`, one entry a line.
std::string Probe(const std::string& arguments, const std::string& file);

// Per-frame presentation times of the first video stream, as ffprobe prints them.
std::string VideoFrameTimes(const std::string& file);
// Decoded frame count and r_frame_rate of the first video stream. (Not
// avg_frame_rate: for a variable rate the mp4 demuxer derives it from the
// decode times, which B-frames move.)
std::string VideoStreamFacts(const std::string& file);
// The container's duration in seconds.
double ContainerDuration(const std::string& file);
// The MD5 of every audio packet's bytes, and their times and lengths.
std::string AudioDigest(const std::string& file);
std::string AudioPacketTimes(const std::string& file);

// Reads every frame of `input` and writes it unchanged to `output` with the
// reader's rate and time base and the input's other streams; `settings`
// supplies the rest. Empty on success, else the error.
std::string CopyThrough(const std::string& input, const std::string& output,
                        video::WriterSettings settings = {});

// PSNR in dB over the RGB channels of two RGBA8 pictures of the same size.
double RgbPsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
// PSNR in dB over every byte of two buffers of the same size.
double BytePsnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

// Every frame of the first video stream as ffmpeg decodes it, one after
// another: in `pixelFormat`, or with no conversion at all when it is empty;
// through the decoder named `decoder` when it is not empty.
std::vector<std::uint8_t> DecodedFrames(const std::string& file, const std::string& pixelFormat,
                                        const std::string& decoder = "");
// The fourth byte of every four.
std::vector<std::uint8_t> AlphaOf(const std::vector<std::uint8_t>& rgba);

// testsrc2 pictures at `rate` for `seconds`, with a 440 Hz sine, `size` WxH.
std::string TestSources(const std::string& rate, double seconds,
                        const std::string& size = "160x96");

// ffmpeg arguments for H.264 4:2:0 made quickly.
extern const std::string fastX264;

// ffmpeg arguments for the clips every frame-rate test runs on: 2 s of
// TestSources with AAC audio at 25, 30 and 29.97 fps, and at 30 fps with
// every third frame dropped and the gaps kept (a variable rate); names as
// the tests name them.
struct RateClip {
  const char* name;
  std::string makeArguments;
};
std::vector<RateClip> RateClips();
