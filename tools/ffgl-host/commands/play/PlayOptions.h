#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/Options.h"

// A parameter change a scripted run makes before a given frame.
struct ScriptedChange {
  std::string name;
  std::string value;
  long frame = 0;
};

// A key a scripted run presses before a given frame (GLFW key code).
struct ScriptedKey {
  int key = 0;
  long frame = 0;
};

// Everything `ffgl-host play` was asked to do, checked for form.
struct PlayOptions {
  std::string plugin;
  std::string input;                                            // empty: the built-in test picture
  std::vector<std::pair<std::string, std::string>> parameters;  // NAME, VALUE as given
  cli::Size size;                                               // 0x0: the input's size
  long frames = 0;                                              // 0: until the window is closed
  double fps = 0.0;  // 0: the wall clock; otherwise frame k is at k / fps seconds
  std::vector<ScriptedChange> changes;
  std::vector<ScriptedKey> keys;
  std::string snapshot;        // the plug-in's last frame, without the panel
  std::string windowSnapshot;  // the window's last frame, panel included
  bool noPanel = false;

  // A scripted run: its clock is fixed, so its frames are reproducible.
  bool Scripted() const { return frames > 0 || fps > 0.0; }
};

// The command line of `play`, filling `options`.
cli::CommandSpec PlaySpec(PlayOptions& options);
