/*
 * Provides four frame sources (the built-in test picture, one picture file, a numbered sequence of
 * picture files, and raw RGBA8 frames from a descriptor), each reachable only through the factory
 * functions at the end. Every source fills a caller's buffer of Width() * Height() * 4 bytes. The
 * sources that decode files learn their size in Open, so the caller must open before sizing
 * buffers. Read is called with indexes 0, 1, 2, ... in order, and the sequence source depends on
 * that order to hand out the picture it decoded in Open. The raw source reads rows top first and
 * stores them bottom first.
 */
#include "frameio/FrameSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "image/ImageCodec.h"
#include "image/TestPicture.h"

namespace {

// Size as used in error messages: SizeText(640, 480) gives "640x480".
std::string SizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

class TestPictureSource final : public FrameSource {
 public:
  // The size is known at construction, so Open has nothing to learn and cannot fail.
  TestPictureSource(int w, int h) {
    width = w;
    height = h;
  }
  bool Open(std::string&) override { return true; }
  Result Read(long, FrameBuffer& frame, std::string&) override {
    // The index is ignored, so every Read draws the same picture.
    MakeTestPicture(width, height, frame.bytes.data());
    return Result::Frame;
  }
  bool IsStill() const override { return true; }
};

class ImageFileSource final : public FrameSource {
 public:
  explicit ImageFileSource(std::string path) : path(std::move(path)) {}
  bool Open(std::string& error) override {
    // Decoding here sets width and height, which the caller needs before it allocates frame
    // buffers.
    return DecodeImageFile(path, pixels, width, height, error);
  }
  // A still picture is read once: the decoded copy is let go after that.
  Result Read(long, FrameBuffer& frame, std::string&) override {
    // After the first call, pixels is empty, so any later Read copies zero bytes and leaves the
    // buffer as it was.
    std::memcpy(frame.bytes.data(), pixels.data(), pixels.size());
    pixels.clear();
    pixels.shrink_to_fit();
    return Result::Frame;
  }
  bool IsStill() const override { return true; }

 private:
  std::string path;
  std::vector<std::uint8_t> pixels;
};

// Reads until `size` bytes or end of input; plain reads rather than stdio,
// so that a reader left blocked at exit holds no stdio lock.
std::size_t ReadFully(int descriptor, std::uint8_t* into, std::size_t size, bool& failed) {
  // Returns the count of bytes that arrived. A short count with failed still false means end of
  // input: a stream that ends 100 bytes into a 256-byte request returns 100. On failure the count
  // still reports what arrived first.
  std::size_t got = 0;
  while (got < size) {
#if defined(_WIN32)
    const int n = _read(descriptor, into + got, static_cast<unsigned>(size - got));
#else
    const ssize_t n = read(descriptor, into + got, size - got);
    // Only the POSIX path retries a read cut short by a signal.
    if (n < 0 && errno == EINTR) continue;
#endif
    if (n < 0) {
      failed = true;
      return got;
    }
    // A read of zero bytes is end of input.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

bool FileExists(const std::string& path) {
  // Any name stat can describe counts, a directory included.
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

class ImageSequenceSource final : public FrameSource {
 public:
  explicit ImageSequenceSource(const FramePattern& pattern) : pattern(pattern) {}

  bool Open(std::string& error) override {
    // Numbered sequences start at 0 or at 1, depending on who wrote them.
    first = FileExists(pattern.Name(0)) ? 0 : 1;
    // When neither name 0 nor name 1 exists, this decode of name 1 fails and gives the reason. On
    // success it sets the sequence's width and height.
    if (!DecodeImageFile(pattern.Name(first), firstPixels, width, height, error)) return false;
    return true;
  }

  Result Read(long index, FrameBuffer& frame, std::string& error) override {
    // Frame 0 is the picture decoded in Open, released after use. This relies on index 0 being
    // read once and first.
    if (index == 0) {
      std::memcpy(frame.bytes.data(), firstPixels.data(), firstPixels.size());
      firstPixels.clear();
      firstPixels.shrink_to_fit();
      return Result::Frame;
    }
    // Indexes count from the first file: in a sequence starting at 1, index 4 reads file 5.
    const std::string name = pattern.Name(first + index);
    // The first missing number ends the input, so with files 1 to 10 and 12 the run gets ten
    // frames.
    if (!FileExists(name)) return Result::End;
    int w = 0;
    int h = 0;
    if (!DecodeImageFile(name, pixels, w, h, error)) return Result::Failed;
    // Buffers were sized from the first file, so every later file must match its size exactly.
    if (w != width || h != height) {
      error = "image '" + name + "' is " + SizeText(w, h) + ", the sequence started at " +
              SizeText(width, height);
      return Result::Failed;
    }
    // pixels keeps its allocation from one frame to the next.
    std::memcpy(frame.bytes.data(), pixels.data(), pixels.size());
    return Result::Frame;
  }

  long FirstNumber() const override { return first; }

 private:
  FramePattern pattern;
  long first = 0;
  std::vector<std::uint8_t> firstPixels;
  std::vector<std::uint8_t> pixels;
};

class RawSource final : public FrameSource {
 public:
  RawSource(int descriptor, int w, int h) : descriptor(descriptor) {
    width = w;
    height = h;
  }
  bool Open(std::string&) override { return true; }

  Result Read(long index, FrameBuffer& frame, std::string& error) override {
    // For 640x480, rowBytes is 2560 and frameBytes is 1228800.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const std::size_t frameBytes = rowBytes * static_cast<std::size_t>(height);
    std::size_t got = 0;
    // Rows arrive top first; GL wants the bottom row first.
    for (int y = 0; y < height; ++y) {
      // Row y = 0 lands at offset rowBytes * (height - 1), the last row of the buffer.
      std::uint8_t* row = frame.bytes.data() + rowBytes * static_cast<std::size_t>(height - 1 - y);
      bool failed = false;
      const std::size_t n = ReadFully(descriptor, row, rowBytes, failed);
      got += n;
      if (failed) {
        // errno still holds the failed read's code, since nothing runs between that read and this
        // line.
        error = std::string("cannot read raw input: ") + std::strerror(errno);
        return Result::Failed;
      }
      // A short row means the input ended; the total decides the result below.
      if (n < rowBytes) break;
    }
    if (got == frameBytes) return Result::Frame;
    // Only a frame of which no byte arrived is a clean end. A partial frame is a failure.
    if (got == 0) return Result::End;
    error = "raw input has the wrong length: frame " + std::to_string(index) + " ends after " +
            std::to_string(got) + " of " + std::to_string(frameBytes) + " bytes (" +
            SizeText(width, height) + " RGBA8)";
    return Result::Failed;
  }

 private:
  int descriptor;
};

}  // namespace

std::unique_ptr<FrameSource> MakeTestPictureSource(int width, int height) {
  return std::make_unique<TestPictureSource>(width, height);
}
std::unique_ptr<FrameSource> MakeImageFileSource(const std::string& path) {
  return std::make_unique<ImageFileSource>(path);
}
std::unique_ptr<FrameSource> MakeImageSequenceSource(const FramePattern& pattern) {
  return std::make_unique<ImageSequenceSource>(pattern);
}
std::unique_ptr<FrameSource> MakeRawSource(int descriptor, int width, int height) {
  return std::make_unique<RawSource>(descriptor, width, height);
}
