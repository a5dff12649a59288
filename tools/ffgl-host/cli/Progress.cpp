/*
 * Draws one self-overwriting progress line on standard error for a frame loop, at most four times
 * a second, and ends it with a newline when done. Every draw and every line ending happens under
 * one process-wide lock. A shared flag records whether a line is open, so EndProgressLine can end
 * it from another thread. Drawing is turned off at construction when it is not requested or when
 * standard error is not a terminal.
 */
#include "cli/Progress.h"

#include <cstdio>
#include <mutex>
#include <utility>

#include "cli/WallClock.h"

#if defined(_WIN32)
#include <io.h>
// The Windows C runtime names these with a leading underscore; the macros let the rest of the code
// use the POSIX names.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace cli {
namespace {

// The line is drawn and ended under one lock, which EndProgressLine takes
// too; never destroyed, as that may come while the process exits.
std::mutex& LineLock() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
// Shared by every Progress and by EndProgressLine; read and written only under LineLock.
bool lineOpen = false;

}  // namespace

void EndProgressLine() {
  const std::lock_guard<std::mutex> lock(LineLock());
  if (lineOpen) std::fputc('\n', stderr);
  lineOpen = false;
}

bool StderrIsTerminal() { return isatty(fileno(stderr)) != 0; }

// Timing starts at construction, so fps counts from here.
Progress::Progress(std::string who, bool enabled, long total)
    : who(std::move(who)),
      enabled(enabled && StderrIsTerminal()),
      total(total),
      start(WallSeconds()) {}

void Progress::Update(long framesDone) {
  // The count is kept even when disabled or throttled, so Done's final draw shows the latest
  // frame.
  frames = framesDone;
  if (!enabled) return;
  const double now = WallSeconds();
  // Draws at most every 0.25 s. The first call always draws, because lastDrawn starts at -1.
  if (lastDrawn >= 0.0 && now - lastDrawn < 0.25) return;
  const std::lock_guard<std::mutex> lock(LineLock());
  Draw(now);
}

void Progress::Draw(double now) {
  lastDrawn = now;
  const double elapsed = now - start;
  const double fps = elapsed > 0.0 ? static_cast<double>(frames) / elapsed : 0.0;
  if (total > 0 && fps > 0.0 && frames < total) {
    // Time left is the frames remaining over the measured fps, rounded to whole seconds: 180
    // frames left at 60 fps gives 3, printed "0:03".
    const long left = static_cast<long>(static_cast<double>(total - frames) / fps + 0.5);
    std::fprintf(stderr, "\r%s: frame %ld/%ld, %.1f fps, %ld:%02ld left ", who.c_str(), frames,
                 total, fps, left / 60, left % 60);
  } else if (total > 0) {
    // The trailing spaces overwrite the tail of a longer earlier line, since \r returns to the
    // start without clearing.
    std::fprintf(stderr, "\r%s: frame %ld/%ld, %.1f fps          ", who.c_str(), frames, total,
                 fps);
  } else {
    std::fprintf(stderr, "\r%s: frame %ld, %.1f fps ", who.c_str(), frames, fps);
  }
  drawn = true;
  lineOpen = true;
}

void Progress::Done() {
  // With nothing drawn there is nothing to end. This also makes a second call a no-op, such as the
  // destructor's call after an explicit Done.
  if (!drawn) return;
  const std::lock_guard<std::mutex> lock(LineLock());
  Draw(WallSeconds());
  std::fputc('\n', stderr);
  drawn = false;
  lineOpen = false;
}

}  // namespace cli
