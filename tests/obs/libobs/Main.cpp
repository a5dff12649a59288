// The libobs tests' program: a private Xvfb, then libobs on it.
#include <gtest/gtest.h>

#include "ObsLog.h"
#include "ObsSession.h"
#include "XvfbServer.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  obs_log::Capture();
  testing::AddGlobalTestEnvironment(new XvfbServer);
  testing::AddGlobalTestEnvironment(new ObsSession);
  return RUN_ALL_TESTS();
}
