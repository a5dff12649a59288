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
};

// The command line of `render`, filling `options`.
cli::CommandSpec RenderSpec(RenderOptions& options);
