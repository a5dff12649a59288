/*
 * Starts an Xvfb child in SetUp, reads the display number it writes back through a pipe and
 * exports it as DISPLAY; TearDown stops that child and removes DISPLAY. The pid field links the
 * two calls, and TearDown does nothing if no child was forked.
 */
#include "XvfbServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

void XvfbServer::SetUp() {
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(channel[0]);
    const std::string fd = std::to_string(channel[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
           "tcp", "+extension", "GLX", static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit keeps the forked copy from running the test program's
    // exit handlers.
    _exit(127);
  }
  // Closing the parent's write end lets read return 0 if Xvfb exits without writing, which ends
  // the loop.
  close(channel[1]);
  // Xvfb writes the display number and a newline once it accepts clients.
  std::string display;
  pollfd waiting{channel[0], POLLIN, 0};
  // Each poll waits up to 30 seconds for more bytes; the loop stops on a newline, a timeout or end
  // of file.
  while (display.find('\n') == std::string::npos && poll(&waiting, 1, 30000) > 0) {
    char buffer[16];
    const ssize_t got = read(channel[0], buffer, sizeof buffer);
    if (got <= 0) break;
    display.append(buffer, static_cast<std::size_t>(got));
  }
  close(channel[0]);
  ASSERT_NE(display.find('\n'), std::string::npos) << "Xvfb did not start (is it installed?)";
  setenv("DISPLAY", (":" + display.substr(0, display.find('\n'))).c_str(), 1);
}

void XvfbServer::TearDown() {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  unsetenv("DISPLAY");
}
