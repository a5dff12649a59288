// The video driver: frames into a video file through the video writer, at
// their own times, keeping what the video input carries besides its
// pixels. It claims every name the drivers before it leave.
#include <cmath>

#include "files/RunOutputs.h"
#include "frameio/FramePattern.h"
#include "frameio/OutputDriver.h"
#include "frameio/VideoSource.h"
#include "video/FFmpegSupport.h"
#include "video/VideoWriter.h"

namespace {

// `timeOffset` + a frame's timeline seconds = the source's seconds. The
// writer's temporary is listed with the run's outputs: the run's commit
// puts it in place, a failure or an interruption takes it back.
class VideoSink final : public FrameSink {
 public:
  VideoSink(std::unique_ptr<video::VideoWriter> writer, double timeOffset)
      : writer(std::move(writer)), timeOffset(timeOffset) {}

  bool Write(const FrameBuffer& frame, long, std::string& error) override {
    return writer->Write(frame.bytes.data(), timeOffset + frame.time, frame.duration, error);
  }
  // The complete file waits, listed, for the run's commit.
  bool Finish(std::string& error) override { return writer->Close(error); }
  void Abandon() override {
    writer->Abandon();
    runoutputs::RemoveAll();
  }
  std::vector<std::string> Notes() const override { return writer->Notes(); }

 private:
  std::unique_ptr<video::VideoWriter> writer;
  double timeOffset;
};

bool Claims(const std::string&) { return true; }

std::string Refuses(const OutputRequest& request) {
  if (request.oneFrameAt) return refusal::OneFrameAt(request);
  if (request.floatPixels) return refusal::FloatPixels(request);
  FramePattern pattern;
  std::string error;
  if (!pattern.Parse(request.path, error)) return error;
  if (pattern.IsSequence()) {
    return "output '" + request.path +
           "' holds a frame number, which a video file does not take (write %% for a '%')";
  }
  return {};
}

std::string FirstFile(const OutputRequest& request, long) { return OneFileName(request); }

std::unique_ptr<FrameSink> Open(const OutputRequest& request, std::string& error) {
  // Every failure comes back to us and is said in one line; FFmpeg's own
  // lines (x264's banner, a muxer's complaint) would only add noise.
  av_log_set_level(AV_LOG_QUIET);
  video::WriterSettings settings;
  settings.width = request.width;
  settings.height = request.height;
  double offset = 0.0;
  if (const VideoSource* input = request.videoInput) {
    const video::VideoInfo& info = input->Info();
    if (info.frameRate.num > 0) settings.frameRate = info.frameRate;
    settings.timeBase = info.timeBase;
    settings.picture = info.picture;
    settings.copyStreamsFrom = input->Path();
    offset = info.startTime;
    // A cut starts its output, pictures and copied streams alike, at its
    // first frame.
    const VideoRange& range = input->Range();
    if (range.start > 0.0) settings.from = offset + input->FirstTime();
    if (range.duration >= 0.0) settings.to = offset + range.start + range.duration;
  } else {
    settings.frameRate = {static_cast<int>(std::lround(request.fps * 1000)), 1000};
  }
  settings.codec = request.codec;
  settings.quality = request.quality;
  settings.encoderOptions = request.encoderOptions;
  const std::string path = OneFileName(request);
  std::unique_ptr<video::VideoWriter> writer;
  runoutputs::Adopt(path, [&] {
    writer = video::VideoWriter::Open(path, settings, error);
    return writer ? writer->TemporaryPath() : std::string();
  });
  if (!writer) return nullptr;
  return std::make_unique<VideoSink>(std::move(writer), offset);
}

}  // namespace

extern const OutputDriver videoDriver{
    "video", "a video file (mp4, mov, mkv, webm, ...)", Claims, Refuses, FirstFile, Open};
