#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "HostRun.h"

// Interrupting a run at any moment leaves the directory as it was: no
// temporary file, no frame this run already wrote, every frame an earlier
// run left with its own bytes. POSIX signals, so (like every test here)
// Linux only.

namespace {

using Clock = std::chrono::steady_clock;

struct Child {
  pid_t pid = -1;
  int stdinWrite = -1;  // the write end of its standard input, or -1
};

// Starts ffgl-host with `arguments`; with `pipeStdin` its standard input is
// a pipe the test keeps open (and may write to), else /dev/null.
Child Start(const std::vector<std::string>& arguments, bool pipeStdin) {
  int fds[2] = {-1, -1};
  if (pipeStdin && pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (pipeStdin) {
      dup2(fds[0], STDIN_FILENO);
      close(fds[0]);
      close(fds[1]);
    }
    std::vector<char*> argv{const_cast<char*>(FFGL_HOST)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(FFGL_HOST, argv.data());
    _exit(127);
  }
  if (pipeStdin) close(fds[0]);
  return {pid, pipeStdin ? fds[1] : -1};
}

// Polls `ready` until it holds or 30 s have passed.
bool WaitFor(const std::function<bool()>& ready) {
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

int ThreadCount(pid_t pid) {
  std::error_code ignored;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  int count = 0;
  for (auto it = std::filesystem::directory_iterator(tasks, ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored)) {
    ++count;
  }
  return count;
}

// The status of the ended child; kills it and answers -1 if it does not end.
int WaitForEnd(pid_t pid) {
  int status = 0;
  if (WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) return status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

enum class Moment { BeforeFirstFrame, MidSequence, MidRawPipe };

struct InterruptCase {
  const char* what;
  Moment moment;
  int signal;
};

const InterruptCase interruptCases[] = {
    {"SIGINT before the first frame", Moment::BeforeFirstFrame, SIGINT},
    {"SIGTERM before the first frame", Moment::BeforeFirstFrame, SIGTERM},
    {"SIGINT mid sequence", Moment::MidSequence, SIGINT},
    {"SIGTERM mid sequence", Moment::MidSequence, SIGTERM},
    {"SIGINT mid raw pipe", Moment::MidRawPipe, SIGINT},
    {"SIGTERM mid raw pipe", Moment::MidRawPipe, SIGTERM},
};

void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.what; }

class InterruptTest : public testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptTest, LeavesTheDirectoryAsItWas) {
  const InterruptCase& c = GetParam();
  ScratchDir dir;
  WriteFileBytes(dir / "earlier.txt", {'k', 'e', 'p', 't'});
  // An earlier render's first frames, which this one writes again.
  for (const char* frame : {"f000000.png", "f000001.png", "f000002.png", "f0000.png"}) {
    WriteFileBytes(dir / frame, {'o', 'l', 'd', static_cast<std::uint8_t>(frame[5])});
  }
  const std::vector<std::string> before = dir.Entries();
  std::vector<std::vector<std::uint8_t>> earlierBytes;
  for (const std::string& name : before) earlierBytes.push_back(ReadFileBytes(dir / name));
  const std::vector<std::string> common{"render", ZENTREL_PLUGIN, "--quiet", "--size", "64x36"};
  std::vector<std::string> arguments = common;
  Child child;
  std::function<bool()> ready;
  switch (c.moment) {
    case Moment::BeforeFirstFrame:
      // Raw input that never comes: set up, reader and writer started, and
      // every thread waiting for the first frame.
      arguments.insert(arguments.end(), {"-i", "-", "-o", dir / "f%04d.png"});
      child = Start(arguments, true);
      ready = [&] { return ThreadCount(child.pid) >= 4; };
      break;
    case Moment::MidSequence:
      arguments.insert(arguments.end(), {"--frames", "100000", "-o", dir / "f%06d.png"});
      child = Start(arguments, false);
      ready = [&] { return dir.Entries().size() >= before.size() + 3; };
      break;
    case Moment::MidRawPipe: {
      arguments.insert(arguments.end(), {"-i", "-", "-o", dir / "out.raw"});
      child = Start(arguments, true);
      const std::vector<char> frames(64 * 36 * 4 * 5, 0x40);
      ASSERT_EQ(write(child.stdinWrite, frames.data(), frames.size()),
                static_cast<ssize_t>(frames.size()));
      // Its temporary file is there, and the pipe stays open.
      ready = [&] { return dir.Entries().size() > before.size(); };
      break;
    }
  }
  ASSERT_GT(child.pid, 0);
  const bool reached = WaitFor(ready);
  kill(child.pid, c.signal);
  const int status = WaitForEnd(child.pid);
  if (child.stdinWrite >= 0) close(child.stdinWrite);

  EXPECT_TRUE(reached) << c.what << ": the moment to interrupt never came";
  ASSERT_NE(status, -1) << c.what << ": did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
      << c.what << ": status " << status;
  EXPECT_EQ(dir.Entries(), before) << c.what;
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(ReadFileBytes(dir / before[i]), earlierBytes[i]) << c.what << ": " << before[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Render, InterruptTest, testing::ValuesIn(interruptCases),
                         [](const testing::TestParamInfo<InterruptCase>& info) {
                           return CaseName(info.param.what);
                         });

TEST(ClosedPipe, EndsQuietlyWithANonZeroStatus) {
  // `| head -c 1000` reads a little and goes away, as a pager or a filter does.
  const std::string host = Quote(FFGL_HOST) + " render " + Quote(ZENTREL_PLUGIN) +
                           " --size 64x36 --frames 100000 --quiet -o -";
  const HostResult result =
      RunShell("{ (" + host + "; echo \"status $?\" >&3) | head -c 1000 " + ">/dev/null; } 3>&1");
  EXPECT_EQ(result.out, "status 141\n") << result.err;  // 128 + SIGPIPE, and nothing said
  EXPECT_EQ(result.err, "");
}

// Reads what the terminal shows until `enough` holds, the other side is
// closed, or 30 s have passed.
std::string ReadTerminal(int master, const std::function<bool(const std::string&)>& enough) {
  std::string shown;
  const auto end = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < end && !enough(shown)) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO: no process holds the terminal any more
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  return shown;
}

// The progress line is drawn over itself on a terminal; Ctrl-C in the middle
// of it must leave the shell's prompt a line of its own.
TEST(InterruptedProgress, EndsItsLine) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int shown = open(terminal.c_str(), O_RDWR);
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDIN_FILENO);
    dup2(nothing, STDOUT_FILENO);
    dup2(shown, STDERR_FILENO);
    execl(FFGL_HOST, FFGL_HOST, "render", ZENTREL_PLUGIN, "--size", "64x36", "--frames", "100000",
          "-o", "-", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  std::string shown = ReadTerminal(
      master, [](const std::string& text) { return text.find("frame ") != std::string::npos; });
  kill(pid, SIGINT);
  shown += ReadTerminal(master, [](const std::string&) { return false; });
  const int status = WaitForEnd(pid);
  close(master);
  ASSERT_NE(shown.find("ffgl-host render: frame "), std::string::npos) << shown;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), '\n') << shown;
}

}  // namespace
