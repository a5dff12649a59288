// The kernel on whole frames against a plain copy of the same frame, the
// floor any per-pixel filter stands on: each reads the frame once and writes
// it once. scripts/bench-frei0r.sh runs it and reports the ratio.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/HelperThread.h"
#include "kernel/ColourWaveKernel.h"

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

void Copy(benchmark::State& state) {
  const std::size_t pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
  const std::vector<std::uint8_t> in = Frame(pixels);
  std::vector<std::uint8_t> out(in.size());
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, pixels);
}

// range(2): 0 the defaults (no mask, alpha kept), 1 the mask and alpha waved
// (Threshold 0.5, Process Alpha 1), the most work per pixel.
zentrelfx::WaveFrame FrameFor(std::int64_t variant) {
  zentrelfx::ParamValues values = zentrelfx::DefaultParamValues();
  values[colourwave::Speed] = 0.75f;
  if (variant == 1) {
    values[colourwave::Threshold] = 0.5f;
    values[colourwave::ProcessAlpha] = 1.0f;
  }
  return zentrelfx::PrepareWaveFrame(values, 1.5);
}

void Wave(benchmark::State& state) {
  const std::size_t pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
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

// The same frame split over two threads, the second one started once and
// waiting between frames: what splitting frames would gain here.
void WaveTwoThreads(benchmark::State& state) {
  const std::size_t pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
  const std::vector<std::uint8_t> in = Frame(pixels);
  std::vector<std::uint8_t> out(in.size());
  const zentrelfx::WaveFrame frame = FrameFor(state.range(2));
  zentrelfx::HelperThread helper;
  if (!helper.Running()) {
    state.SkipWithError("no second thread");
    return;
  }
  const std::size_t first = pixels / 2 / 64 * 64;  // whole vectors on every instruction set
  for (auto _ : state) {
    helper.Start(frame, in.data() + first * 4, out.data() + first * 4, pixels - first);
    zentrelfx::WaveRgba8(frame, in.data(), out.data(), first);
    helper.Finish();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetFrameCounters(state, pixels);
}

void Sizes(benchmark::internal::Benchmark* b, bool variants) {
  for (const auto& size : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{3840, 2160}}) {
    if (variants) {
      b->Args({size.first, size.second, 0});
      b->Args({size.first, size.second, 1});
    } else {
      b->Args({size.first, size.second});
    }
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(Copy)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); });
BENCHMARK(Wave)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });
BENCHMARK(WaveTwoThreads)->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); });

}  // namespace

BENCHMARK_MAIN();
