/*
 * One thread waits on wake for the job Start stores, runs WaveRgba8 outside the mutex, then clears
 * hasWork and signals done, which Finish waits on. Call Finish before the next Start, since the
 * job fields are read unlocked.
 */
#include "HelperThread.h"

#include <exception>

#include "kernel/ColourWaveKernel.h"

namespace zentrelfx {

HelperThread::HelperThread() noexcept {
  try {
    thread = std::thread([this] { Loop(); });
  } catch (const std::exception&) {
    // No thread: Running() stays false.
  }
}

HelperThread::~HelperThread() {
  // Without a thread there is nothing to stop or join.
  if (!Running()) return;
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_one();
  thread.join();
}

void HelperThread::Start(const WaveFrame& f, const std::uint8_t* from, std::uint8_t* to,
                         std::size_t count) noexcept {
  {
    std::lock_guard<std::mutex> lock(mutex);
    frame = f;
    in = from;
    out = to;
    pixels = count;
    hasWork = true;
  }
  wake.notify_one();
}

void HelperThread::Finish() noexcept {
  std::unique_lock<std::mutex> lock(mutex);
  done.wait(lock, [this] { return !hasWork; });
}

void HelperThread::Loop() noexcept {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return hasWork || stopping; });
    // A stop request wins over a pending job, which is then never run.
    if (stopping) return;
    lock.unlock();
    WaveRgba8(frame, in, out, pixels);
    lock.lock();
    hasWork = false;
    done.notify_one();
  }
}

}  // namespace zentrelfx
