#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosting/PluginDescription.h"

class WindowTarget;

// One parameter as the panel shows it: the value the host holds for it and
// the plug-in's own text for it (code 7).
struct PanelParameter {
  const ParameterDescription* description = nullptr;
  float number = 0.0f;
  std::string text;
  std::string shown;
  bool changed = false;  // moved by the user; the host sends it before the next frame
};

struct PanelStatus {
  std::string plugin;
  long frame = 0;
  double seconds = 0.0;  // the plug-in's clock
  double frameMilliseconds = 0.0;
  double fps = 0.0;
  bool fixedClock = false;
  bool paused = false;
  std::string message;  // the last file saved, or a value the plug-in refused
};

// The control panel drawn over the plug-in's frame with Dear ImGui: a
// slider per numeric parameter, a checkbox per boolean one, a text field
// per text one, and the clock. It leaves the GL state as it found it.
class PlayPanel {
 public:
  // `mouse` false: the panel takes no mouse input, so that a scripted run
  // draws the same panel whatever the pointer does.
  PlayPanel(WindowTarget& window, bool mouse);
  ~PlayPanel();
  PlayPanel(const PlayPanel&) = delete;
  PlayPanel& operator=(const PlayPanel&) = delete;

  // True while a text field has the keyboard: keys are then not commands.
  bool WantsKeyboard() const;
  // Lays out and draws the panel into the back buffer.
  void Draw(std::vector<PanelParameter>& parameters, const PanelStatus& status);

 private:
  WindowTarget& window;
};
