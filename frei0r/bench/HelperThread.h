#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "kernel/WaveFrame.h"

namespace zentrelfx {

// A second thread that takes part of a frame while the calling thread does
// the rest: what splitting frames would gain. It starts once, so a frame
// starts no thread and allocates nothing; it waits, idle, in between.
class HelperThread {
 public:
  // Without a thread to spare (the system refused one), Running() is false.
  HelperThread() noexcept;
  ~HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  bool Running() const { return thread.joinable(); }

  // Hands the helper `pixels` pixels of the frame; Finish waits for them.
  void Start(const WaveFrame& frame, const std::uint8_t* in, std::uint8_t* out,
             std::size_t pixels) noexcept;
  void Finish() noexcept;

 private:
  void Loop() noexcept;

  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable done;
  bool hasWork = false;
  bool stopping = false;
  WaveFrame frame{};
  const std::uint8_t* in = nullptr;
  std::uint8_t* out = nullptr;
  std::size_t pixels = 0;
  std::thread thread;  // last: it starts once everything above exists
};

}  // namespace zentrelfx
