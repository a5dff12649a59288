#pragma once

#include <ostream>
#include <string>

#include "HostRun.h"

// A `render` that must fail: one line on stderr naming the problem, a
// non-zero status, and the scratch directory as it was before.
struct RenderErrorCase {
  const char* what;
  std::string arguments;         // after "render"; {dir} is the scratch directory, with its slash
  const char* expected;          // part of the one error line
  const char* failAt = nullptr;  // FIXTURE_FAIL_AT for the recording fixture
};

inline void PrintTo(const RenderErrorCase& c, std::ostream* os) { *os << c.what; }

// Runs the case in `dir` (its files already made) and checks all of the above.
void ExpectRenderFails(const RenderErrorCase& c, const ScratchDir& dir);
