#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "video/PictureDescription.h"

// Reads the video stream of a file (mp4, mov, mkv, webm and whatever else
// FFmpeg opens) as RGBA8 frames in presentation order, each with its time.
// Times are the container's own: seconds = timestamp * time base, not
// shifted to start at zero, so that a writer copying the other streams keeps
// them in step. Memory stays bounded by the decoder's own delay.
namespace video {

struct Rational {
  int num = 0;
  int den = 1;
  double Value() const { return den == 0 ? 0.0 : static_cast<double>(num) / den; }
};

struct VideoInfo {
  int width = 0;
  int height = 0;
  Rational frameRate;            // the stream's nominal rate; {0, 1} when the file gives none
  Rational timeBase;             // unit of the stream's timestamps
  double startTime = 0.0;        // first presentation time, seconds
  double duration = -1.0;        // seconds; -1 when the container does not say
  std::int64_t frameCount = -1;  // -1 when the container does not say (Matroska, WebM)
  std::string codec;             // decoder's codec name, e.g. "h264"
  PictureDescription picture;    // what the output keeps besides the pixels
};

struct VideoFrame {
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
  double time = 0.0;               // presentation time, seconds
  double duration = 0.0;           // until the next frame, seconds (the nominal rate when unknown)
  std::int64_t timestamp = 0;      // presentation time in the stream's time base
};

class VideoReader {
 public:
  // Null with a one-line reason naming the file: unreadable or corrupt, no
  // video stream, a codec FFmpeg cannot decode.
  static std::unique_ptr<VideoReader> Open(const std::string& path, std::string& error);
  ~VideoReader();
  VideoReader(const VideoReader&) = delete;
  VideoReader& operator=(const VideoReader&) = delete;

  const VideoInfo& Info() const;

  // The next frame into `frame` (its buffer reused). False at the end, with
  // `error` empty, or on corrupt data, with a one-line reason.
  bool Read(VideoFrame& frame, std::string& error);

  // Makes the next Read return the frame shown at `seconds` (the last one
  // starting at or before it; the first frame for earlier times), then the
  // ones after it. A time past the last frame's end leaves nothing to read.
  bool Seek(double seconds, std::string& error);

 private:
  struct State;
  explicit VideoReader(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace video
