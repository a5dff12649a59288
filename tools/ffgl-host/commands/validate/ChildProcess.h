#pragma once

#include <string>
#include <vector>

// Runs one check in a process of its own, so that a crash or a hang in a
// plug-in ends only that process. The child is this same executable started
// afresh (no fork), so the runner works alike on Linux and Windows: it gets
// `arguments` followed by "--answer CHANNEL", and hands its answer back
// through that channel (a pipe; the plug-in keeps standard output).
struct ChildOutcome {
  enum class Kind { Exited, Crashed, TimedOut, Unavailable };
  Kind kind = Kind::Unavailable;
  int exitCode = 0;    // Exited
  std::string detail;  // Crashed: the signal or exception; Unavailable: why
  std::string output;  // what the child answered, if it got that far
};

ChildOutcome RunSelf(const std::vector<std::string>& arguments, double timeoutSeconds);

// Child side. Makes a crash end the process at once with its own status:
// no crash dialog or debugger waiting for a user.
void PrepareCheckProcess();
// Writes the answer to the channel named on the command line; false if the
// name is not one this platform can open.
bool WriteAnswer(const std::string& channel, const std::string& answer);
