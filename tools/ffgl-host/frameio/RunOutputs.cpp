#include "frameio/RunOutputs.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace runoutputs {
namespace {

// Never destroyed: a watcher may take the lock while the process exits.
std::mutex& Lock() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::vector<std::string>& Listed() {
  static auto* names = new std::vector<std::string>;
  return *names;
}

void Unlist(const std::string& name) {
  auto& names = Listed();
  names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// With the lock held.
void RemoveListed() {
  for (const std::string& name : Listed()) std::remove(name.c_str());
  Listed().clear();
}

#if defined(_WIN32)

BOOL WINAPI OnConsoleEvent(DWORD) {
  // Runs on a thread of its own; the lock is never given back, so no file
  // can appear after the list is emptied.
  Lock().lock();
  RemoveListed();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

#else

// Removes every listed file and ends the process by signal `number`, so
// that the parent sees what happened. The lock is kept until the end: no
// file can appear after the list is emptied.
[[noreturn]] void RemoveAndEndBy(int number) {
  Lock().lock();
  RemoveListed();
  std::signal(number, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, number);
  pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
  raise(number);
  _exit(128 + number);
}

void WatchSignals(sigset_t signals) {
  int number = 0;
  if (sigwait(&signals, &number) == 0) RemoveAndEndBy(number);
}

#endif

}  // namespace

std::FILE* OpenTemporary(const std::string& temporary) {
  const std::lock_guard<std::mutex> lock(Lock());
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file != nullptr) Listed().push_back(temporary);
  return file;
}

bool Commit(const std::string& temporary, const std::string& target) {
  const std::lock_guard<std::mutex> lock(Lock());
  Unlist(temporary);
#if defined(_WIN32)
  const bool renamed =
      MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  if (!renamed) errno = EACCES;
#else
  const bool renamed = std::rename(temporary.c_str(), target.c_str()) == 0;
#endif
  if (!renamed) {
    const int reason = errno;
    std::remove(temporary.c_str());
    errno = reason;
    return false;
  }
  Listed().push_back(target);
  return true;
}

void Discard(const std::string& temporary) {
  const std::lock_guard<std::mutex> lock(Lock());
  std::remove(temporary.c_str());
  Unlist(temporary);
}

void Adopt(const std::string& temporary) {
  const std::lock_guard<std::mutex> lock(Lock());
  Listed().push_back(temporary);
}

void KeepAll() {
  const std::lock_guard<std::mutex> lock(Lock());
  Listed().clear();
}

void RemoveAll() {
  const std::lock_guard<std::mutex> lock(Lock());
  RemoveListed();
}

void RemoveOnInterrupt() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(_WIN32)
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(WatchSignals, signals).detach();
#endif
  });
}

void EndForClosedPipe() {
#if defined(_WIN32)
  Lock().lock();
  RemoveListed();
  ExitProcess(1);
#else
  RemoveAndEndBy(SIGPIPE);
#endif
}

}  // namespace runoutputs
