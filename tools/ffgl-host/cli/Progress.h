#pragma once

#include <string>

// A progress line on standard error ("ffgl-host render: frame 120/300, 58.2
// fps, 0:03 left"), drawn over itself, only when standard error is a
// terminal.
namespace cli {

class Progress {
 public:
  // `who` starts the line ("ffgl-host render"); `total` 0: not known.
  Progress(std::string who, bool enabled, long total);
  ~Progress() { Done(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Update(long framesDone);
  // Ends the line; safe to call more than once.
  void Done();

 private:
  void Draw(double now);

  std::string who;
  bool enabled;
  long total;
  double start = 0.0;
  double lastDrawn = -1.0;
  long frames = 0;
  bool drawn = false;
};

// Ends a progress line that is drawn, so that what comes next (the shell's
// prompt after an interruption) starts on a line of its own. Safe from any
// thread, at any time, as often as it is called.
void EndProgressLine();

bool StderrIsTerminal();

}  // namespace cli
