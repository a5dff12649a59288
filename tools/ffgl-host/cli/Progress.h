#pragma once

// A progress line on standard error ("frame 120/300, 58.2 fps, 0:03 left"), drawn over
// itself, only when standard error is a terminal. An interruption that ends the process
// while the line is drawn ends the line too, so the shell's prompt starts on a line of its
// own.
class Progress {
 public:
  explicit Progress(bool enabled, long total);
  ~Progress() { Done(); }
  void Update(long framesDone);
  // Ends the line; safe to call more than once.
  void Done();

 private:
  void Draw(double now);

  bool enabled;
  long total;
  double start = 0.0;
  double lastDrawn = -1.0;
  long frames = 0;
  bool drawn = false;
};

bool StderrIsTerminal();
