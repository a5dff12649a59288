#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

// A private X server for the whole test program: Xvfb with GLX on Mesa
// llvmpipe, on a display number it picks itself (-displayfd), so that runs
// in parallel never meet. DISPLAY points at it while the tests run; it is
// stopped at the end.
class XvfbServer : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  pid_t pid = -1;
};
