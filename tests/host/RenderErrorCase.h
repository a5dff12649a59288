#pragma once

#include <ostream>
#include <string>

#include "HostRun.h"

// A `render` that must fail: one line on stderr naming the problem, a
// non-zero status, and the scratch directory as it was before.
struct RenderErrorCase {
  const char* what;
  std::string arguments;  // after "render"; {dir} is the scratch directory, with its slash
  const char* expected;   // part of the one error line
  // Shell text before the command: a variable for the recording fixture
  // ("FIXTURE_FAIL_AT=3 "), a limit ("ulimit -f 20; ").
  const char* before = "";
};

inline void PrintTo(const RenderErrorCase& c, std::ostream* os) { *os << c.what; }

// Runs the case in `dir` (its files already made) and checks all of the above.
void ExpectRenderFails(const RenderErrorCase& c, const ScratchDir& dir);
