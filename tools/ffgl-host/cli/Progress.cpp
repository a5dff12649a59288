#include "cli/Progress.h"

#include <cstdio>
#include <mutex>

#include "frameio/RunOutputs.h"
#include "hosting/FrameClock.h"

#if defined(_WIN32)
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// The line is drawn and ended under one lock, which the interruption's
// last word takes too; never destroyed, as that may come while the
// process exits.
std::mutex& LineLock() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
bool lineOpen = false;

void EndOpenLine() {
  const std::lock_guard<std::mutex> lock(LineLock());
  if (lineOpen) std::fputc('\n', stderr);
  lineOpen = false;
}

}  // namespace

bool StderrIsTerminal() { return isatty(fileno(stderr)) != 0; }

Progress::Progress(bool enabled, long total)
    : enabled(enabled && StderrIsTerminal()), total(total), start(WallSeconds()) {
  if (this->enabled) runoutputs::AtInterrupt(EndOpenLine);
}

void Progress::Update(long framesDone) {
  frames = framesDone;
  if (!enabled) return;
  const double now = WallSeconds();
  if (lastDrawn >= 0.0 && now - lastDrawn < 0.25) return;
  const std::lock_guard<std::mutex> lock(LineLock());
  Draw(now);
}

void Progress::Draw(double now) {
  lastDrawn = now;
  const double elapsed = now - start;
  const double fps = elapsed > 0.0 ? static_cast<double>(frames) / elapsed : 0.0;
  if (total > 0 && fps > 0.0 && frames < total) {
    const long left = static_cast<long>(static_cast<double>(total - frames) / fps + 0.5);
    std::fprintf(stderr, "\rffgl-host render: frame %ld/%ld, %.1f fps, %ld:%02ld left ", frames,
                 total, fps, left / 60, left % 60);
  } else if (total > 0) {
    std::fprintf(stderr, "\rffgl-host render: frame %ld/%ld, %.1f fps          ", frames, total,
                 fps);
  } else {
    std::fprintf(stderr, "\rffgl-host render: frame %ld, %.1f fps ", frames, fps);
  }
  drawn = true;
  lineOpen = true;
}

void Progress::Done() {
  if (!drawn) return;
  const std::lock_guard<std::mutex> lock(LineLock());
  Draw(WallSeconds());
  std::fputc('\n', stderr);
  drawn = false;
  lineOpen = false;
}
