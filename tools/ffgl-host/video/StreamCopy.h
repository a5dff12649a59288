#pragma once

#include <string>
#include <vector>

#include "video/FFmpegSupport.h"

namespace video {

// Copies the audio and subtitle streams of a source file into an output
// being written, packet for packet: no decoding, timestamps only rescaled
// (and moved back by the start of a cut). It reads the source with a
// demuxer of its own, in step with the video being written, so that only a
// few packets are ever held and the video side needs no part in it.
class StreamCopy {
 public:
  // Opens `path` and adds to `output` a stream for each audio or subtitle
  // stream the container can hold; each one left out gets a line in `notes`.
  // Packets from `from` up to `to` seconds are copied; a finite `from`
  // becomes time zero of the output.
  bool Open(const std::string& path, double from, double to, AVFormatContext& output,
            std::vector<std::string>& notes, std::string& error);

  // After the output's header is written: copies every packet that starts
  // before `seconds` (source time).
  bool CopyUntil(double seconds, std::string& error);

  // Copies what is left of the range.
  bool CopyRest(std::string& error);

 private:
  bool Fill(std::string& error);
  bool WritePending(std::string& error);

  struct Route {
    int output = -1;  // output stream index; -1 for streams not copied
  };

  std::string path;
  InputFormatPointer input;
  AVFormatContext* output = nullptr;
  std::vector<Route> routes;
  double from = 0.0;
  double to = 0.0;
  bool shift = false;
  PacketPointer packet{av_packet_alloc()};
  bool hasPacket = false;
  double packetTime = 0.0;
  bool ended = true;
};

}  // namespace video
