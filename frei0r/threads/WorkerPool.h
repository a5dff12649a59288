#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace zentrelfx {

// Threads that help whoever calls Run to finish a job split into parts. The
// threads start with the pool and wait, idle, between jobs, so a job starts
// no thread and allocates nothing. Any number of threads may call Run at
// once, on different jobs: each caller works on its own job's parts and the
// workers take parts of any job that has some left, so a caller never waits
// on another's job.
class WorkerPool {
 public:
  using Task = void (*)(void* context, std::size_t part);

  // Starts up to `workers` threads; fewer when the system refuses one.
  explicit WorkerPool(unsigned workers) noexcept;
  // Lets the workers finish the part each is on, then joins them.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  unsigned Workers() const { return static_cast<unsigned>(threads.size()); }

  // task(context, part) once for every part in [0, parts), on this thread
  // and on whichever workers are free; returns when all are done. `task`
  // must not throw.
  void Run(std::size_t parts, Task task, void* context) noexcept;

  // The process's pool, started on the first call and stopped when the
  // library is unloaded: ZENTRELFX_THREADS threads work on a frame, the
  // caller's included (unset or 0: one per processor this process may run
  // on; 1: no worker thread at all).
  static WorkerPool& Shared() noexcept;

 private:
  struct Job {
    Task task;
    void* context;
    std::size_t parts;
    std::atomic<std::size_t> next{0};
    unsigned workersInside = 0;  // under `mutex`
    Job* later = nullptr;        // the queue, under `mutex`
  };

  static void WorkOn(Job& job) noexcept;
  Job* JobWithPartsLeft() const;  // under `mutex`
  void Loop() noexcept;

  std::mutex mutex;
  std::condition_variable wake;      // a job came, or the pool stops
  std::condition_variable finished;  // a worker left a job
  Job* first = nullptr;
  bool stopping = false;
  std::vector<std::thread> threads;  // last: they start once everything above exists
};

// The number of threads a frame may use, the caller's included, from the
// text of ZENTRELFX_THREADS (null when unset) and the processors available.
// A value that is not a whole number from 0 to 256 gives the default and a
// line in `problem`.
unsigned ThreadsFromSetting(const char* setting, unsigned processors, const char*& problem);

}  // namespace zentrelfx
