/*
 * Shared pieces for output drivers: the one file a path names when read as a pattern, and refusal
 * messages worded once so that drivers report them alike.
 */
#include "frameio/OutputDriver.h"

#include "frameio/FramePattern.h"

std::string OneFileName(const OutputRequest& request) {
  FramePattern pattern;
  std::string error;
  // A path that fails to parse as a pattern is used exactly as written.
  return pattern.Parse(request.path, error) ? pattern.Name(0) : request.path;
}

namespace refusal {

std::string MalformedPattern(const OutputRequest& request) {
  FramePattern pattern;
  std::string error;
  // Parsing succeeds exactly when there is nothing to refuse, so the parser's reason is the
  // refusal.
  return pattern.Parse(request.path, error) ? std::string() : error;
}

std::string OneFrameAt(const OutputRequest& request) {
  return "--time renders one frame to a .png file, not to '" + request.path + "'";
}

std::string FloatPixels(const OutputRequest& request) {
  return "--float writes raw float32 RGBA: name a .raw file or '-', not '" + request.path + "'";
}

std::string EncoderSettings(const OutputRequest& request) {
  return "--codec, --quality and --encoder-option are for video output, not '" + request.path + "'";
}

std::string SeveralFrames(const std::string& name) {
  return "output '" + name +
         "' names one file but there is more than one frame; use a pattern such as out%04d.png";
}

}  // namespace refusal
