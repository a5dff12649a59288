// The raw stream driver: every frame's bytes to standard output, for a pipe.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/RunOutputs.h"
#include "frameio/OutputDriver.h"
#include "frameio/StandardStreams.h"

namespace {

// Writes to the stream it is handed and never closes it.
class RawStreamSink final : public FrameSink {
 public:
  explicit RawStreamSink(std::FILE* stream) : stream(stream) {}

  bool Write(const FrameBuffer& frame, long, std::string& error) override {
    // A short fwrite count is treated as a failure, with errno giving the reason.
    if (std::fwrite(frame.bytes.data(), 1, frame.bytes.size(), stream) != frame.bytes.size()) {
      return Failed(error);
    }
    return true;
  }
  bool Finish(std::string& error) override {
    // A buffered write can fail only when flushed, so Finish reports it.
    if (std::fflush(stream) != 0) return Failed(error);
    return true;
  }
  // Flushes whatever was written and ignores the result, because the run is already failing.
  void Abandon() override { std::fflush(stream); }

 private:
  // The reader has gone (`| head`): end quietly, as a filter does.
  static bool Failed(std::string& error) {
    // EPIPE is passed to runoutputs::EndForClosedPipe before the message is built.
    if (errno == EPIPE) runoutputs::EndForClosedPipe();
    error = std::string("cannot write raw output: ") + std::strerror(errno);
    return false;
  }

  std::FILE* stream;
};

bool Claims(const std::string& path) { return path == "-"; }

// Float pixels are allowed here. There is no pattern check, because this driver only claims "-".
std::string Refuses(const OutputRequest& request) {
  if (request.oneFrameAt) return refusal::OneFrameAt(request);
  if (request.HasEncoderSettings()) return refusal::EncoderSettings(request);
  return {};
}

// Empty, since a stream is no file the run could also be reading.
std::string FirstFile(const OutputRequest&, long) { return {}; }

std::unique_ptr<FrameSink> Open(const OutputRequest&, std::string& error) {
  // A null stream fails the open with a one-line reason.
  std::FILE* stream = TakeStdoutForFrames();
  if (stream == nullptr) {
    error = "cannot take standard output for frames";
    return nullptr;
  }
  return std::make_unique<RawStreamSink>(stream);
}

}  // namespace

extern const OutputDriver rawStreamDriver{
    "raw stream", "'-' for raw frames on stdout", Claims, Refuses, FirstFile, Open};
