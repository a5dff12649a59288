/*
 * Copies a source's audio and subtitle packets into an output muxer while the video is being
 * written, trimmed to a time range. Open gives each input stream a route and seeks to the start of
 * the cut. CopyUntil is then called as the video advances, and CopyRest once at the end. Fill
 * holds at most one packet read ahead, and WritePending shifts, rescales and writes it. A packet
 * read past the current video time therefore waits in `packet` until a later call. Writes go
 * through av_interleaved_write_frame, which orders them with the video's packets.
 */
#include "video/StreamCopy.h"

#include <cmath>

namespace video {
namespace {

// Streams in a file interleave within a second or so; a packet this far past
// the end of the range means none of the range is left to come.
constexpr double interleaveSlack = 5.0;

std::string StreamLabel(const AVStream& stream) {
  // For example, "audio stream 1 (aac)".
  return av_get_media_type_string(stream.codecpar->codec_type) + std::string(" stream ") +
         std::to_string(stream.index) + " (" + avcodec_get_name(stream.codecpar->codec_id) + ")";
}

}  // namespace

bool StreamCopy::Open(const std::string& sourcePath, double rangeFrom, double rangeTo,
                      AVFormatContext& out, std::vector<std::string>& notes, std::string& error) {
  path = sourcePath;
  output = &out;
  from = rangeFrom;
  to = rangeTo;
  // A `from` that is infinite or NaN turns off both the seek and the timestamp shift.
  shift = std::isfinite(from);
  // `packet` is allocated with the object; null means that allocation failed.
  if (!packet) {
    error = "out of memory";
    return false;
  }
  if (!OpenInput(path, input, error)) return false;

  // Every input stream gets a route, copied or not, so a packet's stream_index can index routes
  // directly.
  routes.assign(input->nb_streams, Route{});
  bool any = false;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    AVStream& stream = *input->streams[i];
    const AVMediaType type = stream.codecpar->codec_type;
    // Every stream starts discarded, so the demuxer skips video and any stream left out; only
    // streams given an output are set back to default below.
    stream.discard = AVDISCARD_ALL;
    if (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE) continue;
    // Only a definite 0 drops the stream; a negative answer, where the muxer cannot tell, still
    // tries the copy.
    if (avformat_query_codec(out.oformat, stream.codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 0) {
      notes.push_back(StreamLabel(stream) + " left out: the " + out.oformat->name +
                      " container cannot hold it");
      continue;
    }
    AVStream* copy = avformat_new_stream(&out, nullptr);
    if (copy == nullptr || avcodec_parameters_copy(copy->codecpar, stream.codecpar) < 0) {
      error = "out of memory";
      return false;
    }
    copy->codecpar->codec_tag = 0;  // the output container's own tag
    // The muxer may change this time base when it writes its header, which is why WritePending
    // rescales to copy.time_base only at write time.
    copy->time_base = stream.time_base;
    copy->disposition = stream.disposition;
    av_dict_copy(&copy->metadata, stream.metadata, 0);
    stream.discard = AVDISCARD_DEFAULT;
    routes[i].output = copy->index;
    any = true;
  }
  // With nothing to copy, the object starts ended, so CopyUntil and CopyRest return at once.
  ended = !any;
  if (any && shift) {
    // Stream -1 takes AV_TIME_BASE units (from 12.5 becomes 12500000), and backward lands at or
    // before `from`, so packets overlapping the start are read and sorted out in Fill.
    const int result = av_seek_frame(
        input.get(), -1, static_cast<std::int64_t>(from * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
    if (result < 0) {
      error = "cannot seek in '" + path + "': " + ErrorText(result);
      return false;
    }
  }
  return true;
}

// Reads the next packet of a copied stream within the range into `packet`.
bool StreamCopy::Fill(std::string& error) {
  while (!hasPacket && !ended) {
    if (!ReadPacket(input.get(), packet.get(), path, ended, error)) return false;
    if (ended) break;
    const int index = packet->stream_index;
    // A packet without pts falls back to dts; with neither, it cannot be placed in the range and
    // is dropped.
    const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (index < 0 || index >= static_cast<int>(routes.size()) || routes[index].output < 0 ||
        stamp == AV_NOPTS_VALUE) {
      av_packet_unref(packet.get());
      continue;
    }
    const AVRational base = input->streams[index]->time_base;
    const double start = Seconds(stamp, base);
    // Another stream may still have packets in range, so a packet past the end only ends reading
    // once it is interleaveSlack beyond it, for example at 35 s for to = 30.
    if (start >= to) {
      av_packet_unref(packet.get());
      if (start >= to + interleaveSlack) ended = true;
      continue;
    }
    // Only packets ending at or before the cut are dropped, so one straddling it is kept: with
    // from 10, a packet at 9.98 lasting 0.04 ends at 10.02 and stays.
    if (shift && start + Seconds(packet->duration, base) <= from) {
      av_packet_unref(packet.get());
      continue;
    }
    // packetTime stays in source seconds, the scale CopyUntil compares against.
    packetTime = start;
    hasPacket = true;
  }
  return true;
}

bool StreamCopy::WritePending(std::string& error) {
  const int index = packet->stream_index;
  const AVRational base = input->streams[index]->time_base;
  if (shift) {
    // The cut start is subtracted in source ticks, before rescaling, to make `from` time zero of
    // the output; from 2.0 in a 1/48000 base is 96000 ticks.
    const std::int64_t offset = Ticks(from, base);
    if (packet->pts != AV_NOPTS_VALUE) packet->pts -= offset;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts -= offset;
  }
  AVStream& copy = *output->streams[routes[index].output];
  av_packet_rescale_ts(packet.get(), base, copy.time_base);
  packet->stream_index = copy.index;
  // A byte position in the source file means nothing in the output.
  packet->pos = -1;
  // Cleared before the write, because av_interleaved_write_frame takes the packet's contents
  // whatever its result.
  hasPacket = false;
  const int result = av_interleaved_write_frame(output, packet.get());
  if (result < 0) {
    error = "cannot write the copied " +
            std::string(av_get_media_type_string(copy.codecpar->codec_type)) + ": " +
            ErrorText(result);
    return false;
  }
  return true;
}

// Returns with the first packet at or after `seconds` still held, so a later call writes it
// instead of losing it.
bool StreamCopy::CopyUntil(double seconds, std::string& error) {
  while (true) {
    if (!Fill(error)) return false;
    if (!hasPacket || packetTime >= seconds) return true;
    if (!WritePending(error)) return false;
  }
}

// Runs until Fill finds the range over or the file ended.
bool StreamCopy::CopyRest(std::string& error) {
  while (true) {
    if (!Fill(error)) return false;
    if (!hasPacket) return true;
    if (!WritePending(error)) return false;
  }
}

}  // namespace video
