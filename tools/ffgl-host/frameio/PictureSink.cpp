// The picture driver: one frame into one PNG file.
#include <vector>

#include "cli/TextMatch.h"
#include "files/AtomicFile.h"
#include "files/RunOutputs.h"
#include "frameio/OutputDriver.h"
#include "image/ImageCodec.h"

namespace {

// Holds at most one frame and writes it as a PNG under a name fixed at construction.
class PictureSink final : public FrameSink {
 public:
  PictureSink(std::string name, int width, int height, runoutputs::Existing existing)
      : name(std::move(name)), width(width), height(height), existing(existing) {}

  bool Write(const FrameBuffer& frame, long, std::string& error) override {
    // Where the count of frames was not known beforehand (raw frames on
    // standard input), the second frame is the first to tell.
    if (frame.index > 0) {
      error = refusal::SeveralFrames(name);
      return false;
    }
    // png is a member, so the encoded bytes stay alive until the sink is destroyed.
    if (!EncodePng(frame.bytes.data(), width, height, png)) {
      error = "cannot encode '" + name + "' as PNG";
      return false;
    }
    // existing decides whether a file already at this name may be replaced.
    return WriteWholeFile(name, png.data(), png.size(), error, existing);
  }
  bool Finish(std::string&) override { return true; }
  // Abandoning clears every output the run registered, not only this file.
  void Abandon() override { runoutputs::RemoveAll(); }

 private:
  std::string name;
  int width;
  int height;
  runoutputs::Existing existing;
  std::vector<std::uint8_t> png;
};

bool Claims(const std::string& path) { return cli::EndsWithIgnoringCase(path, ".png"); }

// The first matching check wins: --float together with --codec reports the encoder settings.
std::string Refuses(const OutputRequest& request) {
  if (request.HasEncoderSettings()) return refusal::EncoderSettings(request);
  if (request.floatPixels) return refusal::FloatPixels(request);
  const std::string malformed = refusal::MalformedPattern(request);
  if (!malformed.empty()) return malformed;
  // FrameCount::Unknown passes here; a second frame is then refused in Write.
  if (request.frames == FrameCount::Several) return refusal::SeveralFrames(request.path);
  return {};
}

// The frame number is ignored, because the file name carries none.
std::string FirstFile(const OutputRequest& request, long) { return OneFileName(request); }

// Opening cannot fail and leaves error untouched; the file is written only when the frame arrives.
std::unique_ptr<FrameSink> Open(const OutputRequest& request, std::string&) {
  return std::make_unique<PictureSink>(OneFileName(request), request.width, request.height,
                                       request.existing);
}

}  // namespace

extern const OutputDriver pictureDriver{"picture", ".png (one picture)", Claims, Refuses, FirstFile,
                                        Open};
