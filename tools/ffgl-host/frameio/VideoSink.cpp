#include "frameio/VideoSink.h"

#include <cstdio>

#include "files/RunOutputs.h"

namespace {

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

 private:
  std::unique_ptr<video::VideoWriter> writer;
  double timeOffset;
};

}  // namespace

std::unique_ptr<FrameSink> MakeVideoSink(const std::string& path,
                                         const video::WriterSettings& settings, double timeOffset,
                                         std::string& error) {
  std::unique_ptr<video::VideoWriter> writer;
  runoutputs::Adopt(path, [&] {
    writer = video::VideoWriter::Open(path, settings, error);
    return writer ? writer->TemporaryPath() : std::string();
  });
  if (!writer) return nullptr;
  // What the output leaves out of the input is said even with --quiet, which
  // only silences the progress line.
  for (const std::string& note : writer->Notes()) {
    std::fprintf(stderr, "ffgl-host render: note: %s\n", note.c_str());
  }
  return std::make_unique<VideoSink>(std::move(writer), timeOffset);
}
