#include "files/RunOutputs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "files/ExclusiveFiles.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace runoutputs {
namespace {

struct Entry {
  std::string temporary;
  std::string target;
  bool keep;  // the target must not be replaced
};

// A target put in place by Commit, and where the file it replaced went.
struct Placed {
  std::string target;
  std::string aside;  // empty: nothing was there
};

// Never destroyed: a watcher may take the lock while the process exits.
std::mutex& Lock() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::vector<Entry>& Listed() {
  static auto* entries = new std::vector<Entry>;
  return *entries;
}
std::atomic<bool> keepAll{false};
std::atomic<void (*)()> lastWordAtInterrupt{nullptr};

void Unlist(const std::string& temporary) {
  auto& entries = Listed();
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const Entry& entry) { return entry.temporary == temporary; }),
                entries.end());
}

// With the lock held.
void RemoveListed() {
  for (const Entry& entry : Listed()) std::remove(entry.temporary.c_str());
  Listed().clear();
}

std::string Reason() { return std::strerror(errno); }

// Moves one temporary over its target, the target's earlier file aside
// first so that it can be put back. With the lock held.
bool Place(const Entry& entry, Placed& placed, std::string& error) {
  placed.target = entry.target;
  switch (files::Look(entry.target)) {
    case files::Found::Nothing: break;
    case files::Found::Directory:
      error = "cannot write '" + entry.target + "': it is a directory";
      return false;
    case files::Found::Something:
      if (entry.keep) {
        error = "'" + entry.target + "' exists, and is kept as it is";
        return false;
      }
      if (!files::MoveAside(entry.target, placed.aside)) {
        error = "cannot replace '" + entry.target + "': " + Reason();
        return false;
      }
      break;
  }
  if (files::MoveToFreeName(entry.temporary, entry.target)) return true;
  error = "cannot write '" + entry.target + "': " + Reason();
  if (!placed.aside.empty()) files::MoveToFreeName(placed.aside, entry.target);
  return false;
}

// Puts every target back as it was before Commit began. With the lock held.
void PutBack(const std::vector<Placed>& placed) {
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (it->aside.empty()) {
      std::remove(it->target.c_str());
    } else {
      files::MoveOver(it->aside, it->target);
    }
  }
}

// With the lock held, which is kept to the end: no file can appear or move
// after the list is emptied.
void SayLastWord() {
  if (void (*lastWord)() = lastWordAtInterrupt.load()) lastWord();
}

#if defined(_WIN32)

BOOL WINAPI OnConsoleEvent(DWORD) {
  // Runs on a thread of its own; the lock is never given back.
  Lock().lock();
  RemoveListed();
  SayLastWord();
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

#else

// Removes every listed file and ends the process by signal `number`, so
// that the parent sees what happened. The lock is never given back.
[[noreturn]] void RemoveAndEndBy(int number) {
  Lock().lock();
  RemoveListed();
  SayLastWord();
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

void KeepExisting() { keepAll.store(true); }

std::FILE* Create(const std::string& target, std::string& temporary, Existing existing) {
  const bool keep = keepAll.load() || existing == Existing::Keep;
  const std::lock_guard<std::mutex> lock(Lock());
  if (keep && files::Look(target) != files::Found::Nothing) {
    errno = EEXIST;
    return nullptr;
  }
  std::FILE* file = files::CreateBeside(target, temporary);
  if (file != nullptr) Listed().push_back({temporary, target, keep});
  return file;
}

void Discard(const std::string& temporary) {
  const std::lock_guard<std::mutex> lock(Lock());
  std::remove(temporary.c_str());
  Unlist(temporary);
}

void Adopt(const std::string& target, const std::function<std::string()>& create) {
  const std::lock_guard<std::mutex> lock(Lock());
  const std::string temporary = create();
  if (!temporary.empty()) Listed().push_back({temporary, target, keepAll.load()});
}

bool Commit(std::string& error) {
  const std::lock_guard<std::mutex> lock(Lock());
  std::vector<Placed> placed;
  bool placedAll = true;
  for (const Entry& entry : Listed()) {
    Placed one;
    if (!Place(entry, one, error)) {
      placedAll = false;
      break;
    }
    placed.push_back(one);
  }
  if (placedAll) {
    for (const Placed& one : placed) {
      if (!one.aside.empty()) std::remove(one.aside.c_str());
    }
    Listed().clear();
    return true;
  }
  PutBack(placed);
  RemoveListed();
  return false;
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

void AtInterrupt(void (*lastWord)()) { lastWordAtInterrupt.store(lastWord); }

void EndForClosedPipe() {
#if defined(_WIN32)
  Lock().lock();
  RemoveListed();
  SayLastWord();
  ExitProcess(1);
#else
  RemoveAndEndBy(SIGPIPE);
#endif
}

}  // namespace runoutputs
