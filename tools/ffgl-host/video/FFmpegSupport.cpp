/*
 * Thin wrappers over libavformat and libavutil that turn FFmpeg's negative error codes into
 * messages naming the file, plus seconds-to-ticks conversion and the library log level.
 */
#include "video/FFmpegSupport.h"

#include <cmath>

extern "C" {
#include <libavutil/log.h>
}

namespace video {

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool OpenInput(const std::string& path, InputFormatPointer& out, std::string& error) {
  AVFormatContext* context = nullptr;
  int result = avformat_open_input(&context, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    error = "cannot read '" + path + "': " + ErrorText(result);
    return false;
  }
  // The context belongs to `out` as soon as it opens, so a failed stream probe lets go of it
  // through out.reset() before returning.
  out.reset(context);
  result = avformat_find_stream_info(context, nullptr);
  if (result < 0) {
    error = "cannot read '" + path + "': " + ErrorText(result);
    out.reset();
    return false;
  }
  return true;
}

std::int64_t Ticks(double seconds, AVRational timeBase) {
  // Rounds to the nearest tick: 1.5 seconds in a 1/90000 time base is 135000.
  return std::llround(seconds * timeBase.den / timeBase.num);
}

bool ReadPacket(AVFormatContext* input, AVPacket* packet, const std::string& path, bool& ended,
                std::string& error) {
  const int result = av_read_frame(input, packet);
  // End of file is not an error: true with `ended` set; `ended` is never cleared here, so the
  // caller resets it.
  if (result == AVERROR_EOF) {
    ended = true;
    return true;
  }
  if (result < 0) {
    error = "cannot read '" + path + "': " + ErrorText(result);
    return false;
  }
  return true;
}

// Process-wide: FFmpeg's messages below error level are no longer logged after this call.
void KeepLibraryLogToErrors() { av_log_set_level(AV_LOG_ERROR); }

}  // namespace video
