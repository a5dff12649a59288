/*
 * Turns finished frames into PNG files, raw files or a raw stream behind one FrameSink interface
 * chosen by the Make functions. File sinks write through AtomicFile, so each file stays a listed
 * temporary until the run commits. Their Abandon calls runoutputs::RemoveAll, which removes every
 * listed temporary of the run, not only this sink's. The stream sink writes straight through and
 * can only flush on Abandon.
 */
#include "frameio/FrameSink.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "files/AtomicFile.h"
#include "files/RunOutputs.h"
#include "image/ImageCodec.h"

namespace {

std::string OneFileError(const FramePattern& pattern) {
  return "output '" + pattern.Name(0) +
         "' names one file but there is more than one frame; use a pattern such as out%04d.png";
}

class PngSink final : public FrameSink {
 public:
  PngSink(const FramePattern& pattern, int width, int height)
      : pattern(pattern), width(width), height(height) {}

  bool Write(const FrameBuffer& frame, long number, std::string& error) override {
    // Checked by the frame's index: a single-name pattern takes its first frame, and any later
    // frame fails before anything is encoded.
    if (!pattern.IsSequence() && frame.index > 0) {
      error = OneFileError(pattern);
      return false;
    }
    const std::string name = pattern.Name(number);
    if (!EncodePng(frame.bytes.data(), width, height, png)) {
      error = "cannot encode '" + name + "' as PNG";
      return false;
    }
    return WriteWholeFile(name, png.data(), png.size(), error);
  }
  bool Finish(std::string&) override { return true; }
  void Abandon() override { runoutputs::RemoveAll(); }

 private:
  FramePattern pattern;
  int width;
  int height;
  std::vector<std::uint8_t> png;
};

class RawFileSink final : public FrameSink {
 public:
  explicit RawFileSink(const FramePattern& pattern) : pattern(pattern) {}

  bool Write(const FrameBuffer& frame, long number, std::string& error) override {
    if (pattern.IsSequence()) {
      // A sequence gets one whole file per frame. A single name instead gets every frame appended
      // to one AtomicFile, which is opened on the first write and closed in Finish.
      return WriteWholeFile(pattern.Name(number), frame.bytes.data(), frame.bytes.size(), error);
    }
    if (!single.IsOpen() && !single.Open(pattern.Name(0), error)) return false;
    return single.Write(frame.bytes.data(), frame.bytes.size(), error);
  }
  // When no frame came, nothing was opened and nothing is closed.
  bool Finish(std::string& error) override { return !single.IsOpen() || single.Close(error); }
  void Abandon() override {
    single.Abandon();
    runoutputs::RemoveAll();
  }

 private:
  FramePattern pattern;
  AtomicFile single;
};

class RawStreamSink final : public FrameSink {
 public:
  explicit RawStreamSink(std::FILE* stream) : stream(stream) {}

  bool Write(const FrameBuffer& frame, long, std::string& error) override {
    if (std::fwrite(frame.bytes.data(), 1, frame.bytes.size(), stream) != frame.bytes.size()) {
      return Failed(error);
    }
    return true;
  }
  bool Finish(std::string& error) override {
    if (std::fflush(stream) != 0) return Failed(error);
    return true;
  }
  void Abandon() override { std::fflush(stream); }

 private:
  // The reader has gone (`| head`): end quietly, as a filter does.
  static bool Failed(std::string& error) {
    // EndForClosedPipe never returns, so the error text is built only for other failures.
    if (errno == EPIPE) runoutputs::EndForClosedPipe();
    error = std::string("cannot write raw output: ") + std::strerror(errno);
    return false;
  }

  std::FILE* stream;
};

}  // namespace

std::unique_ptr<FrameSink> MakePngSink(const FramePattern& pattern, int width, int height) {
  return std::make_unique<PngSink>(pattern, width, height);
}
std::unique_ptr<FrameSink> MakeRawFileSink(const FramePattern& pattern) {
  return std::make_unique<RawFileSink>(pattern);
}
std::unique_ptr<FrameSink> MakeRawStreamSink(std::FILE* stream) {
  return std::make_unique<RawStreamSink>(stream);
}
