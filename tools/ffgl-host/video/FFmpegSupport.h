#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

// Owning pointers for FFmpeg's objects, so every early return frees them.
namespace video {

struct InputFormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

using InputFormatPointer = std::unique_ptr<AVFormatContext, InputFormatCloser>;
using CodecContextPointer = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePointer = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPointer = std::unique_ptr<AVPacket, PacketFreer>;

// FFmpeg's text for an error code, e.g. "Invalid data found when processing input".
std::string ErrorText(int code);

// Opens `path` and reads its stream information; false with a one-line
// reason naming the file.
bool OpenInput(const std::string& path, InputFormatPointer& out, std::string& error);

// The next packet of `input` into `packet`. At the end of the file `ended`
// turns true and no packet comes; false with a one-line reason naming
// `path` when the file cannot be read on.
bool ReadPacket(AVFormatContext* input, AVPacket* packet, const std::string& path, bool& ended,
                std::string& error);

// Seconds for `ticks` of `timeBase`.
inline double Seconds(std::int64_t ticks, AVRational timeBase) { return ticks * av_q2d(timeBase); }

// The nearest tick of `timeBase` to `seconds`.
std::int64_t Ticks(double seconds, AVRational timeBase);

// FFmpeg prints its own warnings on standard error by default (x264's banner,
// decoder complaints); a host that reports errors itself keeps only errors.
void KeepLibraryLogToErrors();

}  // namespace video
