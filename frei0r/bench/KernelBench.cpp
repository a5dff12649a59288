// The kernel on whole frames against a plain copy of the same frame, the
// floor any per-pixel filter stands on: each reads the frame once and writes
// it once; and the same frame split over the worker pool. Run by
// scripts/bench-frei0r.sh, which reports the ratios.
//
//   zentrelfx_bench [--target=AVX2|AVX3|AVX3_DL|...] [Google Benchmark options]
//
// --target runs the kernel on that instruction set (one the kernel has and
// the machine runs) instead of the best one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hwy/targets.h"
#include "kernel/ColourWaveKernel.h"
#include "threads/FrameSplitter.h"
#include "threads/WorkerPool.h"

namespace {

std::vector<std::uint8_t> Frame(std::size_t pixels) {
  std::vector<std::uint8_t> frame(pixels * 4);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : frame) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return frame;
}

void SetFrameCounters(benchmark::State& state, std::size_t pixels) {
  state.SetItemsProcessed(state.iterations());  // items per second = frames per second
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels) * 4);
}

std::size_t Pixels(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0) * state.range(1));
}

void Copy(benchmark::State& state) {
  const std::vector<std::uint8_t> in = Frame(Pixels(state));
  std::vector<std::uint8_t> out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, Pixels(state));
}

// The parameter sets measured, by number (the last argument):
// 0 the defaults (Saturation 0.5, no mask: the per-frame tables);
// 1 the mask and alpha waved at Saturation 0.5 (Threshold 0.5, Process
//   Alpha on, Speed 0.75);
// 2 the heaviest: as 1 with Saturation 0.7, so every channel needs its own
//   sine of all three.
zentrelfx::WaveFrame FrameFor(std::int64_t variant) {
  zentrelfx::ParamValues values = zentrelfx::DefaultParamValues();
  if (variant >= 1) {
    values[colourwave::Speed] = 0.75f;
    values[colourwave::Threshold] = 0.5f;
    values[colourwave::ProcessAlpha] = 1.0f;
  }
  if (variant == 2) values[colourwave::Saturation] = 0.7f;
  return zentrelfx::PrepareWaveFrame(values, 1.5);
}

// One thread: the plan and the whole frame, as the filter does per frame.
void Wave(benchmark::State& state) {
  const std::size_t pixels = Pixels(state);
  const std::vector<std::uint8_t> in = Frame(pixels);
  std::vector<std::uint8_t> out(in.size());
  const zentrelfx::WaveFrame frame = FrameFor(state.range(2));
  for (auto _ : state) {
    zentrelfx::WaveRgba8(frame, in.data(), out.data(), pixels);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(zentrelfx::KernelTargetName());
  SetFrameCounters(state, pixels);
}

// The frame split over the pool with up to range(3) threads, the caller's
// included, as the filter splits it.
void WaveThreads(benchmark::State& state) {
  const std::size_t pixels = Pixels(state);
  const std::vector<std::uint8_t> in = Frame(pixels);
  std::vector<std::uint8_t> out(in.size());
  const zentrelfx::WaveFrame frame = FrameFor(state.range(2));
  const unsigned threads = static_cast<unsigned>(state.range(3));
  zentrelfx::WorkerPool pool(threads - 1);
  if (pool.Workers() + 1 < threads) {
    state.SkipWithError("the system gave fewer threads than asked");
    return;
  }
  for (auto _ : state) {
    zentrelfx::WaveRgba8Split(&pool, frame, in.data(), out.data(), pixels);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(zentrelfx::KernelTargetName());
  SetFrameCounters(state, pixels);
}

constexpr std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}, {3840, 2160}};

BENCHMARK(Copy)->Apply([](benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : sizes) b->Args({w, h});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
});
BENCHMARK(Wave)->Apply([](benchmark::internal::Benchmark* b) {
  for (const auto& [w, h] : sizes) {
    for (int variant : {0, 1, 2}) b->Args({w, h, variant});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
});
BENCHMARK(WaveThreads)->Apply([](benchmark::internal::Benchmark* b) {
  for (int variant : {0, 2}) {
    for (int threads : {1, 2, 3, 4}) b->Args({1920, 1080, variant, threads});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
});

// Takes --target=NAME out of the arguments; false when NAME is not an
// instruction set the kernel has and this machine runs.
bool ForceTarget(int& argc, char** argv) {
  constexpr char option[] = "--target=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], option, sizeof option - 1) != 0) continue;
    const std::string name = argv[i] + sizeof option - 1;
    std::int64_t chosen = 0;
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
      if (name == hwy::TargetName(target)) chosen = target;
    }
    if (chosen == 0) {
      std::string known;
      for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        known += std::string(known.empty() ? "" : ", ") + hwy::TargetName(target);
      }
      std::fprintf(stderr, "zentrelfx_bench: --target=%s: this machine runs %s\n", name.c_str(),
                   known.c_str());
      return false;
    }
    hwy::SetSupportedTargetsForTest(chosen);
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return true;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!ForceTarget(argc, argv)) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
