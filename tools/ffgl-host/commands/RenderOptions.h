#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/Options.h"

// Everything `ffgl-host render` was asked to do, checked for form. Whether
// parameters exist and files open is decided later, against the plug-in and
// the file system.
struct RenderOptions {
  std::string plugin;
  std::string input;   // empty: built-in test picture; "-": raw RGBA8 on stdin
  std::string output;  // "-": raw frames on stdout
  std::vector<std::pair<std::string, std::string>> parameters;  // NAME, VALUE as given
  cli::Size size;   // 0x0: from the input, or the test picture's default
  long frames = 0;  // 0: one frame, or every frame of a sequence or a pipe
  double fps = 30.0;
  bool realtime = false;
  bool powerOfTwo = false;
  bool floatOutput = false;
  bool quiet = false;
  bool noOverwrite = false;  // refuse outputs that exist instead of replacing them

  // Parameter values from files, applied before the -p options.
  std::string preset;
  std::string automation;
  std::string savePreset;
  bool force = false;  // apply a preset saved from another plug-in

  // Video files.
  std::string codec;    // empty: the container's usual encoder
  double quality = -1;  // < 0: the encoder's sensible default
  std::vector<std::pair<std::string, std::string>> encoderOptions;
  double start = 0.0;      // seconds of the input's timeline
  double duration = -1.0;  // < 0: to the end
  double time = -1.0;      // >= 0: only the frame shown then
};

// The command line of `render`, filling `options`.
cli::CommandSpec RenderSpec(RenderOptions& options);
