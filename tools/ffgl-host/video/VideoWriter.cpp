/*
 * Open builds the output container, encoder and video stream from WriterSettings, optionally opens
 * a StreamCopy of the source's other streams, and writes the header into a temporary file created
 * beside the target. Write converts each RGBA frame into the encoder's frame, stamps it in the
 * encoder's time base and drains finished packets into the interleaved output. Close flushes the
 * encoder, copies the remaining streams and writes the trailer, and Finish then moves the
 * temporary over the target. The failed and finished flags in State make every call after a
 * failure or a close refuse, while Fail records the reason and Abandon frees the FFmpeg objects
 * and removes the temporary while it is still open.
 */
#include "video/VideoWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

#include "video/Alpha.h"
#include "video/EncoderChoice.h"
#include "files/ExclusiveFiles.h"
#include "video/FFmpegSupport.h"
#include "video/PixelFormats.h"
#include "video/RgbaConversion.h"
#include "video/SizeAdvice.h"
#include "video/StreamCopy.h"

namespace video {

// Its destructor runs Abandon, so a writer dropped before Close frees everything and removes its
// temporary.
struct VideoWriter::State {
  std::string target;
  std::string temporary;
  WriterSettings settings;
  AVFormatContext* output = nullptr;
  // Set from the creation of the temporary until avio_closep succeeds in Close; Abandon closes and
  // removes the file only while this is set, so a completed file survives it.
  bool fileOpen = false;
  CodecContextPointer encoder;
  AVStream* stream = nullptr;
  StreamCopy copy;
  // Set only after copy.Open succeeds; Write and Close call CopyUntil and CopyRest only when it is
  // set.
  bool copying = false;
  FramePointer frame{av_frame_alloc()};
  PacketPointer packet{av_packet_alloc()};
  RgbaConversion conversion;
  ColourDetails colour;
  // Each frame's length by its timestamp, for the packets the encoder
  // returns without one; holds no more than the encoder's delay.
  std::map<std::int64_t, std::int64_t> lengths;
  // AV_NOPTS_VALUE until the first frame; every later frame needs strictly more ticks than this.
  std::int64_t lastTimestamp = AV_NOPTS_VALUE;
  std::vector<std::string> notes;
  bool failed = false;
  bool finished = false;

  ~State() { Abandon(); }
  void Abandon();
  bool Fail(const std::string& reason, std::string& error);
  bool WritePackets(std::string& error);
  // With from = 10 s, a source time of 12.5 s becomes 2.5 s; with the default from of minus
  // infinity, times pass unchanged.
  double OutputSeconds(double sourceSeconds) const {
    return std::isfinite(settings.from) ? sourceSeconds - settings.from : sourceSeconds;
  }
};

namespace {

// FFmpeg opens files by name. The temporary is reopened through its
// descriptor, so a name swapped meanwhile cannot redirect the bytes.
int OpenThroughDescriptor(AVIOContext** into, std::FILE* file) {
  // avio_open reopens the file through /proc/self/fd as a descriptor of its own, so the FILE is
  // closed right after, whether or not avio_open succeeded.
  const std::string self = "file:/proc/self/fd/" + std::to_string(fileno(file));
  const int result = avio_open(into, self.c_str(), AVIO_FLAG_WRITE);
  std::fclose(file);
  return result;
}

AVRational ToAv(Rational value) { return AVRational{value.num, value.den}; }

}  // namespace

// The IO context is closed before the format context is freed, because avformat_free_context
// leaves an output's pb open.
void VideoWriter::State::Abandon() {
  encoder.reset();
  if (output != nullptr) {
    if (fileOpen) avio_closep(&output->pb);
    avformat_free_context(output);
    output = nullptr;
  }
  if (fileOpen) {
    std::remove(temporary.c_str());
    fileOpen = false;
  }
}

bool VideoWriter::State::Fail(const std::string& reason, std::string& error) {
  error = reason;
  failed = true;
  Abandon();
  return false;
}

// Drains every ready packet; EAGAIN (the encoder wants more input) and EOF (fully drained after
// the flush in Close) both count as success.
bool VideoWriter::State::WritePackets(std::string& error) {
  while (true) {
    int result = avcodec_receive_packet(encoder.get(), packet.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      return Fail(
          "the " + std::string(encoder->codec->name) + " encoder failed: " + ErrorText(result),
          error);
    }
    // Looked up by pts while it is still in the encoder's time base; erasing the entry keeps the
    // map no larger than the encoder's delay.
    const auto length = lengths.find(packet->pts);
    if (length != lengths.end()) {
      if (packet->duration <= 0) packet->duration = length->second;
      lengths.erase(length);
    }
    // The muxer may have changed the stream's time base while writing the header, so packets are
    // rescaled into it rather than assumed equal.
    av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    result = av_interleaved_write_frame(output, packet.get());
    if (result < 0) return Fail("cannot write '" + target + "': " + ErrorText(result), error);
  }
}

VideoWriter::VideoWriter(std::unique_ptr<State> s) : state(std::move(s)) {}
VideoWriter::~VideoWriter() = default;

const std::vector<std::string>& VideoWriter::Notes() const { return state->notes; }
std::string VideoWriter::EncoderName() const {
  // Empty once Abandon has reset the encoder.
  return state->encoder ? state->encoder->codec->name : "";
}
const std::string& VideoWriter::TemporaryPath() const { return state->temporary; }

std::unique_ptr<VideoWriter> VideoWriter::Open(const std::string& path,
                                               const WriterSettings& settings, std::string& error) {
  auto s = std::make_unique<State>();
  s->target = path;
  s->settings = settings;
  if (!s->frame || !s->packet) {
    error = "out of memory";
    return nullptr;
  }
  if (settings.width <= 0 || settings.height <= 0 || settings.frameRate.num <= 0 ||
      settings.frameRate.den <= 0) {
    error = "cannot write '" + path + "': no picture size or frame rate";
    return nullptr;
  }

  // Chosen from the file name alone; a container with no default video codec is refused.
  const AVOutputFormat* container = av_guess_format(nullptr, path.c_str(), nullptr);
  if (container == nullptr || container->video_codec == AV_CODEC_ID_NONE) {
    error = "cannot tell a video container from the name '" + path +
            "' (use .mp4, .mov, .mkv or .webm)";
    return nullptr;
  }
  if ((container->flags & AVFMT_NOFILE) != 0) {
    // Image sequences and playlists open files of their own, which would
    // bypass the temporary file.
    error = "cannot write video into '" + path + "': the " + container->name +
            " format is not a single file (use .mp4, .mov, .mkv or .webm)";
    return nullptr;
  }
  if (avformat_alloc_output_context2(&s->output, container, nullptr, path.c_str()) < 0) {
    error = "out of memory";
    return nullptr;
  }

  const AVCodec* codec = settings.codec.empty() ? DefaultEncoder(*container, error)
                                                : NamedEncoder(settings.codec, *container, error);
  if (codec == nullptr) return nullptr;

  s->encoder.reset(avcodec_alloc_context3(codec));
  if (!s->encoder) {
    error = "out of memory";
    return nullptr;
  }
  AVCodecContext& encoder = *s->encoder;
  encoder.width = settings.width;
  encoder.height = settings.height;
  encoder.framerate = ToAv(settings.frameRate);
  // With frameRate 30000/1001 and timeBase {0, 1}, the time base becomes 1001/30000: one tick per
  // frame.
  encoder.time_base = settings.timeBase.num > 0 && settings.timeBase.den > 0
                          ? ToAv(settings.timeBase)
                          : av_inv_q(encoder.framerate);
  // Zero lets FFmpeg pick the thread count.
  encoder.thread_count = 0;
  // Precedence: the encoder's default, then an alpha format when the picture has alpha and one
  // exists, then an explicit pixelFormat over both.
  encoder.pix_fmt = EncoderPixelFormat(*codec);
  if (settings.picture.alpha) {
    const AVPixelFormat withAlpha = AlphaPixelFormat(*codec, *container);
    if (withAlpha != AV_PIX_FMT_NONE) encoder.pix_fmt = withAlpha;
  }
  if (!settings.pixelFormat.empty()) {
    encoder.pix_fmt = av_get_pix_fmt(settings.pixelFormat.c_str());
    if (encoder.pix_fmt == AV_PIX_FMT_NONE) {
      error = "unknown pixel format '" + settings.pixelFormat + "'";
      return nullptr;
    }
  }
  DescribeEncoder(settings.picture, encoder);
  s->colour = ConversionColour(settings.picture);
  // Also notes a pixelFormat named by the user that has no alpha channel.
  if (settings.picture.alpha && !HasAlpha(encoder.pix_fmt)) {
    s->notes.push_back(AlphaDroppedNote(*codec, *container));
  }
  if (container->flags & AVFMT_GLOBALHEADER) encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

  AVDictionary* options = nullptr;
  double quality = settings.quality;
  if (quality < 0) quality = DefaultQuality(*codec, options);
  if (quality >= 0 && !ApplyQuality(*codec, quality, encoder, options, error)) {
    av_dict_free(&options);
    return nullptr;
  }
  FieldOrderOptions(settings.picture, *codec, options);
  // Added last, so a user option replaces a quality or field-order option with the same key.
  for (const auto& [key, value] : settings.encoderOptions) {
    av_dict_set(&options, key.c_str(), value.c_str(), 0);
  }
  const int opened = avcodec_open2(&encoder, codec, &options);
  // avcodec_open2 removes the options it used, so any entry left is one the encoder does not know;
  // a failed open is reported before it.
  const AVDictionaryEntry* unknown = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX);
  const std::string unknownKey = unknown != nullptr ? unknown->key : "";
  av_dict_free(&options);
  if (opened < 0) {
    error = OddSizeAdvice(*codec, encoder, *container);
    if (error.empty()) {
      error = "cannot open the " + std::string(codec->name) + " encoder: " + ErrorText(opened);
    }
    return nullptr;
  }
  if (!unknownKey.empty()) {
    error = "the " + std::string(codec->name) + " encoder has no option '" + unknownKey + "'";
    return nullptr;
  }

  s->stream = avformat_new_stream(s->output, nullptr);
  if (s->stream == nullptr || avcodec_parameters_from_context(s->stream->codecpar, &encoder) < 0) {
    error = "out of memory";
    return nullptr;
  }
  s->stream->time_base = encoder.time_base;
  s->stream->avg_frame_rate = encoder.framerate;
  s->stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
  if (!CarryDisplayMatrix(settings.picture, *container, *s->stream, s->notes)) {
    error = "out of memory";
    return nullptr;
  }

  // Opened before the header is written, because the copied streams must already exist in the
  // output.
  if (!settings.copyStreamsFrom.empty()) {
    if (!s->copy.Open(settings.copyStreamsFrom, settings.from, settings.to, *s->output, s->notes,
                      error)) {
      return nullptr;
    }
    s->copying = true;
  }

  std::FILE* temporary = files::CreateBeside(path, s->temporary);
  if (temporary == nullptr) {
    error = "cannot write '" + path + "': " + std::strerror(errno);
    return nullptr;
  }
  // Set before the open through the descriptor so that Fail removes the temporary if that open
  // fails.
  s->fileOpen = true;
  int result = OpenThroughDescriptor(&s->output->pb, temporary);
  if (result < 0) {
    s->Fail("cannot write '" + path + "': " + ErrorText(result), error);
    return nullptr;
  }
  result = avformat_write_header(s->output, nullptr);
  if (result < 0) {
    s->Fail("cannot write '" + path + "': " + ErrorText(result), error);
    return nullptr;
  }

  // The frame buffer is allocated once here and reused for every Write.
  AVFrame& frame = *s->frame;
  frame.format = encoder.pix_fmt;
  frame.width = encoder.width;
  frame.height = encoder.height;
  DescribeFrame(encoder, frame);
  if (av_frame_get_buffer(&frame, 0) < 0) {
    s->Fail("out of memory", error);
    return nullptr;
  }
  return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(s)));
}

bool VideoWriter::Write(const std::uint8_t* rgba, double time, double duration,
                        std::string& error) {
  State& s = *state;
  if (s.failed || s.finished) {
    error = "cannot write '" + s.target + "': the writer has stopped";
    return false;
  }
  AVCodecContext& encoder = *s.encoder;
  const std::int64_t timestamp = Ticks(s.OutputSeconds(time), encoder.time_base);
  if (s.lastTimestamp != AV_NOPTS_VALUE && timestamp <= s.lastTimestamp) {
    return s.Fail("frame times must increase: " + std::to_string(time) + " s follows a later frame",
                  error);
  }
  // A missing duration becomes one frame at the nominal rate: at 25/1 in a 1/90000 time base that
  // is 3600 ticks; the max keeps it at one tick or more.
  std::int64_t length = duration > 0 ? Ticks(duration, encoder.time_base) : 0;
  if (length <= 0)
    length =
        std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(encoder.framerate), encoder.time_base));

  // Copies the other streams up to this frame first, so the interleaver never holds much; it gets
  // the source time, not the shifted one.
  if (s.copying && !s.copy.CopyUntil(time, error)) return s.Fail(error, error);

  AVFrame& frame = *s.frame;
  // The encoder may still hold a reference to the previous frame's buffers; this gives the frame
  // writable buffers before conversion overwrites them.
  if (av_frame_make_writable(&frame) < 0) return s.Fail("out of memory", error);
  if (!s.conversion.FromRgba(rgba, frame, s.colour, error)) return s.Fail(error, error);
  frame.pts = timestamp;
  frame.pkt_duration = length;
  s.lengths[timestamp] = length;
  s.lastTimestamp = timestamp;
  const int result = avcodec_send_frame(&encoder, &frame);
  if (result < 0) {
    return s.Fail("the " + std::string(encoder.codec->name) +
                      " encoder refused a frame: " + ErrorText(result),
                  error);
  }
  return s.WritePackets(error);
}

bool VideoWriter::Finish(std::string& error) {
  if (!Close(error)) return false;
  if (!files::MoveOver(state->temporary, state->target)) {
    error = "cannot write '" + state->target + "': " + std::strerror(errno);
    // Close has already cleared fileOpen, so Abandon would keep the temporary; it is removed here
    // instead.
    std::remove(state->temporary.c_str());
    return false;
  }
  return true;
}

bool VideoWriter::Close(std::string& error) {
  State& s = *state;
  if (s.failed || s.finished) {
    error = "cannot write '" + s.target + "': the writer has stopped";
    return false;
  }
  // A null frame starts the flush; WritePackets then drains until EOF.
  int result = avcodec_send_frame(s.encoder.get(), nullptr);
  if (result < 0) return s.Fail("the encoder failed: " + ErrorText(result), error);
  if (!s.WritePackets(error)) return false;
  if (s.copying && !s.copy.CopyRest(error)) return s.Fail(error, error);
  result = av_write_trailer(s.output);
  if (result < 0) return s.Fail("cannot write '" + s.target + "': " + ErrorText(result), error);
  // Closed here rather than in Abandon so that a failing final write is reported.
  result = avio_closep(&s.output->pb);
  if (result < 0) return s.Fail("cannot write '" + s.target + "': " + ErrorText(result), error);
  s.fileOpen = false;
  s.finished = true;
  s.Abandon();  // frees what is left; the file is complete
  return true;
}

void VideoWriter::Abandon() {
  // A finished writer keeps finished set, so later calls report it stopped and its completed file
  // stays at the temporary path.
  if (!state->finished) state->failed = true;
  state->Abandon();
}

}  // namespace video
