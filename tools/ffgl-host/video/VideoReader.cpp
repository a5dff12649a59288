/*
 * Decodes the best video stream of a file into RGBA frames with timestamps and durations, and
 * seeks to the frame shown at a given time. Open picks the stream and decoder, discards the other
 * streams and fills VideoInfo. Read and Seek then share one State, which holds the demuxer, the
 * decoder, the end flags and a small queue. DecodeNext feeds packets to the decoder until a frame
 * comes out or the decoder is drained. Deliver checks the size, fills in missing timestamps from
 * the previous frame and converts to RGBA. Seek leaves the frames it finds in the queue, which
 * Read empties before decoding more.
 */
#include "video/VideoReader.h"

#include <deque>

#include "video/Alpha.h"
#include "video/FFmpegSupport.h"
#include "video/RgbaConversion.h"

namespace video {

struct VideoReader::State {
  std::string path;
  InputFormatPointer format;
  CodecContextPointer decoder;
  int streamIndex = -1;
  AVRational timeBase{0, 1};
  VideoInfo info;
  PacketPointer packet{av_packet_alloc()};
  // Decoded frames waiting to be handed out: Seek decodes one past the frame
  // it looks for and keeps both here (never more than two).
  std::deque<FramePointer> queued;
  FramePointer decoded{av_frame_alloc()};
  // inputEnded: the demuxer reached end of file and the decoder is to be flushed; decoderDrained:
  // the decoder returned AVERROR_EOF, after which Read yields nothing more.
  bool inputEnded = false;
  bool decoderDrained = false;
  // Carries the previous frame forward for frames without a timestamp; Seek resets it so the first
  // frame afterwards starts fresh.
  std::int64_t lastTimestamp = AV_NOPTS_VALUE;
  std::int64_t lastDuration = 0;
  RgbaConversion conversion;

  bool DecodeNext(AVFrame& into, bool& got, std::string& error);
  std::int64_t NominalDuration() const;
  bool Deliver(AVFrame& source, VideoFrame& frame, std::string& error);
};

namespace {

std::string CodecLabel(const AVCodecParameters& parameters) {
  const char* name = avcodec_get_name(parameters.codec_id);
  // A codec FFmpeg identifies is named; otherwise the container's fourcc tag is used, then
  // "unknown".
  if (parameters.codec_id != AV_CODEC_ID_NONE && name != nullptr) return name;
  if (parameters.codec_tag != 0) {
    char tag[AV_FOURCC_MAX_STRING_SIZE] = {};
    av_fourcc_make_string(tag, parameters.codec_tag);
    return std::string("tag ") + tag;
  }
  return "unknown";
}

}  // namespace

std::int64_t VideoReader::State::NominalDuration() const {
  // One frame period in the stream's time base, or 0 with no known rate: 30000/1001 fps in a
  // 1/90000 base gives 3003 ticks.
  if (info.frameRate.num <= 0 || info.frameRate.den <= 0) return 0;
  return av_rescale_q(1, AVRational{info.frameRate.den, info.frameRate.num}, timeBase);
}

// One decoded frame into `into`, feeding packets as the decoder asks; `got`
// false at the end of the stream.
bool VideoReader::State::DecodeNext(AVFrame& into, bool& got, std::string& error) {
  got = false;
  while (true) {
    int result = avcodec_receive_frame(decoder.get(), &into);
    if (result == 0) {
      got = true;
      return true;
    }
    // AVERROR_EOF only follows the flush below, so this marks the true end of the stream.
    if (result == AVERROR_EOF) {
      decoderDrained = true;
      return true;
    }
    if (result != AVERROR(EAGAIN)) {
      error = "corrupt video in '" + path + "': " + ErrorText(result);
      return false;
    }
    // At end of input, a null packet asks the decoder to flush; repeat sends answer AVERROR_EOF,
    // which is accepted, and the loop goes back to collect the remaining frames.
    if (inputEnded) {
      result = avcodec_send_packet(decoder.get(), nullptr);
      if (result < 0 && result != AVERROR_EOF) {
        error = "corrupt video in '" + path + "': " + ErrorText(result);
        return false;
      }
      continue;
    }
    if (!ReadPacket(format.get(), packet.get(), path, inputEnded, error)) return false;
    if (inputEnded) continue;
    // Packets of other streams are dropped without being sent.
    if (packet->stream_index == streamIndex) {
      result = avcodec_send_packet(decoder.get(), packet.get());
      av_packet_unref(packet.get());
      if (result < 0 && result != AVERROR(EAGAIN)) {
        error = "corrupt video in '" + path + "': " + ErrorText(result);
        return false;
      }
    } else {
      av_packet_unref(packet.get());
    }
  }
}

bool VideoReader::State::Deliver(AVFrame& source, VideoFrame& frame, std::string& error) {
  // The RGBA buffer and the conversion assume the size Open read, so a frame of any other size is
  // refused.
  if (source.width != info.width || source.height != info.height) {
    error = "'" + path + "' changes its picture size mid-stream (" + std::to_string(source.width) +
            "x" + std::to_string(source.height) + ")";
    return false;
  }
  // Timestamps missing in the file continue from the previous frame.
  std::int64_t timestamp = source.best_effort_timestamp;
  if (timestamp == AV_NOPTS_VALUE) {
    // For example, a previous frame at 3000 lasting 1500 gives 4500, and a first frame without a
    // timestamp gets 0.
    timestamp = lastTimestamp == AV_NOPTS_VALUE ? 0 : lastTimestamp + lastDuration;
  }
  std::int64_t duration = source.pkt_duration > 0 ? source.pkt_duration : NominalDuration();
  lastTimestamp = timestamp;
  lastDuration = duration;

  // Tightly packed, 4 bytes a pixel: 1920x1080 needs 8294400 bytes.
  frame.rgba.resize(static_cast<std::size_t>(info.width) * info.height * 4);
  if (!conversion.ToRgba(source, ColourOf(source), frame.rgba.data(), error)) return false;
  frame.timestamp = timestamp;
  frame.time = Seconds(timestamp, timeBase);
  frame.duration = Seconds(duration, timeBase);
  // Unreffed so that `decoded` can be filled again; the VideoFrame keeps its own RGBA copy of the
  // pixels.
  av_frame_unref(&source);
  return true;
}

VideoReader::VideoReader(std::unique_ptr<State> s) : state(std::move(s)) {}
VideoReader::~VideoReader() = default;

const VideoInfo& VideoReader::Info() const { return state->info; }

std::unique_ptr<VideoReader> VideoReader::Open(const std::string& path, std::string& error) {
  auto s = std::make_unique<State>();
  s->path = path;
  // The packet and frame are allocated with State; null means allocation failed.
  if (!s->packet || !s->decoded) {
    error = "out of memory opening '" + path + "'";
    return nullptr;
  }
  if (!OpenInput(path, s->format, error)) return nullptr;
  AVFormatContext& format = *s->format;

  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(&format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index >= 0) {
    // AlphaDecoder, when it returns a decoder, replaces the one av_find_best_stream chose.
    if (const AVCodec* withAlpha = AlphaDecoder(*format.streams[index])) codec = withAlpha;
  }
  // Not found means no video stream at all; any other failure, or a null codec, is explained
  // below.
  if (index == AVERROR_STREAM_NOT_FOUND) {
    error = "'" + path + "' has no video stream";
    return nullptr;
  }
  if (index < 0 || codec == nullptr) {
    // The best video stream has no decoder; name its codec.
    for (unsigned i = 0; i < format.nb_streams; ++i) {
      const AVCodecParameters& parameters = *format.streams[i]->codecpar;
      if (parameters.codec_type == AVMEDIA_TYPE_VIDEO) {
        error = "'" + path + "': no decoder for its video codec (" + CodecLabel(parameters) + ")";
        return nullptr;
      }
    }
    // No video stream turned up in the scan, so the raw error is reported.
    error = "cannot read '" + path + "': " + ErrorText(index);
    return nullptr;
  }
  AVStream& stream = *format.streams[index];
  // A stream marked as an attached picture holds cover art, not footage.
  if ((stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
    error = "'" + path + "' has no video stream, only a cover picture";
    return nullptr;
  }
  s->streamIndex = index;
  s->timeBase = stream.time_base;
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    // Discarding lets the demuxer skip other streams; DecodeNext still drops any of their packets
    // that come through.
    if (static_cast<int>(i) != index) format.streams[i]->discard = AVDISCARD_ALL;
  }

  s->decoder.reset(avcodec_alloc_context3(codec));
  if (!s->decoder || avcodec_parameters_to_context(s->decoder.get(), stream.codecpar) < 0) {
    error = "cannot set up the " + std::string(codec->name) + " decoder for '" + path + "'";
    return nullptr;
  }
  // Gives the decoder the stream's base, the base in which every tick here, timestamps and
  // durations alike, is counted.
  s->decoder->pkt_timebase = stream.time_base;
  s->decoder->thread_count = 0;  // as many as the machine has
  const int opened = avcodec_open2(s->decoder.get(), codec, nullptr);
  if (opened < 0) {
    error = "cannot open the " + std::string(codec->name) + " decoder for '" + path +
            "': " + ErrorText(opened);
    return nullptr;
  }
  if (stream.codecpar->width <= 0 || stream.codecpar->height <= 0) {
    error = "'" + path + "' does not say its picture size";
    return nullptr;
  }

  VideoInfo& info = s->info;
  info.width = stream.codecpar->width;
  info.height = stream.codecpar->height;
  // An unknown rate comes back non-positive and leaves frameRate as it was, so NominalDuration
  // then gives 0.
  const AVRational rate = av_guess_frame_rate(&format, &stream, nullptr);
  if (rate.num > 0 && rate.den > 0) info.frameRate = {rate.num, rate.den};
  info.timeBase = {stream.time_base.num, stream.time_base.den};
  if (stream.start_time != AV_NOPTS_VALUE) info.startTime = Seconds(stream.start_time, s->timeBase);
  // The stream's own duration is preferred; the container's total, in AV_TIME_BASE microseconds,
  // is the fallback.
  if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0) {
    info.duration = Seconds(stream.duration, s->timeBase);
  } else if (format.duration != AV_NOPTS_VALUE && format.duration > 0) {
    info.duration = static_cast<double>(format.duration) / AV_TIME_BASE;
  }
  if (stream.nb_frames > 0) info.frameCount = stream.nb_frames;
  info.codec = codec->name;
  // DescribeStream reads the opened decoder's pixel format, so it runs after avcodec_open2.
  info.picture = DescribeStream(stream, *s->decoder);
  return std::unique_ptr<VideoReader>(new VideoReader(std::move(s)));
}

bool VideoReader::Read(VideoFrame& frame, std::string& error) {
  error.clear();
  State& s = *state;
  // Frames queued by Seek come first, in order: the frame shown at the target, then the one after
  // it.
  if (!s.queued.empty()) {
    FramePointer next = std::move(s.queued.front());
    s.queued.pop_front();
    return s.Deliver(*next, frame, error);
  }
  // Once drained, Read returns false with an empty error, which is how callers tell the end from a
  // failure.
  if (s.decoderDrained) return false;
  bool got = false;
  if (!s.DecodeNext(*s.decoded, got, error) || !got) return false;
  return s.Deliver(*s.decoded, frame, error);
}

bool VideoReader::Seek(double seconds, std::string& error) {
  error.clear();
  State& s = *state;
  const std::int64_t target = Ticks(seconds, s.timeBase);
  // Backward on the video stream lands on a keyframe at or before the target, so decoding forward
  // reaches it.
  const int result = av_seek_frame(s.format.get(), s.streamIndex, target, AVSEEK_FLAG_BACKWARD);
  if (result < 0) {
    error = "cannot seek in '" + s.path + "': " + ErrorText(result);
    return false;
  }
  // Flushing and clearing both end flags lets a Seek after the end read again.
  avcodec_flush_buffers(s.decoder.get());
  s.inputEnded = false;
  s.decoderDrained = false;
  s.queued.clear();
  s.lastTimestamp = AV_NOPTS_VALUE;

  // Decode up to the first frame after the target; the one before it is the
  // frame shown at the target.
  FramePointer shown;
  while (true) {
    // A fresh frame each time, since the previous one may be kept as `shown`.
    FramePointer next(av_frame_alloc());
    if (!next) {
      error = "out of memory seeking in '" + s.path + "'";
      return false;
    }
    bool got = false;
    if (!s.DecodeNext(*next, got, error)) return false;
    if (!got) break;
    const std::int64_t timestamp = next->best_effort_timestamp;
    // For frames at 0, 1000 and 2000 with a target of 1500, 2000 is the first past it, so 1000 and
    // 2000 are queued and Read returns 1000 next; frames without a timestamp never end the search.
    if (timestamp != AV_NOPTS_VALUE && timestamp > target) {
      if (shown) s.queued.push_back(std::move(shown));
      s.queued.push_back(std::move(next));
      return true;
    }
    shown = std::move(next);
  }
  // End of stream: the last frame counts while the target lies within it.
  if (shown) {
    const std::int64_t start = shown->best_effort_timestamp;
    const std::int64_t length = shown->pkt_duration > 0 ? shown->pkt_duration : s.NominalDuration();
    // With a last frame at 2000 lasting 1000, a target of 2500 keeps it; a target of 3000 queues
    // nothing, and the next Read returns false.
    if (start == AV_NOPTS_VALUE || target < start + length) s.queued.push_back(std::move(shown));
  }
  return true;
}

}  // namespace video
