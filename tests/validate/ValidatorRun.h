#pragma once

#include <string>

// Runs the built ffgl-host through the platform's shell (sh, or cmd.exe
// under Wine) and keeps what it printed.
struct ValidatorRun {
  int exitStatus = -1;
  std::string output;
};

// A path as this platform's programs take it: Wine maps the build tree's
// Unix paths on Z:, with backslashes, because command lines go through
// cmd.exe.
std::string NativePath(const std::string& path);

// Any command line, through the shell; standard error joins the output
// unless only standard output is wanted.
ValidatorRun RunCommand(const std::string& command, bool withErrors = true);

// `ffgl-host ARGUMENTS`.
ValidatorRun RunHost(const std::string& arguments, bool withErrors = true);

// A fixture plug-in by name, such as "validate_fixture_none".
std::string Fixture(const std::string& name);
