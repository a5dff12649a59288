#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frameio/FramePattern.h"
#include "frameio/FrameQueue.h"

class VideoSource;

// Where input pictures come from. Frames are RGBA8, bottom row first (GL's
// order), Width() x Height(), known once Open has succeeded.
class FrameSource {
 public:
  enum class Result { Frame, End, Failed };

  virtual ~FrameSource() = default;
  virtual bool Open(std::string& error) = 0;
  // Fills `frame.bytes` (already Width() * Height() * 4 long) with frame
  // `index`; frames are read in order from 0.
  virtual Result Read(long index, FrameBuffer& frame, std::string& error) = 0;
  // True when every frame is the same picture: it is read and uploaded once.
  virtual bool IsStill() const { return false; }
  // The number of the first file of a sequence, which output sequences
  // follow; 0 otherwise.
  virtual long FirstNumber() const { return 0; }
  // Frames the input is expected to hold, known once it is open; 0 when
  // unknown.
  virtual long ExpectedFrames() const { return 0; }
  // Timeline seconds of the first frame Read gives.
  virtual double FirstTime() const { return 0.0; }
  // The video file this is, whose timing, picture and other streams a
  // video output keeps; null for every other source.
  virtual const VideoSource* Video() const { return nullptr; }

  int Width() const { return width; }
  int Height() const { return height; }

 protected:
  int width = 0;
  int height = 0;
};

// A part of a video file's timeline.
struct VideoRange {
  double start = 0.0;    // timeline seconds; > 0 seeks there first
  double duration = -1;  // < 0: to the end
  bool single = false;   // only the frame shown at `start`

  bool IsWhole() const { return start <= 0.0 && duration < 0.0 && !single; }
};

// The built-in test picture, or one picture file, or a numbered sequence of
// picture files, or raw RGBA8 frames from a stream.
std::unique_ptr<FrameSource> MakeTestPictureSource(int width, int height);
std::unique_ptr<FrameSource> MakeImageFileSource(const std::string& path);
std::unique_ptr<FrameSource> MakeImageSequenceSource(const FramePattern& pattern);
// Reads the file descriptor, which it does not own.
std::unique_ptr<FrameSource> MakeRawSource(int descriptor, int width, int height);
