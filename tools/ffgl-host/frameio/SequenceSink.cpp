// The sequence driver: one file per frame, named by a frame pattern
// (out%04d.png, out%04d.raw), each a PNG or the frame's raw bytes.
#include <vector>

#include "cli/TextMatch.h"
#include "files/AtomicFile.h"
#include "files/RunOutputs.h"
#include "frameio/FramePattern.h"
#include "frameio/OutputDriver.h"
#include "image/ImageCodec.h"

namespace {

// A name ending .PNG counts too.
bool IsPng(const std::string& path) { return cli::EndsWithIgnoringCase(path, ".png"); }

// Writes each frame to a file of its own, named from the pattern and the frame's number: either
// the raw bytes as they are, or encoded as a width × height PNG.
class SequenceSink final : public FrameSink {
 public:
  SequenceSink(const FramePattern& pattern, bool png, int width, int height)
      : pattern(pattern), png(png), width(width), height(height) {}

  bool Write(const FrameBuffer& frame, long number, std::string& error) override {
    const std::string name = pattern.Name(number);
    if (!png) return WriteWholeFile(name, frame.bytes.data(), frame.bytes.size(), error);
    if (!EncodePng(frame.bytes.data(), width, height, encoded)) {
      error = "cannot encode '" + name + "' as PNG";
      return false;
    }
    return WriteWholeFile(name, encoded.data(), encoded.size(), error);
  }
  // Nothing is left to finish, because Write writes each file whole.
  bool Finish(std::string&) override { return true; }
  // Removes every file that runoutputs lists for the run, not only this sink's frames.
  void Abandon() override { runoutputs::RemoveAll(); }

 private:
  FramePattern pattern;
  bool png;
  int width;
  int height;
  // Kept between frames to hold EncodePng's output.
  std::vector<std::uint8_t> encoded;
};

// Takes only a pattern that parses, holds a frame number and ends in .png or .raw, in any case.
bool Claims(const std::string& path) {
  FramePattern pattern;
  std::string error;
  return pattern.Parse(path, error) && pattern.IsSequence() &&
         (IsPng(path) || cli::EndsWithIgnoringCase(path, ".raw"));
}

// An empty string means the request is accepted. PNG refuses encoder settings and float pixels;
// raw refuses oneFrameAt and encoder settings but takes float pixels.
std::string Refuses(const OutputRequest& request) {
  if (IsPng(request.path)) {
    if (request.HasEncoderSettings()) return refusal::EncoderSettings(request);
    if (request.floatPixels) return refusal::FloatPixels(request);
    return {};
  }
  if (request.oneFrameAt) return refusal::OneFrameAt(request);
  if (request.HasEncoderSettings()) return refusal::EncoderSettings(request);
  return {};
}

std::string FirstFile(const OutputRequest& request, long firstNumber) {
  FramePattern pattern;
  std::string error;
  pattern.Parse(request.path, error);
  return pattern.Name(firstNumber);
}

// Returns null with the pattern's parse error; PNG or raw is chosen from the name's ending.
std::unique_ptr<FrameSink> Open(const OutputRequest& request, std::string& error) {
  FramePattern pattern;
  if (!pattern.Parse(request.path, error)) return nullptr;
  return std::make_unique<SequenceSink>(pattern, IsPng(request.path), request.width,
                                        request.height);
}

}  // namespace

extern const OutputDriver sequenceDriver{
    "sequence", "a pattern such as out%04d.png or out%04d.raw (a file per frame)",
    Claims,     Refuses,
    FirstFile,  Open};
