#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace video {
class VideoReader;
struct VideoFrame;
}  // namespace video

// The picture `play` feeds the plug-in: the built-in test picture, one
// picture file, or a video file played in a loop. A video's frame is the
// one shown at the play clock's time, so pausing holds it and stepping
// moves it with the effect.
class PlayInput {
 public:
  ~PlayInput();
  PlayInput(const PlayInput&) = delete;
  PlayInput& operator=(const PlayInput&) = delete;

  // `path` empty: the test picture at `width` x `height` (0: its default
  // size). Null with a one-line reason for a file that cannot be read.
  static std::unique_ptr<PlayInput> Open(const std::string& path, int width, int height,
                                         std::string& error);

  int Width() const { return width; }
  int Height() const { return height; }
  bool IsVideo() const { return reader != nullptr; }

  // The picture for `seconds` of play time, RGBA8 bottom row first; `changed`
  // tells whether it differs from the last answer. False with a reason when
  // the video cannot be read on.
  bool PictureAt(double seconds, const std::uint8_t*& pixels, bool& changed, std::string& error);

 private:
  PlayInput() = default;
  bool Rewind(std::string& error);
  bool ReadNext(std::string& error);

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> picture;  // the still picture, or the video frame shown
  bool shown = false;
  std::unique_ptr<video::VideoReader> reader;
  std::unique_ptr<video::VideoFrame> next;  // the decoded frame after the one shown
  bool haveNext = false;
  double shownTime = -1.0;  // the shown video frame's time from the first frame
  double firstTime = 0.0;
  double loopLength = 0.0;  // known once the end has been reached
};
