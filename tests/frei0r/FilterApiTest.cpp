// The built zentrelfx.so through its frei0r entry points, loaded as a host
// loads it: what it tells a host, and what it does with whatever a host
// passes in, the hostile included (run under AddressSanitizer and
// UndefinedBehaviorSanitizer in the asan build).
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include "Frei0rLibrary.h"
#include "Pictures.h"
#include "Scratch.h"
#include "WaveExpectation.h"

namespace {

class Filter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library.Error().empty()) << library.Error();
    ASSERT_EQ(library.init(), 1);
  }
  void TearDown() override {
    if (library.Error().empty()) library.deinit();
  }

  void Set(f0r_instance_t instance, int index, double value) {
    library.setParamValue(instance, &value, index);
  }
  double Get(f0r_instance_t instance, int index) {
    double value = -12345.0;
    library.getParamValue(instance, &value, index);
    return value;
  }
  void Apply(f0r_instance_t instance, const WaveParams& p) {
    const double values[] = {p.speed,     p.phase, p.frequence, p.saturation,  p.rgbDecal,
                             p.amplitude, p.range, p.threshold, p.processAlpha};
    for (int i = 0; i < 9; ++i) Set(instance, i, values[i]);
  }
  // One frame of `in` into an output with guard bytes on both sides; false
  // when a guard byte changed.
  bool Render(f0r_instance_t instance, double seconds, const Picture& in,
              std::vector<std::uint8_t>& out) {
    constexpr std::size_t guard = 64;
    std::vector<std::uint8_t> buffer(in.rgba.size() + 2 * guard, 0xA5);
    std::vector<std::uint8_t> input(in.rgba);  // exactly sized: ASan sees any read past it
    library.update(instance, seconds, reinterpret_cast<const std::uint32_t*>(input.data()),
                   reinterpret_cast<std::uint32_t*>(buffer.data() + guard));
    out.assign(buffer.begin() + guard, buffer.end() - guard);
    for (std::size_t i = 0; i < guard; ++i) {
      if (buffer[i] != 0xA5 || buffer[buffer.size() - 1 - i] != 0xA5) return false;
    }
    return true;
  }

  Frei0rLibrary library{ZENTRELFX_PATH};
};

TEST_F(Filter, DescribesOneRgbaFilterWithNineParameters) {
  f0r_plugin_info_t info{};
  library.getPluginInfo(&info);
  EXPECT_STREQ(info.name, "ZentrelFx");
  EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_FILTER);
  EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
  EXPECT_EQ(info.frei0r_version, 1);
  EXPECT_EQ(info.num_params, 9);
  ASSERT_NE(info.explanation, nullptr);
  EXPECT_GT(std::strlen(info.explanation), 0u);
}

TEST_F(Filter, ParametersHaveThePlugInsNamesTypesAndDefaults) {
  struct Expected {
    const char* name;
    int type;
    float defaultValue;  // the plug-in keeps floats: 0.2 is 0x3E4CCCCD
  };
  const Expected expected[] = {
      {"Speed", F0R_PARAM_DOUBLE, 0.5f},       {"Phase", F0R_PARAM_DOUBLE, 0.5f},
      {"Frequence", F0R_PARAM_DOUBLE, 0.2f},   {"Saturation", F0R_PARAM_DOUBLE, 0.5f},
      {"RGBDecal", F0R_PARAM_DOUBLE, 0.0f},    {"Amplitude", F0R_PARAM_DOUBLE, 0.5f},
      {"Range", F0R_PARAM_DOUBLE, 0.5f},       {"Threshold", F0R_PARAM_DOUBLE, 0.0f},
      {"Process Alpha", F0R_PARAM_BOOL, 0.0f},
  };
  f0r_instance_t instance = library.construct(8, 8);
  ASSERT_NE(instance, nullptr);
  for (int i = 0; i < 9; ++i) {
    f0r_param_info_t info{};
    library.getParamInfo(&info, i);
    EXPECT_STREQ(info.name, expected[i].name) << i;
    EXPECT_EQ(info.type, expected[i].type) << i;
    ASSERT_NE(info.explanation, nullptr) << i;
    EXPECT_GT(std::strlen(info.explanation), 10u) << i;
    EXPECT_EQ(Get(instance, i), static_cast<double>(expected[i].defaultValue)) << i;
  }
  library.destruct(instance);
}

TEST_F(Filter, KeepsValuesOutsideTheUnitRange) {
  f0r_instance_t instance = library.construct(8, 8);
  ASSERT_NE(instance, nullptr);
  constexpr double inf = std::numeric_limits<double>::infinity();
  const struct {
    double sent, kept;
  } values[] = {{2.0, 2.0}, {-3.5, -3.5}, {1.5, 1.5}, {1e300, inf}, {-1e300, -inf}, {inf, inf}};
  for (int i = 0; i < 9; ++i) {
    for (const auto& v : values) {
      Set(instance, i, v.sent);
      EXPECT_EQ(Get(instance, i), v.kept) << "parameter " << i << " sent " << v.sent;
    }
    Set(instance, i, std::nan(""));
    EXPECT_TRUE(std::isnan(Get(instance, i))) << i;
  }
  library.destruct(instance);
}

TEST_F(Filter, BadIndicesAndNullPointersChangeNothing) {
  f0r_instance_t instance = library.construct(16, 8);
  ASSERT_NE(instance, nullptr);
  double before[9];
  for (int i = 0; i < 9; ++i) before[i] = Get(instance, i);
  for (int index : {-1, 9, 10, INT_MAX, INT_MIN}) {
    Set(instance, index, 0.9);
    EXPECT_EQ(Get(instance, index), -12345.0) << index;  // untouched
    f0r_param_info_t info{"untouched", 77, nullptr};
    library.getParamInfo(&info, index);
    EXPECT_STREQ(info.name, "untouched") << index;
    EXPECT_EQ(info.type, 77) << index;
  }
  library.setParamValue(instance, nullptr, 0);
  library.getParamValue(instance, nullptr, 0);
  library.getParamInfo(nullptr, 0);
  library.getPluginInfo(nullptr);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Get(instance, i), before[i]) << i;

  // No instance, no frames: nothing happens.
  const Picture in = MakePattern(16, 8, 1);
  std::vector<std::uint8_t> out(in.rgba.size(), 0x5A);
  double value = 0.7;
  library.setParamValue(nullptr, &value, 0);
  library.getParamValue(nullptr, &value, 0);
  EXPECT_EQ(value, 0.7);
  library.update(nullptr, 0.0, reinterpret_cast<const std::uint32_t*>(in.rgba.data()),
                 reinterpret_cast<std::uint32_t*>(out.data()));
  library.update(instance, 0.0, nullptr, reinterpret_cast<std::uint32_t*>(out.data()));
  library.update(instance, 0.0, reinterpret_cast<const std::uint32_t*>(in.rgba.data()), nullptr);
  library.update2(instance, 0.0, nullptr, nullptr, nullptr,
                  reinterpret_cast<std::uint32_t*>(out.data()));
  EXPECT_EQ(out, std::vector<std::uint8_t>(in.rgba.size(), 0x5A));
  library.destruct(nullptr);
  library.destruct(instance);
}

TEST_F(Filter, RefusesAnEmptyOrImpossibleFrameSize) {
  EXPECT_EQ(library.construct(0, 8), nullptr);
  EXPECT_EQ(library.construct(8, 0), nullptr);
  EXPECT_EQ(library.construct(0, 0), nullptr);
#if UINTPTR_MAX == 0xFFFFFFFFu
  EXPECT_EQ(library.construct(65536, 65536), nullptr);  // 16 GiB of frame in 32 bits
#endif
}

// frei0r asks for sizes in multiples of 8; hosts send others anyway.
TEST_F(Filter, ProcessesExactlyTheFrameAtAnySize) {
  WaveParams p;
  p.speed = 0.75;
  p.threshold = 0.4;
  p.rgbDecal = 0.15;
  p.processAlpha = 1.0;
  const struct { int width, height; } sizes[] = {{1, 1}, {3, 1}, {7, 3}, {17, 5}, {8, 8}, {33, 2}};
  for (const auto& size : sizes) {
    f0r_instance_t instance = library.construct(size.width, size.height);
    ASSERT_NE(instance, nullptr);
    Apply(instance, p);
    const Picture in = MakePattern(size.width, size.height, size.width);
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(Render(instance, 0.3, in, out)) << size.width << "x" << size.height;
    EXPECT_EQ(CompareWithReference(in, out.data(), p, 0.3), "") << size.width << "x" << size.height;
    library.destruct(instance);
  }
}

// A large frame of odd size, apart and in place.
TEST_F(Filter, LargeFramesComeOutWholeAlsoInPlace) {
  WaveParams p;
  p.speed = 0.2;
  p.threshold = 0.45;
  const int width = 1001, height = 333;  // odd, and no multiple of any vector width
  f0r_instance_t instance = library.construct(width, height);
  ASSERT_NE(instance, nullptr);
  Apply(instance, p);
  const Picture in = MakePattern(width, height, 12);
  std::vector<std::uint8_t> out;
  ASSERT_TRUE(Render(instance, 2.0, in, out));
  EXPECT_EQ(CompareWithReference(in, out.data(), p, 2.0), "");
  std::vector<std::uint8_t> inPlace(in.rgba);
  library.update(instance, 2.0, reinterpret_cast<const std::uint32_t*>(inPlace.data()),
                 reinterpret_cast<std::uint32_t*>(inPlace.data()));
  EXPECT_EQ(inPlace, out);
  library.destruct(instance);
}

// Process Alpha is frei0r's boolean, but its value goes in as the plug-in
// takes it: truncated, so only 1 (up to 2) waves alpha.
TEST_F(Filter, ProcessAlphaCountsAsThePlugInCountsIt) {
  const Picture in = MakePattern(24, 4, 9);
  for (double processAlpha : {0.0, 0.7, 1.0, 1.5, 2.0, -1.0}) {
    WaveParams p;
    p.threshold = 0.35;
    p.processAlpha = processAlpha;
    f0r_instance_t instance = library.construct(24, 4);
    Apply(instance, p);
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(Render(instance, 0.0, in, out));
    EXPECT_EQ(CompareWithReference(in, out.data(), p, 0.0), "") << "Process Alpha " << processAlpha;
    library.destruct(instance);
  }
}

TEST_F(Filter, NonFiniteValuesAndTimesWriteTheWholeFrameAndNoMore) {
  const Picture in = MakePattern(13, 3, 4);
  constexpr double inf = std::numeric_limits<double>::infinity();
  for (int index = 0; index < 9; ++index) {
    for (double bad : {std::nan(""), inf, -inf, 1e30}) {
      f0r_instance_t instance = library.construct(13, 3);
      Set(instance, 7, 0.3);  // the mask in play as well
      Set(instance, index, bad);
      std::vector<std::uint8_t> out;
      EXPECT_TRUE(Render(instance, 1.25, in, out)) << "parameter " << index << " = " << bad;
      library.destruct(instance);
    }
  }
  // A time with no number: the wave is undefined, so red, green and blue
  // become 0; alpha, which is not waved in mode 0 without the mask, stays.
  f0r_instance_t instance = library.construct(13, 3);
  Set(instance, 0, 0.75);
  for (double time : {std::nan(""), inf, -inf}) {
    std::vector<std::uint8_t> out;
    ASSERT_TRUE(Render(instance, time, in, out));
    for (std::size_t i = 0; i < out.size(); i += 4) {
      EXPECT_EQ(out[i] | out[i + 1] | out[i + 2], 0) << "time " << time << ", pixel " << i / 4;
      EXPECT_EQ(out[i + 3], in.rgba[i + 3]) << "time " << time << ", pixel " << i / 4;
    }
  }
  library.destruct(instance);
}

// Editors render frames out of order and more than once.
TEST_F(Filter, AFrameDependsOnlyOnItsTimeAndTheParameters) {
  WaveParams p;
  p.speed = 0.9;
  p.frequence = 0.45;
  const Picture in = MakePattern(32, 8, 6);
  f0r_instance_t first = library.construct(32, 8);
  f0r_instance_t second = library.construct(32, 8);
  Apply(first, p);
  Apply(second, p);
  std::vector<std::uint8_t> late, early, lateAgain, lateElsewhere;
  ASSERT_TRUE(Render(first, 12.5, in, late));
  ASSERT_TRUE(Render(first, 0.04, in, early));
  ASSERT_TRUE(Render(first, 12.5, in, lateAgain));
  ASSERT_TRUE(Render(second, 12.5, in, lateElsewhere));
  EXPECT_NE(late, early);
  EXPECT_EQ(late, lateAgain);
  EXPECT_EQ(late, lateElsewhere);
  EXPECT_EQ(CompareWithReference(in, late.data(), p, 12.5), "");
  // update2 with one input is update.
  std::vector<std::uint8_t> viaUpdate2(in.rgba.size());
  library.update2(first, 12.5, reinterpret_cast<const std::uint32_t*>(in.rgba.data()), nullptr,
                  nullptr, reinterpret_cast<std::uint32_t*>(viaUpdate2.data()));
  EXPECT_EQ(viaUpdate2, late);
  library.destruct(first);
  library.destruct(second);
}

// frei0r lets a host run different instances on different threads at once.
// The frames are large enough for a call that finds a core free to split
// its frame over the filter's own threads while the others run.
TEST_F(Filter, InstancesOnSeveralThreadsAtOnce) {
  constexpr int threads = 4;
  constexpr int frames = 6;
  constexpr int width = 320, height = 256;
  const Picture in = MakePattern(width, height, 8);
  const auto params = [](int t) {
    WaveParams p;
    p.speed = 0.6 + 0.1 * t;
    p.threshold = 0.1 * t;
    p.saturation = t % 2 == 0 ? 0.5 : 0.8;
    return p;
  };
  std::vector<std::vector<std::uint8_t>> together(threads);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      f0r_instance_t instance = library.construct(width, height);
      Apply(instance, params(t));
      std::vector<std::uint32_t> out(width * height);
      for (int frame = 0; frame < frames; ++frame) {
        library.update(instance, frame, reinterpret_cast<const std::uint32_t*>(in.rgba.data()),
                       out.data());
      }
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(out.data());
      together[t].assign(bytes, bytes + out.size() * 4);
      library.destruct(instance);
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (int t = 0; t < threads; ++t) {
    EXPECT_EQ(CompareWithReference(in, together[t].data(), params(t), frames - 1), "")
        << "thread " << t;
  }
}

// MLT's filter property threads=N: the one instance, built for a band of
// the frame, gets one update per band from N slice threads at the same
// time. Each band is large enough for a slice that finds a core free to be
// split over the filter's own threads as well.
TEST_F(Filter, OneInstanceFromSeveralSliceThreadsAtOnce) {
  constexpr int bands = 3, width = 512, bandHeight = 160;
  const Picture frame = MakePattern(width, bandHeight * bands, 4);
  const std::size_t bandBytes = frame.rgba.size() / bands;
  f0r_instance_t instance = library.construct(width, bandHeight);
  ASSERT_NE(instance, nullptr);
  for (int round = 0; round < 6; ++round) {
    WaveParams p;
    p.speed = 0.8;
    if (round % 2 == 1) {  // the mask and a re-saturation, else the per-frame tables
      p.threshold = 0.35;
      p.saturation = 0.65;
      p.processAlpha = 1.0;
    }
    Apply(instance, p);
    const double seconds = 0.5 * round;
    std::vector<std::uint8_t> out(frame.rgba.size());
    std::atomic<int> ready{0};
    std::vector<std::thread> slices;
    for (int band = 0; band < bands; ++band) {
      slices.emplace_back([&, band] {
        ready.fetch_add(1);
        while (ready.load() < bands) std::this_thread::yield();
        library.update(instance, seconds,
                       reinterpret_cast<const std::uint32_t*>(frame.rgba.data() + band * bandBytes),
                       reinterpret_cast<std::uint32_t*>(out.data() + band * bandBytes));
      });
    }
    for (std::thread& slice : slices) slice.join();
    EXPECT_EQ(CompareWithReference(frame, out.data(), p, seconds), "") << "round " << round;
  }
  library.destruct(instance);
}

int ThreadsOfThisProcess() {
  std::istringstream status(ReadText("/proc/self/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  }
  return -1;
}

unsigned Processors() {
  cpu_set_t set;
  return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 1;
}

// The filter's threads start with the first frame it splits, at most one
// fewer than the processors, and no frame or instance starts more.
TEST_F(Filter, StartsItsThreadsOnceNeverPerFrame) {
  const int before = ThreadsOfThisProcess();
  const Picture in = MakePattern(512, 256, 3);
  std::vector<std::uint8_t> out(in.rgba.size());
  int afterFirst = -1;
  for (int instanceNumber = 0; instanceNumber < 3; ++instanceNumber) {
    f0r_instance_t instance = library.construct(512, 256);
    Set(instance, 0, 0.7);
    for (int frame = 0; frame < 10; ++frame) {
      library.update(instance, frame / 25.0, reinterpret_cast<const std::uint32_t*>(in.rgba.data()),
                     reinterpret_cast<std::uint32_t*>(out.data()));
      if (afterFirst < 0) afterFirst = ThreadsOfThisProcess();
      ASSERT_EQ(ThreadsOfThisProcess(), afterFirst)
          << "instance " << instanceNumber << ", frame " << frame;
    }
    library.destruct(instance);
  }
  EXPECT_LE(afterFirst - before, static_cast<int>(Processors()) - 1);
}

// ZENTRELFX_THREADS, read once per process: a host that already runs frames
// in parallel caps the filter's threads or switches them off.
TEST(FilterThreads, TheSettingCapsOrSwitchesOffTheWorkers) {
  const int processors = static_cast<int>(Processors());
  const struct {
    const char* setting;  // null: unset
    int workers;
    bool said;  // a line on stderr
  } cases[] = {
      {nullptr, processors - 1, false},
      {"0", processors - 1, false},
      {"1", 0, false},
      {"2", 1, false},
      {"3", 2, false},
      {"many", processors - 1, true},
  };
  const ScratchDirectory scratch("threads");
  for (const auto& c : cases) {
    const std::string what = c.setting != nullptr ? c.setting : "(unset)";
    const std::string setting = c.setting != nullptr ? "ZENTRELFX_THREADS=" + Quoted(c.setting)
                                                     : std::string("-u ZENTRELFX_THREADS");
    const std::string log = scratch.File("probe.log");
    ASSERT_EQ(
        RunShell("env " + setting + " " + Quoted(THREAD_PROBE) + " " + Quoted(ZENTRELFX_PATH), log),
        0)
        << what << ": " << ReadText(log);
    std::istringstream said(ReadText(log));
    int before = -1, first = -1, last = -1, lines = 0;
    for (std::string line; std::getline(said, line); ++lines) {
      std::istringstream(line) >> before >> first >> last;
    }
    EXPECT_EQ(first - before, c.workers) << what << ": " << ReadText(log);
    EXPECT_EQ(last, first) << what;
    EXPECT_EQ(lines, c.said ? 2 : 1) << what << ": " << ReadText(log);
  }
}

}  // namespace
