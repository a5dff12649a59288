/*
 * Implements the bench sub-command. For each size it makes an input texture holding a test
 * picture, a render target and a plug-in instance. It then alternates one plug-in frame with one
 * pass-through frame and collects whole-frame wall time, the draw call's own time and, where the
 * context has timer queries, GPU time. Allocations are counted around the plug-in's timed calls
 * only. Bench opens the session and builds the pass-through once; every size builds its own GL
 * objects and instance. Medians per size are printed as a table or as one JSON object.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <memory>
#include <vector>

#include "cli/Errors.h"
#include "cli/WallClock.h"
#include "commands/BenchPassThrough.h"
#include "commands/Command.h"
#include "hosting/GLTarget.h"
#include "hosting/HostSession.h"
#include "hosting/PluginInstance.h"
#include "image/TestPicture.h"
#include "commands/AllocationCounter.h"
#include <ffgl/HostCall.h>

namespace {

int Fail(const std::string& message) { return cli::Fail("bench", message); }

struct BenchOptions {
  std::string plugin;
  std::vector<cli::Size> sizes;
  long frames = 60;
  long warmUp = 5;
  bool json = false;
};

cli::CommandSpec BenchSpec(BenchOptions& o) {
  return {
      "bench",
      "Times the plug-in's frames against a pass-through shader on the same GL\n"
      "context, texture and framebuffer, the two alternating frame by frame.\n"
      "Figures are medians.",
      {{"PLUGIN", "the plug-in library (.so or .dll)", &o.plugin}},
      {cli::SizeList("--size",
                     "a frame size to time; repeat for several (default 1280x720,\n"
                     "1920x1080 and 3840x2160)",
                     o.sizes, {1, 1}, {16384, 16384}),
       cli::Count("--frames", "N", "timed frames per size (default 60)", o.frames, 1, 1000000),
       cli::Count("--warm-up", "N", "untimed frames before them (default 5)", o.warmUp, 1, 1000000),
       cli::Flag("--json", "the figures as one JSON object (see docs/ffgl-host-json.md)", o.json)},
      ""};
}

// The argument is taken by value, so sorting leaves the caller's samples in order. An even count
// averages the two middle values, so {1, 3, 4, 10} gives 3.5; an empty list gives 0.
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
  // Both are prepared before glFinish, so their setup work is finished before the frame span
  // starts.
  target.Prepare();
  input.Prepare();
  glFinish();
  const double start = cli::WallSeconds();
  if (query != 0) gl.BeginQuery(GL_TIME_ELAPSED, query);
  // The call span starts after BeginQuery and ends before EndQuery, which keeps the query calls
  // out of the call time.
  const double callStart = cli::WallSeconds();
  const bool ok = draw(timed);
  const double callEnd = cli::WallSeconds();
  if (query != 0) gl.EndQuery(GL_TIME_ELAPSED);
  glFinish();
  const double end = cli::WallSeconds();
  // Warm-up frames still run and are still awaited, but they record nothing.
  if (!timed) return ok;
  timing.frame.push_back(end - start);
  timing.call.push_back(callEnd - callStart);
  if (query != 0) {
    GLuint64 elapsed = 0;
    // GL_QUERY_RESULT waits for the result, and the glFinish above has already finished the work.
    // The value is in nanoseconds, so it is converted to seconds.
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
  // Timer queries need all four entry points; without them query stays 0 and TimeFrame skips GPU
  // timing.
  const bool queries = gl.GenQueries && gl.BeginQuery && gl.EndQuery && gl.GetQueryObjectui64v;
  GLuint query = 0;
  if (queries) gl.GenQueries(1, &query);
  // Reserving room for every timed frame means push_back never reallocates during the loop.
  for (Timing* timing : {&effectTiming, &passTiming}) {
    timing->frame.reserve(options.frames);
    timing->call.reserve(options.frames);
    timing->gpu.reserve(options.frames);
  }
  bool ok = true;
  // Stops at the first failed frame. With warmUp 5 and frames 60, i runs from 0 to 64, and i from
  // 5 to 64 is timed for both ways of drawing.
  for (long i = 0; ok && i < options.warmUp + options.frames; ++i) {
    const bool timed = i >= options.warmUp;
    // In each pair the effect draws first, and && skips the pass-through frame once the effect's
    // frame fails.
    ok = TimeFrame(gl, target, input, query, effect, timed, effectTiming) &&
         TimeFrame(gl, target, input, query, pass, timed, passTiming);
  }
  if (queries) gl.DeleteQueries(1, &query);
  return ok;
}

struct SizeResult {
  cli::Size size;
  Timing effect;
  Timing pass;
  std::uint64_t allocations = 0;
};

bool BenchSize(const HostSession& session, const PassThrough& passThrough,
               const BenchOptions& options, SizeResult& result, std::string& error) {
  const HostGL& gl = session.GL();
  const cli::Size size = result.size;
  InputTexture input(gl);
  if (!input.Create(size.width, size.height, false, error)) return false;
  // Four bytes per pixel, so 1280x720 takes 3,686,400 bytes.
  std::vector<std::uint8_t> picture(static_cast<std::size_t>(size.width) * size.height * 4);
  MakeTestPicture(size.width, size.height, picture.data());
  input.Upload(picture.data());
  RenderTarget target(gl);
  if (!target.Create(size.width, size.height, false, error)) return false;

  target.Prepare();
  auto instance = PluginInstance::Create(session.Plugin(), size.width, size.height, error);
  if (!instance) return false;
  TextureRecord& record = input.Record();
  // The frame number passed to RenderFrame counts warm-up and timed calls alike, from 0.
  long index = 0;
  const Draw effect = [&](bool timed) {
    // Armed only around the plug-in's own call: the first frames (context
    // attachment, driver warm-up) are not steady state.
    const std::uint64_t before = allocations::Count();
    allocations::Arm(timed);
    const bool ok = instance->RenderFrame(&record, index++, error);
    allocations::Arm(false);
    // Count is a process-wide running total, so the difference is this call's share; untimed calls
    // add 0 because counting was not armed.
    result.allocations += allocations::Count() - before;
    return ok;
  };
  const Draw pass = [&](bool) {
    // Texture coordinates of 1 and 1 sample the whole input texture.
    passThrough.Draw(record.textureId, 1.0f, 1.0f);
    return true;
  };
  // Both lambdas capture locals by reference and are used only within this call.
  return TimeFrames(gl, target, input, options, effect, pass, result.effect, result.pass);
}

// Gives 0 instead of dividing when the pass-through time is missing or zero.
double Ratio(double a, double b) { return b > 0.0 ? a / b : 0.0; }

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
    if (haveGpu) {
      std::printf("%11.3f %11.3f %7.2f ", effectGpu, passGpu, Ratio(effectGpu, passGpu));
    } else {
      std::printf("%11s %11s %7s ", "-", "-", "-");
    }
    // Call time is printed in microseconds and allocations per timed frame, so 120 allocations
    // over 60 frames prints 2.000.
    std::printf("%10.1f %13.3f\n", Median(r.effect.call) * 1e6,
                static_cast<double>(r.allocations) / static_cast<double>(frames));
  }
}

// The same figures as PrintResults, in milliseconds, null where not measured.
void PrintJson(const PluginDescription& description, const char* renderer,
               const BenchOptions& options, bool countAllocations,
               const std::vector<SizeResult>& results) {
  using Json = nlohmann::ordered_json;
  const auto ms = [](const std::vector<double>& values) {
    // An empty GPU list becomes null rather than the 0 that Median would give.
    return values.empty() ? Json(nullptr) : Json(Median(values) * 1e3);
  };
  Json document;
  document["version"] = 1;
  document["plugin"] = {{"name", description.name}, {"id", description.uniqueId}};
  document["renderer"] = renderer != nullptr ? renderer : "";
  document["frames"] = options.frames;
  document["warmUp"] = options.warmUp;
  Json sizes = Json::array();
  for (const SizeResult& r : results) {
    const double effect = Median(r.effect.frame);
    const double pass = Median(r.pass.frame);
    Json entry = {{"width", r.size.width},        {"height", r.size.height},
                  {"effectMs", effect * 1e3},     {"passMs", pass * 1e3},
                  {"ratio", Ratio(effect, pass)}, {"effectGpuMs", ms(r.effect.gpu)},
                  {"passGpuMs", ms(r.pass.gpu)},  {"callUs", Median(r.effect.call) * 1e6}};
    entry["allocationsPerFrame"] =
        countAllocations
            ? Json(static_cast<double>(r.allocations) / static_cast<double>(options.frames))
            : Json(nullptr);
    sizes.push_back(std::move(entry));
  }
  document["sizes"] = std::move(sizes);
  // The replace handler swaps invalid UTF-8 in plug-in texts for U+FFFD instead of throwing.
  std::printf("%s\n", document.dump(2, ' ', false, Json::error_handler_t::replace).c_str());
}

int Bench(const BenchOptions& options) {
  std::string error;
  const auto session = HostSession::Open(options.plugin, {"bench", true, true, true}, error);
  if (!session) return Fail(error);
  const PluginDescription& description = session->Description();
  PassThrough passThrough(session->GL());
  if (!passThrough.Build(error)) return Fail(error);

  const bool countAllocations = allocations::Available();
  // Any address inside the plug-in finds its object; its InfoRecord is one.
  if (countAllocations) {
    allocations::WatchObjectOf(
        reinterpret_cast<const void*>(session->Plugin().Call(HostCall::InfoQuery)));
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!options.json) {
    std::printf("plug-in: %s (%s)\nrenderer: %s\nframes: %ld timed after %ld warm-up, medians\n",
                description.name.c_str(), description.uniqueId.c_str(),
                renderer != nullptr ? renderer : "?", options.frames, options.warmUp);
    if (!countAllocations) std::printf("allocations: not counted in this build\n");
  }

  std::vector<SizeResult> results;
  const std::vector<cli::Size> defaultSizes = {{1280, 720}, {1920, 1080}, {3840, 2160}};
  // Without --size, the three default sizes are timed in that order.
  for (const cli::Size& size : options.sizes.empty() ? defaultSizes : options.sizes) {
    SizeResult result;
    result.size = size;
    // The first size that fails ends the command, and results for earlier sizes are not printed.
    if (!BenchSize(*session, passThrough, options, result, error)) return Fail(error);
    results.push_back(std::move(result));
  }
  if (options.json) {
    PrintJson(description, renderer, options, countAllocations, results);
    return 0;
  }
  // Whether the GPU columns are shown is decided by the first size alone.
  const bool haveGpu = !results.empty() && !results.front().effect.gpu.empty();
  PrintResults(results, options.frames, haveGpu);
  return 0;
}

}  // namespace

int RunBench(const CommandArgs& args) { return cli::RunCommand(args, BenchSpec, Bench); }
