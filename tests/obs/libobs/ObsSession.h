#pragma once

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

struct _XDisplay;

// libobs for the whole test program, as the notes on OBS 29 under a test
// program describe it: X11 EGL on the private Xvfb (XvfbServer, set up
// first), OpenGL on llvmpipe, and only the modules the tests need: OBS's
// image source and the ZentrelFx module of this build tree.
//
// OBS's graphics thread ticks every source at the pace of the wall clock.
// So that the tests know exactly which ticks a filter got, the thread is
// held before each tick (a tick callback, which OBS calls before it ticks
// the sources, with the same interval) and let go one tick at a time. While
// it is held the tests create sources, change settings and draw from their
// own thread inside OBS's graphics context.
class ObsSession : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

  // The one session of the test program.
  static ObsSession& Get();

  // OBS's video rate: a tick that keeps up is 1/25 s.
  static constexpr unsigned fps = 25;

  // Lets the held tick run and waits until the thread is held before the
  // next one. Answers the seconds that the tick passed to every source.
  float RunTick();
  // `ticks` of them; answers how many frames of OBS's video went by (a tick
  // that fell behind covers more than one).
  int RunTicks(int ticks);
  // After a pause (a reference render, say) OBS's next tick covers every
  // frame it missed: one tick before a test's sources exist lets it catch
  // up, so that the test's own ticks are one frame each as a rule.
  void CatchUp() { RunTick(); }

 private:
  static void HoldTick(void* session, float seconds);

  _XDisplay* display = nullptr;
  bool started = false;
  std::mutex lock;
  std::condition_variable changed;
  bool releasedForGood = false;
  bool held = false;
  float heldSeconds = 0.0f;
  unsigned long long ticksAllowed = 0;
  unsigned long long ticksRun = 0;
};
