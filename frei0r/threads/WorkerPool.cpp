/*
 * Runs jobs split into parts on the calling thread and a fixed set of worker threads. Run queues a
 * Job that lives on its own stack, wakes the workers and takes parts itself from the job's atomic
 * counter; each worker in Loop enters the first queued job that still has parts left. Once every
 * part is taken, Run unlinks its job and waits, under the mutex, until no worker is inside it.
 * Shared sizes the process-wide pool from the processors this process may run on and from
 * ZENTRELFX_THREADS.
 */
#include "WorkerPool.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace zentrelfx {

WorkerPool::WorkerPool(unsigned workers) noexcept {
  try {
    // When reserving or starting a thread throws, the loop stops there and the pool keeps the
    // threads already started, possibly none.
    threads.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) threads.emplace_back([this] { Loop(); });
  } catch (const std::exception&) {
    // Fewer threads: the callers do the rest.
  }
}

WorkerPool::~WorkerPool() {
  {
    // Set under the mutex, so a worker between its check of stopping and its wait cannot miss the
    // notify. Loop checks stopping only when no job has parts left, so queued parts are still done
    // first.
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void WorkerPool::WorkOn(Job& job) noexcept {
  for (;;) {
    // fetch_add gives each part index to one thread only. Indices past parts are drawn and
    // dropped, so next may grow beyond parts.
    const std::size_t part = job.next.fetch_add(1, std::memory_order_relaxed);
    if (part >= job.parts) return;
    job.task(job.context, part);
  }
}

// Jobs are searched in queue order, so an earlier caller's job is served first.
WorkerPool::Job* WorkerPool::JobWithPartsLeft() const {
  for (Job* job = first; job != nullptr; job = job->later) {
    if (job->next.load(std::memory_order_relaxed) < job->parts) return job;
  }
  return nullptr;
}

void WorkerPool::Run(std::size_t parts, Task task, void* context) noexcept {
  // With no workers, or a single part, the caller runs every part itself and nothing is queued.
  if (threads.empty() || parts < 2) {
    for (std::size_t part = 0; part < parts; ++part) task(context, part);
    return;
  }
  Job job;
  job.task = task;
  job.context = context;
  job.parts = parts;
  {
    std::lock_guard<std::mutex> lock(mutex);
    Job** end = &first;
    while (*end != nullptr) end = &(*end)->later;
    *end = &job;
  }
  wake.notify_all();
  // The caller takes parts too, so the job finishes even when no worker wakes for it.
  WorkOn(job);
  // Every part is taken. Out of the queue, no worker can enter the job any
  // more; the ones inside finish their parts and leave.
  std::unique_lock<std::mutex> lock(mutex);
  Job** place = &first;
  while (*place != &job) place = &(*place)->later;
  *place = job.later;
  // The job is on this stack frame. Workers enter it only while it is queued and only under the
  // mutex, so once it is unlinked and workersInside is 0, none can touch it after Run returns.
  finished.wait(lock, [&job] { return job.workersInside == 0; });
}

void WorkerPool::Loop() noexcept {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    Job* job = JobWithPartsLeft();
    if (job == nullptr) {
      if (stopping) return;
      wake.wait(lock);
      continue;
    }
    // Counted under the mutex while the job is still queued, so the Run that unlinks it will wait
    // for this worker.
    ++job->workersInside;
    lock.unlock();
    WorkOn(*job);
    lock.lock();
    if (--job->workersInside == 0) finished.notify_all();
  }
}

unsigned ThreadsFromSetting(const char* setting, unsigned processors, const char*& problem) {
  problem = nullptr;
  const unsigned fallback = processors > 0 ? processors : 1;
  if (setting == nullptr || *setting == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  // "8x" leaves end on 'x'; "-3" and "300" fall outside the range; both give the fallback and a
  // problem.
  if (*end != '\0' || value < 0 || value > 256 || end == setting) {
    problem = "ZENTRELFX_THREADS is not a whole number from 0 to 256";
    return fallback;
  }
  return value == 0 ? fallback : static_cast<unsigned>(value);
}

WorkerPool& WorkerPool::Shared() noexcept {
  static WorkerPool pool([] {
    cpu_set_t set;
    // When sched_getaffinity fails, this falls back to hardware_concurrency, which may be 0;
    // ThreadsFromSetting then gives 1.
    const unsigned processors = sched_getaffinity(0, sizeof set, &set) == 0
                                    ? static_cast<unsigned>(CPU_COUNT(&set))
                                    : std::thread::hardware_concurrency();
    const char* problem = nullptr;
    const unsigned threads =
        ThreadsFromSetting(std::getenv("ZENTRELFX_THREADS"), processors, problem);
    if (problem != nullptr) {
      std::fprintf(stderr, "zentrelfx: %s; using %u threads\n", problem, threads);
    }
    // The caller counts as one of the threads, so the pool starts one fewer: a setting of 1 gives
    // no workers. threads is at least 1, so this never wraps.
    return threads - 1;
  }());
  return pool;
}

}  // namespace zentrelfx
