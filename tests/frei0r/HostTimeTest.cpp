// How the filter reads the time its host passes: seconds from MLT and
// GStreamer; milliseconds, or nothing usable, from ffmpeg.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "filter/HostTime.h"

namespace {

using zentrelfx::HostTime;

// What ffmpeg 5.1 passes for a frame whose timestamp it lost: the missing
// timestamp (the most negative 64-bit integer) times the time base, times
// 1000.
double LostTime(double timeBase) { return -9223372036854775808.0 * timeBase * 1000.0; }

TEST(HostTime, SecondsPassThroughAsTheyCome) {
  HostTime clock(HostTime::Unit::Seconds, nullptr);
  for (double time : {0.0, 0.04, 12.5, -3.0, 1e9, LostTime(1.0 / 25)}) {
    EXPECT_EQ(clock.Seconds(time), time);
  }
  EXPECT_TRUE(std::isnan(clock.Seconds(std::nan(""))));
}

TEST(HostTime, FfmpegMillisecondsBecomeSeconds) {
  HostTime clock(HostTime::Unit::FfmpegMilliseconds, nullptr);
  testing::internal::CaptureStderr();
  EXPECT_DOUBLE_EQ(clock.Seconds(0.0), 0.0);
  EXPECT_DOUBLE_EQ(clock.Seconds(40.0), 0.04);
  EXPECT_DOUBLE_EQ(clock.Seconds(1234567.0), 1234.567);
  EXPECT_DOUBLE_EQ(clock.Seconds(-80.0), -0.08);  // a clip may start before 0
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Every kind of lost time ffmpeg passes, and what is no time at all.
TEST(HostTime, WithoutATimeFfmpegFramesAreCountedAndSaidOnce) {
  const double lostTimes[] = {LostTime(1.0 / 25),   LostTime(1.0 / 12800),
                              LostTime(1.0 / 1000), LostTime(1e-9),
                              std::nan(""),         -std::numeric_limits<double>::infinity()};
  for (double lost : lostTimes) {
    HostTime clock(HostTime::Unit::FfmpegMilliseconds, nullptr);
    testing::internal::CaptureStderr();
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(clock.Seconds(lost), k / 25.0) << lost;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("zentrelfx: ffmpeg passes no time"), 0u) << said;
    EXPECT_NE(said.find("25 per second"), std::string::npos) << said;
    EXPECT_NE(said.find("ZENTRELFX_FPS"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
  }
}

// Frames without a time go on from the last one that had it, a frame apart.
TEST(HostTime, CountingGoesOnFromTheLastTime) {
  HostTime clock(HostTime::Unit::FfmpegMilliseconds, "10");
  testing::internal::CaptureStderr();
  EXPECT_DOUBLE_EQ(clock.Seconds(2000.0), 2.0);
  EXPECT_DOUBLE_EQ(clock.Seconds(LostTime(1.0 / 10)), 2.1);
  EXPECT_DOUBLE_EQ(clock.Seconds(LostTime(1.0 / 10)), 2.2);
  EXPECT_DOUBLE_EQ(clock.Seconds(3000.0), 3.0);
  EXPECT_DOUBLE_EQ(clock.Seconds(LostTime(1.0 / 10)), 3.1);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("10 per second"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
}

TEST(HostTime, FrameRateSetting) {
  const struct {
    const char* text;
    double rate;  // 0: refused
  } cases[] = {
      {"30", 30.0}, {"29.97", 29.97}, {"30000/1001", 30000.0 / 1001},
      {"0.5", 0.5}, {"0", 0.0},       {"-25", 0.0},
      {"abc", 0.0}, {"25fps", 0.0},   {"30/0", 0.0},
      {"30/", 0.0}, {"/2", 0.0},      {"", 0.0},
      {"inf", 0.0}, {"nan", 0.0},     {"1e400", 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(zentrelfx::ParseFramesPerSecond(c.text), c.rate) << c.text;
  }
  EXPECT_EQ(zentrelfx::ParseFramesPerSecond(nullptr), 0.0);
}

// A refused setting counts at 25 and says why, on the line before.
TEST(HostTime, ARefusedFrameRateIsSaid) {
  HostTime clock(HostTime::Unit::FfmpegMilliseconds, "fast");
  EXPECT_EQ(clock.FramesPerSecond(), 25.0);
  testing::internal::CaptureStderr();
  clock.Seconds(LostTime(1.0 / 25));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("zentrelfx: ZENTRELFX_FPS is not a frame rate"), 0u) << said;
}

// ffmpeg is known by its frei0r filter's library, libavfilter, whose code
// calls the entry points.
TEST(HostTime, FfmpegIsKnownByTheCallersLibrary) {
  EXPECT_EQ(HostTime::UnitOfCaller(nullptr), HostTime::Unit::Seconds);
  EXPECT_EQ(HostTime::UnitOfCaller(reinterpret_cast<const void*>(&LostTime)),
            HostTime::Unit::Seconds);
  void* avfilter = dlopen("libavfilter.so.8", RTLD_NOW | RTLD_LOCAL);
  if (avfilter == nullptr) GTEST_SKIP() << "no libavfilter.so.8: " << dlerror();
  const void* code = dlsym(avfilter, "avfilter_version");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(HostTime::UnitOfCaller(static_cast<const char*>(code) + 4),
            HostTime::Unit::FfmpegMilliseconds);
  // Left loaded: unloaded, what its dependencies keep for the process would
  // look like leaks to LeakSanitizer.
}

}  // namespace
