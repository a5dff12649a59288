#include "frameio/OutputDrivers.h"

#include <utility>

#include "frameio/OutputDriverList.h"
#include "frameio/VideoNames.h"

// The drivers' records are each defined in its own file (RawStreamSink.cpp,
// SequenceSink.cpp, ...) and listed in frameio/CMakeLists.txt, from which the
// declarations and the list come: a new format is its file and its word in
// that list, as mpv lists its outputs.
const std::vector<const OutputDriver*>& OutputDrivers() {
  static const std::vector<const OutputDriver*> drivers = {FRAMEIO_OUTPUT_DRIVERS};
  return drivers;
}

namespace {

// Every driver's words in -o's help, in the list's order, the last one
// after `lastJoin`.
std::string DriverWords(const std::string& lastJoin) {
  std::string words;
  const std::vector<const OutputDriver*>& drivers = OutputDrivers();
  for (std::size_t i = 0; i < drivers.size(); ++i) {
    if (i > 0) words += i + 1 == drivers.size() ? lastJoin : ", ";
    words += drivers[i]->help;
  }
  return words;
}

}  // namespace

const OutputDriver* DriverFor(const std::string& path, std::string& error) {
  for (const OutputDriver* driver : OutputDrivers()) {
    if (driver->claims(path)) return driver;
  }
  if (LooksLikeVideoFile(path)) {
    error = "cannot write '" + path + "': " + noVideoReason;
    return nullptr;
  }
  error = "cannot tell the output format of '" + path + "': name " + DriverWords(" or ");
  return nullptr;
}

std::string OutputHelp() { return "output: " + DriverWords(", or "); }

bool WritePicture(const std::string& path, std::vector<std::uint8_t> pixels, int width, int height,
                  std::string& error, runoutputs::Existing existing) {
  OutputRequest request;
  // Doubled, each '%' names itself in the driver's pattern.
  for (const char c : path) request.path += c == '%' ? std::string("%%") : std::string(1, c);
  request.width = width;
  request.height = height;
  request.existing = existing;
  const std::unique_ptr<FrameSink> sink = pictureDriver.open(request, error);
  FrameBuffer frame;
  frame.bytes = std::move(pixels);
  return sink && sink->Write(frame, 0, error) && sink->Finish(error);
}
