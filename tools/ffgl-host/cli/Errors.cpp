/*
 * Prints a command's single error line and turns the outcome of parsing its command line into run,
 * print help, or print the error, each with its exit status.
 */
#include "cli/Errors.h"

#include <cstdio>

namespace cli {

int Fail(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "ffgl-host %s: %s\n", command.c_str(), message.c_str());
  return failedRun;
}

bool ParseCommandLine(const CommandSpec& spec, const std::vector<std::string>& args, int& status) {
  std::string error;
  // Every enumerator returns or breaks, so only Error reaches the shared tail, which adds a
  // pointer to the command's --help.
  switch (Parse(spec, args, error)) {
    case Outcome::Run: return true;
    case Outcome::Help:
      std::fputs(Help(spec).c_str(), stdout);
      status = 0;
      return false;
    case Outcome::Error: break;
  }
  Fail(spec.name, error + " (ffgl-host " + spec.name + " --help lists the options)");
  status = refusedCommandLine;
  return false;
}

}  // namespace cli
