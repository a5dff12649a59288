#include "frameio/VideoSink.h"

#include <cstdio>

#include "frameio/RunOutputs.h"

namespace {

class VideoSink final : public FrameSink {
 public:
  VideoSink(std::unique_ptr<video::VideoWriter> writer, double timeOffset)
      : writer(std::move(writer)), timeOffset(timeOffset) {}

  bool Write(const FrameBuffer& frame, long, std::string& error) override {
    return writer->Write(frame.bytes.data(), timeOffset + frame.time, frame.duration, error);
  }
  bool Finish(std::string& error) override {
    const std::string temporary = writer->TemporaryPath();
    const bool finished = writer->Finish(error);
    runoutputs::Discard(temporary);
    if (finished) runoutputs::KeepAll();
    return finished;
  }
  void Abandon() override {
    const std::string temporary = writer->TemporaryPath();
    writer->Abandon();
    runoutputs::Discard(temporary);
    runoutputs::RemoveAll();
  }

 private:
  std::unique_ptr<video::VideoWriter> writer;
  double timeOffset;
};

}  // namespace

std::unique_ptr<FrameSink> MakeVideoSink(const std::string& path,
                                         const video::WriterSettings& settings, double timeOffset,
                                         std::string& error) {
  auto writer = video::VideoWriter::Open(path, settings, error);
  if (!writer) return nullptr;
  runoutputs::Adopt(writer->TemporaryPath());
  // What the output leaves out of the input is said even with --quiet, which
  // only silences the progress line.
  for (const std::string& note : writer->Notes()) {
    std::fprintf(stderr, "ffgl-host render: note: %s\n", note.c_str());
  }
  return std::make_unique<VideoSink>(std::move(writer), timeOffset);
}
