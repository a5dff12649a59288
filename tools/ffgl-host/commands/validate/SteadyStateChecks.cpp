// Check group "steady-state": once the first frame is done, frames and
// parameter calls allocate no memory and create no GL objects.
#include <memory>
#include <set>

#include "commands/AllocationCounter.h"
#include "commands/validate/GLHarness.h"
#include "commands/validate/PluginCalls.h"

namespace {

// Frames run before counting starts, so setup that a plug-in leaves to its first frames is not
// counted.
constexpr int warmUpFrames = 3;

// State shared by the warm-up and the measured frames: one live instance, its input texture and
// the numeric parameter indices.
struct Work {
  PluginLibrary& plugin;
  void* instance;
  GLuint texture;
  std::vector<std::uint32_t> numeric;

  // One host frame: a parameter change, reads, the display text, the frame.
  void Frame(int number) {
    if (!numeric.empty()) {
      // The frame number picks the parameter in turn: with 3 numeric parameters, frame 7 writes
      // 0.07 to numeric[1].
      const std::uint32_t index = numeric[static_cast<std::size_t>(number) % numeric.size()];
      ParamWriteRecord record{index, {static_cast<float>(number % 100) / 100.0f}};
      // Answers are ignored because these checks only count what the calls allocate or create.
      plugin.Call(HostCall::ParamWrite, MixedFromPointer(&record), instance);
      plugin.Call(HostCall::ParamRead, index, instance);
      plugin.Call(HostCall::ParamReadoutQuery, index, instance);
    }
    // A fresh FrameInput on the stack each frame; its records are plain members.
    FrameInput input(texture, 16, 16);
    plugin.Call(HostCall::FrameRender, input.Record(), instance);
  }
};

// One instance drawing into a bound 32x32 target, past its first frames:
// where the steady state starts. Null (the check failed) without an
// instance.
std::unique_ptr<Work> WarmUp(CheckContext& context, PluginLibrary& plugin, GLHarness& gl,
                             const GLHarness::Target& target) {
  gl.BindTarget(target);
  // The target is bound before the instance is created, so creation happens with it in place.
  void* instance = CreateInstance(context, plugin, 32, 32);
  if (instance == nullptr) return nullptr;
  // The texture and parameter list are made before the warm-up frames. If ParamCount fails it
  // yields 0 parameters, so the frames then only render.
  std::unique_ptr<Work> work(new Work{plugin, instance, gl.MakeTexture(16, 16, 0xFF808080u),
                                      NumericParams(plugin, ParamCount(context, plugin))});
  for (int i = 0; i < warmUpFrames; ++i) work->Frame(i);
  return work;
}

void CheckAllocations(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  if (!allocations::Available()) {
    return context.Skip("allocation counting is not built in (" +
                        std::string(allocations::WhyUnavailable()) + ")");
  }
  // Any address inside the plug-in finds its object; its InfoRecord is one.
  allocations::WatchObjectOf(reinterpret_cast<const void*>(plugin.Call(HostCall::InfoQuery)));
  const GLHarness::Target target = gl.MakeTarget(32, 32, 0);
  const std::unique_ptr<Work> work = WarmUp(context, plugin, gl, target);
  if (!work) return;
  // The level scales the number of frames: level 3 gives 60.
  const int frames = 20 * context.Level();
  // The count is read before arming and again after disarming, so only allocations made during the
  // armed loop are counted.
  const std::uint64_t before = allocations::Count();
  allocations::Arm(true);
  for (int i = 0; i < frames; ++i) work->Frame(i);
  allocations::Arm(false);
  const std::uint64_t made = allocations::Count() - before;
  if (made > 0) {
    context.Fail(std::to_string(made) + " heap allocations by the plug-in in " +
                 std::to_string(frames) + " steady-state frames");
  }
  // Destroyed after disarming, so the instance's teardown is not counted.
  DestroyInstance(context, plugin, work->instance);
  plugin.Call(HostCall::LibraryClose);
  context.Pass("no allocation in " + std::to_string(frames) + " frames");
}

// A snapshot of the live GL object names 1 to 1024 as "kind number" strings, so two snapshots can
// be compared by set difference. Buffers, framebuffers and renderbuffers are tested only when the
// harness has those entry points.
struct NameScan {
  std::set<std::string> objects;

  void Take(GLHarness& gl) {
    objects.clear();
    for (GLuint name = 1; name <= 1024; ++name) {
      if (glIsTexture(name)) objects.insert("texture " + std::to_string(name));
      if (gl.gl.IsProgram(name)) objects.insert("program " + std::to_string(name));
      if (gl.gl.IsShader(name)) objects.insert("shader " + std::to_string(name));
      if (gl.IsBuffer != nullptr && gl.IsBuffer(name)) {
        objects.insert("buffer " + std::to_string(name));
      }
      if (gl.IsFramebuffer != nullptr && gl.IsFramebuffer(name)) {
        objects.insert("framebuffer " + std::to_string(name));
      }
      if (gl.IsRenderbuffer != nullptr && gl.IsRenderbuffer(name)) {
        objects.insert("renderbuffer " + std::to_string(name));
      }
    }
  }
};

// The next free texture and program names: a plug-in that makes and deletes
// an object every frame moves them on even when no object is left over.
std::pair<GLuint, GLuint> ProbeNames(GLHarness& gl) {
  GLuint texture = 0;
  // Generating and then deleting a name reveals the next name the driver hands out, without
  // leaving an object behind.
  glGenTextures(1, &texture);
  glDeleteTextures(1, &texture);
  const GLuint program = gl.gl.CreateProgram();
  gl.gl.DeleteProgram(program);
  return {texture, program};
}

void CheckGLObjects(CheckContext& context, PluginLibrary& plugin, GLHarness& gl) {
  const GLHarness::Target target = gl.MakeTarget(32, 32, 0);
  const std::unique_ptr<Work> work = WarmUp(context, plugin, gl, target);
  if (!work) return;
  NameScan before, after;
  // Both the snapshot and the probe are taken after warm-up, so objects made in the first frames
  // are part of the baseline.
  before.Take(gl);
  const auto probeBefore = ProbeNames(gl);
  const int frames = 10 * context.Level();
  for (int i = 0; i < frames; ++i) {
    // Rebound before every frame, so each frame draws into the same target whatever the previous
    // frame left bound.
    gl.BindTarget(target);
    work->Frame(i);
  }
  const auto probeAfter = ProbeNames(gl);
  after.Take(gl);
  std::string created;
  std::size_t count = 0;
  for (const std::string& object : after.objects) {
    if (before.objects.count(object) != 0) continue;
    // Every new object is counted, but only the first four are named in the message.
    if (++count <= 4) created += (created.empty() ? "" : ", ") + object;
  }
  if (count > 0) {
    context.Fail(std::to_string(count) + " GL objects created in " + std::to_string(frames) +
                 " steady-state frames (" + created + ")");
  }
  // The probe itself uses up one name where the driver does not reuse them.
  if (probeAfter.first > probeBefore.first + 1 || probeAfter.second > probeBefore.second + 1) {
    // Example: a next texture name of 5 before and 6 after is allowed; 7 fails.
    context.Fail("GL names move on during steady-state frames (next texture " +
                 std::to_string(probeBefore.first) + " -> " + std::to_string(probeAfter.first) +
                 ", next program " + std::to_string(probeBefore.second) + " -> " +
                 std::to_string(probeAfter.second) + "): objects are made per frame");
  }
  // GL errors raised during the frames fail the check too.
  for (const std::string& error : gl.TakeErrors()) context.Fail(error);
  DestroyInstance(context, plugin, work->instance);
  plugin.Call(HostCall::LibraryClose);
}

}  // namespace

void AddSteadyStateChecks(std::vector<Check>& checks) {
  checks.push_back({"steady-state-allocations", "steady-state",
                    "Once warmed up, frames and parameter calls make no heap allocation from "
                    "the plug-in's code.",
                    "counting heap allocations per frame", 3, true, nullptr, CheckAllocations});
  checks.push_back({"steady-state-gl-objects", "steady-state",
                    "Once warmed up, frames and parameter calls create no GL object.",
                    "counting GL objects made per frame", 3, true, nullptr, CheckGLObjects});
}
