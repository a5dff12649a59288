/*
 * Runs command lines through the platform's popen, collects everything the command prints until
 * end of file and returns it with the exit status. RunHost and Fixture build ffgl-host and fixture
 * paths from build-time macros, passing them through NativePath first.
 */
#include "ValidatorRun.h"

#include <cstdio>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

namespace {

#if defined(_WIN32)
FILE* OpenPipe(const std::string& command) { return _popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) { return _pclose(pipe); }
const char* const discardErrors = " 2>NUL";
#else
FILE* OpenPipe(const std::string& command) { return popen(command.c_str(), "r"); }
int ClosePipe(FILE* pipe) {
  const int status = pclose(pipe);
  // A child ended by a signal has no exit code, so it is reported as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
const char* const discardErrors = " 2>/dev/null";
#endif

}  // namespace

#if defined(_WIN32)
std::string NativePath(const std::string& path) {
  // For example, /a/b becomes Z:\a\b.
  std::string native = "Z:" + path;
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
  return native;
}
#else
std::string NativePath(const std::string& path) { return path; }
#endif

ValidatorRun RunCommand(const std::string& command, bool withErrors) {
  ValidatorRun run;
  FILE* pipe = OpenPipe(command + (withErrors ? " 2>&1" : discardErrors));
  // If the shell cannot be started, exitStatus stays -1 and output stays empty.
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  run.exitStatus = ClosePipe(pipe);
  return run;
}

ValidatorRun RunHost(const std::string& arguments, bool withErrors) {
  return RunCommand(NativePath(FFGL_HOST) + " " + arguments, withErrors);
}

std::string Fixture(const std::string& name) {
  return NativePath(std::string(FIXTURE_DIR) + "/" + name + FIXTURE_SUFFIX);
}
