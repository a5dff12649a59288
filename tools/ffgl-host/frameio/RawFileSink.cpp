// The raw file driver: every frame's bytes, one after another, into one
// .raw file.
#include "cli/TextMatch.h"
#include "files/AtomicFile.h"
#include "files/RunOutputs.h"
#include "frameio/OutputDriver.h"

namespace {

// Opens its file on the first Write, so a run that writes no frame opens no file.
class RawFileSink final : public FrameSink {
 public:
  RawFileSink(std::string name, runoutputs::Existing existing)
      : name(std::move(name)), existing(existing) {}

  bool Write(const FrameBuffer& frame, long, std::string& error) override {
    if (!file.IsOpen() && !file.Open(name, error, existing)) return false;
    // Frames are appended back to back with no header: each 640x480 RGBA8 frame adds 1228800
    // bytes.
    return file.Write(frame.bytes.data(), frame.bytes.size(), error);
  }
  // A sink that never opened its file finishes successfully.
  bool Finish(std::string& error) override { return !file.IsOpen() || file.Close(error); }
  void Abandon() override {
    // The open file is abandoned first, then every output of the run is removed.
    file.Abandon();
    runoutputs::RemoveAll();
  }

 private:
  std::string name;
  runoutputs::Existing existing;
  AtomicFile file;
};

bool Claims(const std::string& path) { return cli::EndsWithIgnoringCase(path, ".raw"); }

// Unlike the picture driver, float pixels and any count of frames are accepted.
std::string Refuses(const OutputRequest& request) {
  if (request.oneFrameAt) return refusal::OneFrameAt(request);
  if (request.HasEncoderSettings()) return refusal::EncoderSettings(request);
  // Empty, and so accepted, unless the name holds a malformed '%'.
  return refusal::MalformedPattern(request);
}

std::string FirstFile(const OutputRequest& request, long) { return OneFileName(request); }

std::unique_ptr<FrameSink> Open(const OutputRequest& request, std::string&) {
  return std::make_unique<RawFileSink>(OneFileName(request), request.existing);
}

}  // namespace

extern const OutputDriver rawFileDriver{
    "raw file", ".raw (raw frames one after another)", Claims, Refuses, FirstFile, Open};
