#include "frameio/VideoSource.h"

#include <cmath>
#include <cstring>

#include "cli/Values.h"
#include "video/FFmpegSupport.h"

bool VideoSource::Open(std::string& error) {
  // Every failure comes back to us and is said in one line; FFmpeg's own
  // lines (a demuxer's complaint) would only add noise.
  av_log_set_level(AV_LOG_QUIET);
  reader = video::VideoReader::Open(path, error);
  if (!reader) return false;
  width = reader->Info().width;
  height = reader->Info().height;
  if ((range.start > 0.0 || range.single) &&
      !reader->Seek(reader->Info().startTime + range.start, error)) {
    return false;
  }
  // The first frame is read now, so that a file with none fails before any
  // output exists, and a cut's output starts at that frame's time.
  if (!reader->Read(decoded, error)) {
    if (error.empty()) {
      error = range.start > 0.0 || range.single
                  ? "'" + path + "' has no frame at " + cli::NumberText(range.start) + " s"
                  : "'" + path + "' holds no frame";
    }
    return false;
  }
  firstTime = decoded.time - reader->Info().startTime;
  pending = true;
  return true;
}

long VideoSource::ExpectedFrames() const {
  const video::VideoInfo& info = reader->Info();
  if (range.single) return 1;
  double seconds = info.duration >= 0.0 ? info.duration - range.start : -1.0;
  if (range.duration >= 0.0 && (seconds < 0.0 || range.duration < seconds)) {
    seconds = range.duration;
  }
  if (range.start == 0.0 && range.duration < 0.0 && info.frameCount > 0) return info.frameCount;
  if (seconds <= 0.0 || info.frameRate.num <= 0) return 0;
  return static_cast<long>(std::lround(seconds * info.frameRate.Value()));
}

FrameSource::Result VideoSource::Read(long index, FrameBuffer& frame, std::string& error) {
  if (range.single && index > 0) return Result::End;
  if (!pending && !reader->Read(decoded, error)) {
    return error.empty() ? Result::End : Result::Failed;
  }
  pending = false;
  const double time = decoded.time - reader->Info().startTime;
  if (!range.single && range.duration >= 0.0 && index > 0 && time >= range.start + range.duration) {
    return Result::End;
  }
  frame.time = time;
  frame.duration = decoded.duration;
  // The reader's rows run top to bottom; a texture's run bottom to top.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::memcpy(frame.bytes.data() + row * static_cast<std::size_t>(height - 1 - y),
                decoded.rgba.data() + row * static_cast<std::size_t>(y), row);
  }
  return Result::Frame;
}
