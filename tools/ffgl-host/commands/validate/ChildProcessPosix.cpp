#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "commands/validate/ChildProcess.h"

namespace {

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string SignalName(int number) {
  const char* description = strsignal(number);
  return "signal " + std::to_string(number) + " (" +
         (description != nullptr ? description : "unknown") + ")";
}

// The executable's own file. Read as a link rather than exec'ing
// /proc/self/exe directly: under valgrind the link names the program being
// checked, not the tool.
std::string SelfPath(std::string& error) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) {
    error = std::string("cannot find the ffgl-host executable: ") + std::strerror(errno);
    return "";
  }
  return std::string(path, static_cast<std::size_t>(length));
}

}  // namespace

ChildOutcome RunSelf(const std::vector<std::string>& arguments, double timeoutSeconds) {
  ChildOutcome outcome;
  const std::string self = SelfPath(outcome.detail);
  if (self.empty()) return outcome;
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) {
    outcome.detail = std::string("pipe: ") + std::strerror(errno);
    return outcome;
  }
  // Everything the child needs is built before fork: after it, only
  // async-signal-safe calls.
  std::vector<std::string> words = {self};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.push_back("--answer");
  words.push_back(std::to_string(channel[1]));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    outcome.detail = std::string("fork: ") + std::strerror(errno);
    close(channel[0]);
    close(channel[1]);
    return outcome;
  }
  if (child == 0) {
    // Its own process group, so that a hang can be ended together with
    // anything the plug-in started.
    setpgid(0, 0);
    fcntl(channel[1], F_SETFD, 0);  // the one descriptor the child keeps
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(channel[1]);
  setpgid(child, child);

  const double deadline = Now() + timeoutSeconds;
  bool timedOut = false;
  for (;;) {
    const double left = deadline - Now();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    pollfd readable{channel[0], POLLIN, 0};
    const int ready = poll(&readable, 1, static_cast<int>(left * 1000) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(channel[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the child closed its end: it is finishing
    outcome.output.append(buffer, static_cast<std::size_t>(got));
  }
  int status = 0;
  if (!timedOut) {
    // The answer is in; what remains is the child's exit. Give it the rest
    // of the time (at least a few seconds: exit handlers and leak checkers
    // run now).
    const double exitDeadline = std::max(deadline, Now() + 5.0);
    for (;;) {
      const pid_t done = waitpid(child, &status, WNOHANG);
      if (done == child) break;
      if (Now() > exitDeadline) {
        timedOut = true;
        break;
      }
      usleep(5000);
    }
  }
  close(channel[0]);
  if (timedOut) {
    kill(-child, SIGKILL);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    outcome.kind = ChildOutcome::Kind::TimedOut;
    return outcome;
  }
  if (WIFSIGNALED(status)) {
    outcome.kind = ChildOutcome::Kind::Crashed;
    outcome.detail = SignalName(WTERMSIG(status));
  } else {
    outcome.kind = ChildOutcome::Kind::Exited;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return outcome;
}

void PrepareCheckProcess() {}

bool WriteAnswer(const std::string& channel, const std::string& answer) {
  if (channel.empty() || channel.find_first_not_of("0123456789") != std::string::npos ||
      channel.size() > 9) {
    return false;
  }
  const int fd = std::atoi(channel.c_str());
  std::size_t done = 0;
  while (done < answer.size()) {
    const ssize_t written = write(fd, answer.data() + done, answer.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return close(fd) == 0;
}
