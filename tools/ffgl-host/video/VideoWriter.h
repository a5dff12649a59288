#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "video/PictureDescription.h"
#include "video/VideoReader.h"

// Encodes RGBA8 frames with their times into a video file whose container
// follows the file name (.mp4, .mov, .mkv, .webm, ...), and copies the audio
// and subtitles of a source file beside them. Everything goes to a temporary
// file in the target's directory, created exclusively under an unguessable
// name and renamed over the target by Finish: a writer destroyed or
// abandoned before that, or one that failed, leaves the target as it was
// and removes the temporary.
namespace video {

struct WriterSettings {
  int width = 0;
  int height = 0;
  // Tags the stream, and is the length of a frame written without one.
  Rational frameRate{25, 1};
  // The unit of the written timestamps; {0, 1}: one tick per frame at
  // frameRate. Give the reader's to keep every timestamp as it was.
  Rational timeBase{0, 1};

  std::string codec;    // encoder or codec name; empty: the container's usual one
  double quality = -1;  // the encoder's rate factor or quantiser; < 0: a sensible default
  std::vector<std::pair<std::string, std::string>> encoderOptions;  // KEY=VALUE for the encoder
  std::string pixelFormat;  // e.g. "yuv444p"; empty: chosen for the encoder
  // The source's pixel shape, rotation, field order, colour and alpha, kept
  // where the container and encoder can hold them (a note says what not).
  PictureDescription picture;

  // Source whose audio and subtitle streams are copied; empty: none.
  std::string copyStreamsFrom;
  // The part of the source being written, in source seconds. A finite
  // `from` becomes time zero of the output, for frames and copied streams.
  double from = -std::numeric_limits<double>::infinity();
  double to = std::numeric_limits<double>::infinity();
};

class VideoWriter {
 public:
  // Null with a one-line reason: unknown container, no such encoder, one the
  // container cannot hold, an option the encoder does not know, a directory
  // that cannot be written.
  static std::unique_ptr<VideoWriter> Open(const std::string& path, const WriterSettings& settings,
                                           std::string& error);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Streams of the source that were not copied, one line each, for the user.
  const std::vector<std::string>& Notes() const;
  std::string EncoderName() const;
  // Where bytes go until Finish; for a signal handler that must unlink it.
  const std::string& TemporaryPath() const;

  // One frame of width * height * 4 bytes shown at `time` (source seconds,
  // increasing) for `duration` seconds (<= 0: one frame at the nominal rate).
  // On failure the writer is abandoned and every later call fails.
  bool Write(const std::uint8_t* rgba, double time, double duration, std::string& error);

  // Drains the encoder, copies the rest of the other streams, closes the
  // file and renames it over the target.
  bool Finish(std::string& error);
  // Finish without the rename: the complete file stays at TemporaryPath(),
  // for a caller that puts it in place with other files.
  bool Close(std::string& error);

  // Stops and removes the temporary; the target is left as it was.
  void Abandon();

 private:
  struct State;
  explicit VideoWriter(std::unique_ptr<State> state);
  std::unique_ptr<State> state;
};

}  // namespace video
