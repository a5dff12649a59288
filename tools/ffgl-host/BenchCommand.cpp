/*
 * Benchmarks an FFGL plug-in against a pass-through shader. It parses the options, opens the
 * plug-in library, checks that it takes an input, then creates an offscreen GL context, loads its
 * entry points and builds the pass-through. For each size it makes an input texture holding a test
 * picture and a render target, creates a plug-in instance, and times plug-in frames and
 * pass-through frames in alternation. It prints per-size medians of wall time, GPU time where
 * timer queries exist, call time, and allocations per timed frame counted around the plug-in's own
 * call.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "BenchPassThrough.h"
#include "Command.h"
#include "FrameClock.h"
#include "GLTarget.h"
#include "ImageCodec.h"
#include "KeptContext.h"
#include "PluginDescription.h"
#include "PluginInstance.h"
#include "PluginLibrary.h"
#include "RenderOptions.h"
#include "glcontext/HostGL.h"
#include "glcontext/OffscreenContext.h"
#include <ffgl/HostCall.h>
#include "validate/AllocationCounter.h"

namespace {

const char* const benchUsage =
    "usage: ffgl-host bench PLUGIN [--size WxH]... [--frames N] [--warm-up N]\n"
    "Times the plug-in's frames against a pass-through shader on the same GL\n"
    "context, texture and framebuffer. Default sizes 1280x720, 1920x1080 and\n"
    "3840x2160; 60 timed frames after 5 warm-up frames, the two alternating.\n"
    "Figures are medians.\n";

// Returns 1 so that RunBench can write `return Fail(...)` as its exit status.
int Fail(const std::string& message) {
  std::fprintf(stderr, "ffgl-host bench: %s\n", message.c_str());
  return 1;
}

struct Size {
  int width;
  int height;
};

// The trailing %c rejects junk after the height: "640x480" matches 2 fields, "640x480p" matches 3
// and "640x" matches 1, so only the first is accepted. Negative or zero sides fail the range
// check.
bool ParseSize(const std::string& text, Size& size) {
  int width = 0;
  int height = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2) return false;
  if (width < 1 || height < 1 || width > 16384 || height > 16384) return false;
  size = {width, height};
  return true;
}

// Accepts only whole numbers from `low` to 1e6. For example, "2.5" fails because 2.5 != 2; the
// upper bound also keeps the cast to long in range.
bool ParseCount(const std::string& text, long low, long& value) {
  double number = 0.0;
  if (!ParseNumber(text, number) || number < low || number > 1e6 ||
      number != static_cast<long>(number)) {
    return false;
  }
  value = static_cast<long>(number);
  return true;
}

// Empty `sizes` means none were given; ParseBenchOptions then fills in the defaults.
struct BenchOptions {
  std::string plugin;
  std::vector<Size> sizes;
  long frames = 60;
  long warmUp = 5;
  bool help = false;
};

// A value option takes the next argument through ++i only when one exists. A trailing "--frames"
// therefore falls to the '-' branch and is reported as an unknown option or missing value. --help
// does not stop the loop, so a later bad argument still fails.
bool ParseBenchOptions(const CommandArgs& args, BenchOptions& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--size" && hasValue) {
      Size size{};
      if (!ParseSize(args[++i], size)) {
        error = "size '" + args[i] + "' is not WxH between 1x1 and 16384x16384";
        return false;
      }
      options.sizes.push_back(size);
    } else if (arg == "--frames" && hasValue) {
      if (!ParseCount(args[++i], 1, options.frames)) {
        error = "frame count '" + args[i] + "' is not a whole number from 1";
        return false;
      }
    } else if (arg == "--warm-up" && hasValue) {
      if (!ParseCount(args[++i], 1, options.warmUp)) {
        error = "warm-up count '" + args[i] + "' is not a whole number from 1";
        return false;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option or missing value: '" + arg + "'";
      return false;
    } else if (options.plugin.empty()) {
      options.plugin = arg;
    } else {
      error = "more than one plug-in named: '" + arg + "'";
      return false;
    }
  }
  // Help skips the plug-in requirement, so `bench --help` works alone.
  if (options.help) return true;
  if (options.plugin.empty()) {
    error = "no plug-in named";
    return false;
  }
  // Any --size replaces all three defaults rather than adding to them.
  if (options.sizes.empty()) options.sizes = {{1280, 720}, {1920, 1080}, {3840, 2160}};
  return true;
}

// Takes a copy, so the caller's order is kept. An even count averages the two middle values:
// {1,3,2,4} sorts to middle = 2 and gives (2+3)/2 = 2.5. An empty list gives 0, which is what the
// GPU columns show when nothing was measured.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// Per-frame figures of one way of drawing, in seconds.
struct Timing {
  std::vector<double> frame;  // from a finished GL to a finished GL
  std::vector<double> call;   // the draw call alone, GL work not awaited
  std::vector<double> gpu;    // GL_TIME_ELAPSED, where the context has it
};

using Draw = std::function<bool(bool timed)>;

// One frame of `draw`; answers false when `draw` does.
bool TimeFrame(const HostGL& gl, RenderTarget& target, InputTexture& input, GLuint query,
               const Draw& draw, bool timed, Timing& timing) {
  // Both resources are prepared and then glFinish drains earlier GL work, so the previous frame
  // and any upload are not charged to this one.
  target.Prepare();
  input.Prepare();
  glFinish();
  const double start = WallSeconds();
  if (query != 0) gl.BeginQuery(GL_TIME_ELAPSED, query);
  const double callStart = WallSeconds();
  const bool ok = draw(timed);
  const double callEnd = WallSeconds();
  if (query != 0) gl.EndQuery(GL_TIME_ELAPSED);
  // The second glFinish makes `end` include the GPU work that `draw` queued, so `frame` covers
  // call plus execution.
  glFinish();
  const double end = WallSeconds();
  // Warm-up frames draw and synchronise like timed ones but record nothing.
  if (!timed) return ok;
  timing.frame.push_back(end - start);
  timing.call.push_back(callEnd - callStart);
  if (query != 0) {
    GLuint64 elapsed = 0;
    // GL_TIME_ELAPSED counts nanoseconds, hence the 1e-9; the glFinish above means the result is
    // already available.
    gl.GetQueryObjectui64v(query, GL_QUERY_RESULT, &elapsed);
    timing.gpu.push_back(static_cast<double>(elapsed) * 1e-9);
  }
  return ok;
}

// Warm-up plus timed frames of both ways of drawing, alternating frame by
// frame so that both see the same load from whatever else the machine runs.
bool TimeFrames(const HostGL& gl, RenderTarget& target, InputTexture& input,
                const BenchOptions& options, const Draw& effect, const Draw& pass,
                Timing& effectTiming, Timing& passTiming) {
  // Without all four entry points `query` stays 0, TimeFrame skips the queries, and the gpu
  // vectors stay empty.
  const bool queries = gl.GenQueries && gl.BeginQuery && gl.EndQuery && gl.GetQueryObjectui64v;
  GLuint query = 0;
  if (queries) gl.GenQueries(1, &query);
  // The vectors are reserved for the timed frames up front, so they do not grow between
  // measurements.
  for (Timing* timing : {&effectTiming, &passTiming}) {
    timing->frame.reserve(options.frames);
    timing->call.reserve(options.frames);
    timing->gpu.reserve(options.frames);
  }
  bool ok = true;
  // With warm-up 5 and frames 60 there are 65 rounds: i = 0–4 untimed and 5–64 timed, each drawing
  // the effect and then the pass. The `&&` skips the pass frame once the effect fails, and the
  // loop stops.
  for (long i = 0; ok && i < options.warmUp + options.frames; ++i) {
    const bool timed = i >= options.warmUp;
    ok = TimeFrame(gl, target, input, query, effect, timed, effectTiming) &&
         TimeFrame(gl, target, input, query, pass, timed, passTiming);
  }
  if (queries) gl.DeleteQueries(1, &query);
  return ok;
}

struct SizeResult {
  Size size;
  Timing effect;
  Timing pass;
  std::uint64_t allocations = 0;
};

bool BenchSize(const PluginLibrary& plugin, const HostGL& gl, const PassThrough& passThrough,
               const BenchOptions& options, SizeResult& result, std::string& error) {
  const Size size = result.size;
  InputTexture input(gl);
  if (!input.Create(size.width, size.height, false, error)) return false;
  // The pixel count is taken in size_t before the factor of 4 RGBA bytes.
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(size.width) * size.height * 4);
  MakeTestPicture(size.width, size.height, picture.data());
  input.Upload(picture.data());
  RenderTarget target(gl);
  if (!target.Create(size.width, size.height, false, error)) return false;

  target.Prepare();
  // The viewport covers the whole target.
  const ViewportRecord viewport{0, 0, static_cast<std::uint32_t>(size.width),
                                static_cast<std::uint32_t>(size.height)};
  auto instance = PluginInstance::Create(plugin, viewport, error);
  if (!instance) return false;
  TextureRecord& record = input.Record();
  // Counts every effect call, warm-up included, so the plug-in sees frame indices 0, 1, 2, …
  // without a gap at the first timed frame.
  long index = 0;
  const Draw effect = [&](bool timed) {
    // Armed only around the plug-in's own call: the first frames (context
    // attachment, driver warm-up) are not steady state.
    const std::uint64_t before = allocations::Count();
    allocations::Arm(timed);
    const bool ok = instance->RenderFrame(&record, index++, error);
    allocations::Arm(false);
    // Adds whatever the counter advanced during the call; counting is armed only for timed frames.
    result.allocations += allocations::Count() - before;
    return ok;
  };
  // The pass-through draws the same input texture at full scale and never fails.
  const Draw pass = [&](bool) {
    passThrough.Draw(record.textureId, 1.0f, 1.0f);
    return true;
  };
  return TimeFrames(gl, target, input, options, effect, pass, result.effect, result.pass);
}

// Returns 0 for a zero or negative denominator; for example, two empty GPU medians give 0/0 and
// print 0.
double Ratio(double a, double b) { return b > 0.0 ? a / b : 0.0; }

// Seconds are printed as ms (×1e3) and call time as µs (×1e6). Allocations are divided by the
// timed frame count: 120 over 60 frames prints 2.000.
void PrintResults(const std::vector<SizeResult>& results, long frames, bool haveGpu) {
  std::printf("%-10s %10s %10s %7s %11s %11s %7s %10s %13s\n", "size", "effect_ms", "pass_ms",
              "ratio", "effect_gpu", "pass_gpu", "gpu_x", "call_us", "allocs/frame");
  for (const SizeResult& r : results) {
    const double effect = Median(r.effect.frame) * 1e3;
    const double pass = Median(r.pass.frame) * 1e3;
    const double effectGpu = Median(r.effect.gpu) * 1e3;
    const double passGpu = Median(r.pass.gpu) * 1e3;
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", r.size.width, r.size.height);
    std::printf("%-10s %10.3f %10.3f %7.2f ", size, effect, pass, Ratio(effect, pass));
    // One flag for all rows keeps the columns aligned across sizes.
    if (haveGpu) {
      std::printf("%11.3f %11.3f %7.2f ", effectGpu, passGpu, Ratio(effectGpu, passGpu));
    } else {
      std::printf("%11s %11s %7s ", "-", "-", "-");
    }
    std::printf("%10.1f %13.3f\n", Median(r.effect.call) * 1e6,
                static_cast<double>(r.allocations) / static_cast<double>(frames));
  }
}

}  // namespace

int RunBench(const CommandArgs& args) {
  BenchOptions options;
  std::string error;
  if (!ParseBenchOptions(args, options, error)) {
    // Parse errors point to --help; help itself prints to stdout with status 0.
    return Fail(error + " (ffgl-host bench --help lists the options)");
  }
  if (options.help) {
    std::fputs(benchUsage, stdout);
    return 0;
  }
  auto plugin = PluginLibrary::Open(options.plugin, error);
  if (!plugin) return Fail(error);
  // Keeps the library open until RunBench returns.
  const LibraryCloser closer{*plugin};
  PluginDescription description;
  if (!ReadPluginDescription(*plugin, description, error)) return Fail(error);
  // Every benchmarked frame hands the plug-in one input texture.
  if (description.maxInputs < 1) return Fail("plug-in takes no input; bench feeds one");

  auto context = OffscreenContext::Create(error);
  if (!context) return Fail("no GL context: " + error);
  const KeepContextAtScopeEnd keepContext{context};
  HostGL gl;
  if (!gl.Load(*context)) return Fail("the GL context lacks framebuffer or shader entry points");
  PassThrough passThrough(gl);
  if (!passThrough.Build(error)) return Fail(error);

  const bool countAllocations = allocations::Available();
  // Any address inside the plug-in finds its object; its InfoRecord is one.
  if (countAllocations) {
    allocations::WatchObjectOf(reinterpret_cast<const void*>(
        plugin->Call(static_cast<std::uint32_t>(HostCall::InfoQuery))));
  }
  // glGetString can return null; "?" is printed then.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::printf("plug-in: %s (%s)\nrenderer: %s\nframes: %ld timed after %ld warm-up, medians\n",
              description.name.c_str(), description.uniqueId.c_str(),
              renderer != nullptr ? renderer : "?", options.frames, options.warmUp);
  if (!countAllocations) std::printf("allocations: not counted in this build\n");

  std::vector<SizeResult> results;
  for (const Size& size : options.sizes) {
    SizeResult result;
    result.size = size;
    // The first size that fails ends the whole run without printing a table.
    if (!BenchSize(*plugin, gl, passThrough, options, result, error)) return Fail(error);
    results.push_back(std::move(result));
  }
  // The first size's effect decides whether the GPU columns are printed; its gpu vector is empty
  // only when timer queries were unavailable.
  const bool haveGpu = !results.empty() && !results.front().effect.gpu.empty();
  PrintResults(results, options.frames, haveGpu);
  return 0;
}
