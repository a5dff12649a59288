#pragma once

#include <memory>
#include <string>

#include "video/VideoReader.h"
#include "frameio/FrameSource.h"

// The frames of a video file, or of a range of it, each with its time on the
// file's timeline (seconds from its first frame), so that the plug-in's
// clock and the parameters follow the footage whatever its rate.
class VideoSource final : public FrameSource {
 public:
  VideoSource(std::string path, VideoRange range) : path(std::move(path)), range(range) {}

  bool Open(std::string& error) override;
  Result Read(long index, FrameBuffer& frame, std::string& error) override;

  const video::VideoInfo& Info() const { return reader->Info(); }
  const std::string& Path() const { return path; }
  const VideoRange& Range() const { return range; }
  // Frames the range is expected to hold (from the container), 0 when unknown.
  long ExpectedFrames() const override;
  // Timeline seconds of the first frame Read gives, known once Open succeeded.
  double FirstTime() const override { return firstTime; }
  const VideoSource* Video() const override { return this; }

 private:
  std::string path;
  VideoRange range;
  std::unique_ptr<video::VideoReader> reader;
  video::VideoFrame decoded;
  double firstTime = 0.0;
  bool pending = false;  // `decoded` holds the next frame already
};
