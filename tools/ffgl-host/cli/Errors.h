#pragma once

#include <string>
#include <vector>

#include "cli/Options.h"

// How a command reports: one line on standard error, "ffgl-host COMMAND:
// what went wrong", and an exit status (1 for a failed run, 2 for a command
// line that was refused, 0 for help, which goes to standard output).
namespace cli {

constexpr int failedRun = 1;
constexpr int refusedCommandLine = 2;

// Prints the line and answers failedRun.
int Fail(const std::string& command, const std::string& message);

// Parses `args` against `spec`. True when the command should run; otherwise
// the help or the error has been printed and `status` is the exit status.
bool ParseCommandLine(const CommandSpec& spec, const std::vector<std::string>& args, int& status);

// A command's entry point: fills its options from `args` through its table
// and runs it, or prints the help or the error and answers their status.
template <typename Options>
int RunCommand(const std::vector<std::string>& args, CommandSpec (*spec)(Options&),
               int (*run)(const Options&)) {
  Options options;
  int status = 0;
  if (!ParseCommandLine(spec(options), args, status)) return status;
  return run(options);
}

}  // namespace cli
