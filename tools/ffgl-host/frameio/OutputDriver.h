#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/RunOutputs.h"
#include "frameio/FrameSink.h"

class VideoSource;

// How many frames a run will send, as far as is known before it starts.
enum class FrameCount { One, Several, Unknown };

// What a run asks of its output: all a driver is told, to refuse it or to
// open a sink for it.
struct OutputRequest {
  std::string path;  // as given: a file name, a frame pattern, or "-"
  int width = 0;
  int height = 0;
  FrameCount frames = FrameCount::One;
  bool floatPixels = false;  // RGBA32F frames, 16 bytes a pixel, instead of RGBA8
  bool oneFrameAt = false;   // the one frame a video shows at a time (--time)
  // For a video file: the encoder and its settings, and the frame rate of
  // frames that bring no times of their own.
  std::string codec;    // empty: the container's usual encoder
  double quality = -1;  // < 0: the encoder's sensible default
  std::vector<std::pair<std::string, std::string>> encoderOptions;
  double fps = 30.0;
  // The video input whose timing, picture description and other streams
  // the output keeps; null when the input is no video.
  const VideoSource* videoInput = nullptr;
  // Whether a file that exists may be replaced (besides -n for the run).
  runoutputs::Existing existing = runoutputs::Existing::Replace;

  bool HasEncoderSettings() const {
    return !codec.empty() || quality >= 0.0 || !encoderOptions.empty();
  }
};

// One output format, the way mpv keeps its video outputs: a record of what
// it is called, which paths it claims, what it refuses and how it opens its
// sink, defined in a file of its own and named in the list of
// frameio/CMakeLists.txt.
struct OutputDriver {
  const char* name;  // "picture"
  const char* help;  // its words in -o's help: ".png (one picture)"
  // Whether it writes `path`; the first driver of the list that claims a
  // path writes it.
  bool (*claims)(const std::string& path);
  // Why it cannot write what `request` asks, in one line; empty when it
  // can. Asked before anything is read or written.
  std::string (*refuses)(const OutputRequest& request);
  // The file it writes first, for the check that no output is a file the
  // run reads; empty for a stream. `firstNumber` numbers the first frame.
  std::string (*firstFile)(const OutputRequest& request, long firstNumber);
  // The sink, ready for frames; null with a one-line reason.
  std::unique_ptr<FrameSink> (*open)(const OutputRequest& request, std::string& error);
};

// The one file a name without a frame number names, '%%' read as '%'.
std::string OneFileName(const OutputRequest& request);

// The reasons several drivers give, worded once.
namespace refusal {

// A '%' in the name that is no frame number nor "%%"; empty when there is none.
std::string MalformedPattern(const OutputRequest& request);

// --time with an output that is no picture.
std::string OneFrameAt(const OutputRequest& request);
// --float with an output that holds no floats.
std::string FloatPixels(const OutputRequest& request);
// --codec, --quality or --encoder-option with an output that is no video.
std::string EncoderSettings(const OutputRequest& request);
// More than one frame into `name`, which holds one.
std::string SeveralFrames(const std::string& name);

}  // namespace refusal
